// What the example sweeps show, against the model cable they were made
// from (tests/make_sweeps.py: 50 ft of RG-58 class cable from
// tests/cable_model.py), whose figures were worked out there and are
// copied here as numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/sweep_analysis.h"
#include "analysis/touchstone.h"

using namespace analysis;  // NOLINT: the file is all about it

namespace {

std::string Example(const std::string& name)
{
    std::ifstream file(std::string(COAXZO_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The model's series resonances (X = 0, rising) and its phase velocity
// factor at each.
const struct {
    double mhz;
    double phase_velf;
} kModel[] = {{6.360091, 0.646367},  {12.795551, 0.650328}, {19.244055, 0.652091},
              {25.699314, 0.653145}, {32.158893, 0.653865}, {38.621540, 0.654397}};

std::vector<SweepResonance> SeriesOf(const std::vector<SweepResonance>& all)
{
    std::vector<SweepResonance> series;
    for (const SweepResonance& r : all)
        if (r.series)
            series.push_back(r);
    return series;
}

TEST(SweepAnalysis, TheShortedCablesResonancesCountedFromTheStart)
{
    for (const char* name : {"rg58_50ft_short.s1p", "rg58_50ft_short_101_ma.s1p"}) {
        SCOPED_TRACE(name);
        const Sweep sweep = ReadTouchstone(Example(name), 1);
        ASSERT_EQ(sweep.error, "");
        const std::vector<SweepResonance> all = FindResonances(ImpedancesOf(sweep));
        const std::vector<SweepResonance> series = SeriesOf(all);
        ASSERT_EQ(series.size(), 6u);
        EXPECT_EQ(all.size(), 12u);  // a parallel one below each series one
        for (std::size_t k = 0; k < series.size(); ++k) {
            SCOPED_TRACE(k + 1);
            EXPECT_EQ(series[k].half_waves, static_cast<int>(k) + 1);
            EXPECT_TRUE(series[k].counted_from_start);
            // Within its own spread (the model's figures are to 0.5 Hz), and
            // that spread small beside the step.
            EXPECT_LE(std::fabs(series[k].mhz - kModel[k].mhz), series[k].plus_minus + 0.5e-6);
            EXPECT_LT(series[k].plus_minus, 0.05);
            // The count's velocity factor is the phase velocity factor, to
            // 0.05 % (X is zero a little off a whole number of half waves,
            // by Zo's own reactance).
            const double velf = CountVelocityFactor(series[k].mhz, series[k].half_waves, 50);
            EXPECT_NEAR(velf, kModel[k].phase_velf, kModel[k].phase_velf * 5e-4);
        }
    }
}

// An analyzer's noise (0.002 rms on each part of S11) moves a resonance by
// kilohertz where the interpolation alone would say a few hundred hertz:
// its ± takes the noise in, as the sweep itself shows it. A ± covering 95 %
// may leave one of six outside, not far.
TEST(SweepAnalysis, ANoisySweepsResonancesWithinTheirSpread)
{
    const Sweep sweep = ReadTouchstone(Example("rg58_50ft_short_noisy.s1p"), 1);
    ASSERT_EQ(sweep.error, "");
    const std::vector<SweepResonance> series = SeriesOf(FindResonances(ImpedancesOf(sweep)));
    ASSERT_EQ(series.size(), 6u);
    int outside = 0;
    for (std::size_t k = 0; k < series.size(); ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(series[k].half_waves, static_cast<int>(k) + 1);
        const double error = std::fabs(series[k].mhz - kModel[k].mhz);
        outside += error > series[k].plus_minus;
        EXPECT_LE(error, 1.5 * series[k].plus_minus);
        EXPECT_LT(series[k].plus_minus, 0.02);
    }
    EXPECT_LE(outside, 1);
}

// Sweeps written with few digits often put X at exactly zero on a point:
// that point is the resonance, found once, and the count after it holds.
TEST(SweepAnalysis, AZeroOfXOnASweepPointIsOneResonance)
{
    const Sweep sweep = ReadTouchstone(Example("rg58_50ft_short.s1p"), 1);
    ASSERT_EQ(sweep.error, "");
    for (std::size_t k : {0u, 2u, 5u}) {
        SCOPED_TRACE(k + 1);
        std::vector<ImpedancePoint> points = ImpedancesOf(sweep);
        std::size_t nearest = 0;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (std::fabs(points[i].mhz - kModel[k].mhz) <
                std::fabs(points[nearest].mhz - kModel[k].mhz))
                nearest = i;
        points[nearest].x = 0;
        const std::vector<SweepResonance> series = SeriesOf(FindResonances(points));
        ASSERT_EQ(series.size(), 6u);
        EXPECT_DOUBLE_EQ(series[k].mhz, points[nearest].mhz);
        for (std::size_t j = 0; j < series.size(); ++j)
            EXPECT_EQ(series[j].half_waves, static_cast<int>(j) + 1);
    }
}

// A point or two off (a spike on S11) below a parallel resonance flips X
// there: X falls through zero and rises again with R high, which is no
// series resonance.
TEST(SweepAnalysis, ASpikeIsNoResonance)
{
    const Sweep sweep = ReadTouchstone(Example("rg58_50ft_short.s1p"), 1);
    ASSERT_EQ(sweep.error, "");
    std::vector<ImpedancePoint> points = ImpedancesOf(sweep);
    // The first parallel resonance stands at about 3.2 MHz: the point a
    // little below it, X large and inductive there.
    std::size_t spike = 0;
    while (points[spike].mhz < 3.0)
        ++spike;
    ASSERT_GT(points[spike].x, 20);
    points[spike].x = -points[spike].x;
    const std::vector<SweepResonance> series = SeriesOf(FindResonances(points));
    ASSERT_EQ(series.size(), 6u);
    for (std::size_t k = 0; k < series.size(); ++k)
        EXPECT_NEAR(series[k].mhz, kModel[k].mhz, 0.01);
}

// Two sign changes of X a point apart, each within the noise, fit by lines
// through the same points: the lines' zeros could come out the wrong way
// round, a parallel resonance below the series one before it. What is
// found stands in order, and a zero that could not keep it is doubtful.
TEST(SweepAnalysis, CrossingsWhoseLinesShareTheirPointsStandInOrder)
{
    const Sweep sweep = ReadTouchstone(
        "# Hz S RI R 50\n"
        "1 0 -0.703\n"
        "19200000 -0.7 88640\n"
        "19244100 -0.7959205 90000\n"
        "19500000 -0.78761 -0.02118\n",
        1);
    ASSERT_EQ(sweep.error, "");
    const std::vector<SweepResonance> found = FindResonances(ImpedancesOf(sweep));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0].series);
    EXPECT_FALSE(found[1].series);
    EXPECT_LE(found[0].mhz, found[1].mhz);
    for (const SweepResonance& r : found) {
        EXPECT_GE(r.mhz, 19.2);
        EXPECT_LE(r.mhz, 19.5);
    }
}

// What each example sweep says of its far end, as its box is told.
TEST(SweepAnalysis, EachExampleSweepSaysWhatIsAtItsFarEnd)
{
    const struct {
        const char* name;
        FarEnd end;
    } cases[] = {{"rg58_50ft_short.s1p", FarEnd::kShorted},
                 {"rg58_50ft_short_noisy.s1p", FarEnd::kShorted},
                 {"rg58_50ft_open.s1p", FarEnd::kOpen},
                 {"rg58_50ft_open_noisy.s1p", FarEnd::kOpen},
                 {"rg58_50ft_50ohm.s1p", FarEnd::kFlat}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ImpedancePoint> points = ImpedancesOf(ReadTouchstone(Example(c.name), 1));
        EXPECT_EQ(SweepFarEnd(points, FindResonances(points)), c.end);
    }
}

TEST(SweepAnalysis, ASweepStartingAboveTheFirstIsCountedFromItsSpacing)
{
    // The shorted sweep from 15 MHz on: the third resonance is its first.
    const std::string whole = Example("rg58_50ft_short.s1p");
    std::istringstream lines(whole);
    std::string file, line;
    while (std::getline(lines, line))
        if (line[0] == '!' || line[0] == '#' || std::stod(line) >= 15e6)
            file += line + "\n";
    const std::vector<SweepResonance> series =
        SeriesOf(FindResonances(ImpedancesOf(ReadTouchstone(file, 1))));
    ASSERT_EQ(series.size(), 4u);
    for (std::size_t k = 0; k < series.size(); ++k) {
        EXPECT_EQ(series[k].half_waves, static_cast<int>(k) + 3);
        EXPECT_FALSE(series[k].counted_from_start);
    }
}

// The open/short cross-check against the model cable at frequencies of
// the sweeps on both sides of its quarter-wave multiples: Zo, the phase
// velocity factor and the matched loss there.
TEST(SweepAnalysis, OpenAndShortGiveTheCablesFigures)
{
    const Sweep open = ReadTouchstone(Example("rg58_50ft_open.s1p"), 1);
    const Sweep shorted = ReadTouchstone(Example("rg58_50ft_short.s1p"), 1);
    ASSERT_EQ(open.error, "");
    ASSERT_EQ(shorted.error, "");
    const std::vector<SweepResonance> series = SeriesOf(FindResonances(ImpedancesOf(shorted)));
    ASSERT_GE(series.size(), 2u);
    const double half_wave = series[0].mhz / series[0].half_waves;
    const std::vector<OpenShortPoint> points =
        OpenShort(ImpedancesOf(open), ImpedancesOf(shorted), 50, half_wave);
    ASSERT_EQ(points.size(), 401u);
    const struct {
        double mhz, ro, xo, phase_velf, db;
    } model[] = {{6.85, 51.0164, -0.9913, 0.646853, 1.15356},
                 {15.625, 50.6731, -0.6592, 0.651234, 1.7584},
                 {21.475, 50.5742, -0.5626, 0.652508, 2.06811},
                 {33.175, 50.462, -0.4527, 0.653959, 2.58159}};
    for (const auto& m : model) {
        SCOPED_TRACE(m.mhz);
        const OpenShortPoint* at = nullptr;
        for (const OpenShortPoint& p : points)
            if (std::fabs(p.mhz - m.mhz) < 1e-6)
                at = &p;
        ASSERT_NE(at, nullptr);
        EXPECT_FALSE(at->ill_conditioned);
        // The sweeps' six decimals are all that stands between.
        EXPECT_NEAR(at->ro, m.ro, m.ro * 0.005);
        EXPECT_NEAR(at->xo, m.xo, 0.05);
        EXPECT_NEAR(at->phase_velf, m.phase_velf, m.phase_velf * 0.005);
        EXPECT_NEAR(at->db_per_100ft, m.db, m.db * 0.05);
    }
    // At the quarter wave (95.7 degrees past a half turn at 9.775 MHz) the
    // shorted line's Zsc is large and the open one's Zoc near zero.
    for (const OpenShortPoint& p : points) {
        if (std::fabs(p.mhz - 9.775) < 1e-6) {
            EXPECT_TRUE(p.ill_conditioned);
        }
    }
}

// A short and an open saved by programs that write other units (Hz, GHz)
// hold the same frequencies to their last bits: they are paired all the
// same.
TEST(SweepAnalysis, OpenAndShortInOtherUnitsArePaired)
{
    const Sweep shorted = ReadTouchstone(Example("rg58_50ft_short.s1p"), 1);
    std::istringstream lines(Example("rg58_50ft_open.s1p"));
    std::string gigahertz, line;
    while (std::getline(lines, line)) {
        if (line[0] == '#') {
            gigahertz += "# GHz S RI R 50\n";
        } else if (line[0] != '!') {
            std::istringstream point(line);
            double hz = 0;
            std::string re, im;
            point >> hz >> re >> im;
            char ghz[32];
            std::snprintf(ghz, sizeof ghz, "%.9f", hz / 1e9);
            gigahertz += std::string(ghz) + " " + re + " " + im + "\n";
        }
    }
    const Sweep open = ReadTouchstone(gigahertz, 1);
    ASSERT_EQ(open.error, "");
    EXPECT_EQ(OpenShort(ImpedancesOf(open), ImpedancesOf(shorted), 50, 6.4).size(), 401u);
}

// The open/short cross-check of the example sweeps, clean (kind "") or
// noisy ("_noisy"), its branch set by the model's first half wave.
std::vector<OpenShortPoint> ExampleOpenShort(const char* kind)
{
    const Sweep open = ReadTouchstone(Example(std::string("rg58_50ft_open") + kind + ".s1p"), 1);
    const Sweep shorted =
        ReadTouchstone(Example(std::string("rg58_50ft_short") + kind + ".s1p"), 1);
    return OpenShort(ImpedancesOf(open), ImpedancesOf(shorted), 50, kModel[0].mhz);
}

// At a frequency, a line through the well-conditioned points near it: on
// the clean sweeps the model's figures, on noisy ones (0.002 rms on S11)
// within the ± their scatter gives, which covers about 95 %: one of the
// twelve may fall outside, not far.
TEST(SweepAnalysis, OpenShortAtAFrequencyWithItsSpread)
{
    const struct {
        double mhz, ro, xo, phase_velf, db;
    } model[] = {{14, 50.71110, -0.69613, 0.650747, 1.66255},
                 {20, 50.59499, -0.58295, 0.652240, 1.99440},
                 {28, 50.50288, -0.49282, 0.653429, 2.36772}};
    for (const char* kind : {"", "_noisy"}) {
        SCOPED_TRACE(kind);
        const std::vector<OpenShortPoint> points = ExampleOpenShort(kind);
        ASSERT_EQ(points.size(), 401u);
        const bool noisy = *kind != 0;
        int outside = 0;
        for (const auto& m : model) {
            SCOPED_TRACE(m.mhz);
            const OpenShortFit fit = OpenShortAt(points, m.mhz);
            ASSERT_TRUE(fit.found);
            EXPECT_GE(fit.points, 5);
            EXPECT_LE(fit.from_mhz, m.mhz);
            EXPECT_GE(fit.to_mhz, m.mhz);
            const double error[] = {fit.at.ro - m.ro, fit.at.xo - m.xo,
                                    fit.at.phase_velf - m.phase_velf, fit.at.db_per_100ft - m.db};
            const double spread[] = {fit.ro_plus_minus, fit.xo_plus_minus, fit.velf_plus_minus,
                                     fit.db_plus_minus};
            const double clean[] = {0.005, 0.005, 1e-5, 0.005};  // the files' six decimals
            for (std::size_t i = 0; i < 4; ++i) {
                SCOPED_TRACE(i);
                if (!noisy) {
                    EXPECT_LT(std::fabs(error[i]), clean[i]);
                    continue;
                }
                outside += std::fabs(error[i]) > spread[i];
                EXPECT_LE(std::fabs(error[i]), 2 * spread[i]);
            }
        }
        if (noisy) {
            EXPECT_LE(outside, 1);
        }
    }
}

// At a resonance, where the loss is read, the open/short is ill-conditioned
// for several points each way: the line runs across the band, and gives
// the model's loss there with a ± (one point beside the band, extrapolated,
// read 1.6 % high on RG-213).
TEST(SweepAnalysis, OpenShortAtAResonanceRunsAcrossTheBand)
{
    const struct {
        double mhz, db, phase_velf;
    } model[] = {{19.244055, 1.955591, 0.652091}, {32.158893, 2.540961, 0.653865}};
    for (const char* kind : {"", "_noisy"}) {
        SCOPED_TRACE(kind);
        const std::vector<OpenShortPoint> points = ExampleOpenShort(kind);
        for (const auto& m : model) {
            SCOPED_TRACE(m.mhz);
            const OpenShortFit fit = OpenShortAt(points, m.mhz);
            ASSERT_TRUE(fit.found);
            EXPECT_LT(fit.from_mhz, m.mhz);
            EXPECT_GT(fit.to_mhz, m.mhz);
            EXPECT_GE(fit.points, 6);
            EXPECT_GT(fit.db_plus_minus, 0);
            const double allowed = *kind != 0 ? fit.db_plus_minus : 0.002 * m.db;
            EXPECT_LE(std::fabs(fit.at.db_per_100ft - m.db), allowed);
            EXPECT_LE(std::fabs(fit.at.phase_velf - m.phase_velf),
                      *kind != 0 ? fit.velf_plus_minus : 1e-4);
        }
    }
}

// The line's ± from four points' scatter about it: Student's t for the two
// degrees of freedom a line through four points leaves (4.303), and their
// scatter over those two, worked out by hand: 1.05 ± 0.3402.
TEST(SweepAnalysis, AFewPointsLineTakesStudentsT)
{
    std::vector<OpenShortPoint> points;
    const double mhz[] = {9.85, 9.95, 10.05, 10.15}, db[] = {1.0, 1.2, 0.9, 1.1};
    for (std::size_t i = 0; i < 4; ++i) {
        OpenShortPoint p;
        p.mhz = mhz[i];
        p.db_per_100ft = db[i];
        points.push_back(p);
    }
    const OpenShortFit fit = OpenShortAt(points, 10);
    ASSERT_EQ(fit.points, 4);
    EXPECT_NEAR(fit.at.db_per_100ft, 1.05, 1e-12);
    EXPECT_NEAR(fit.db_plus_minus, 0.3402, 1e-4);
}

// Every well-conditioned point of the cross-check takes the branch of β l
// nearest the count's, so its phase velocity factor is the model's (0.646
// to 0.654 above 6 MHz, 0.64 near 3), not one a half turn away.
TEST(SweepAnalysis, EveryPointTakesTheNearestBranch)
{
    const std::vector<OpenShortPoint> points = OpenShort(
        ImpedancesOf(ReadTouchstone(Example("rg58_50ft_open.s1p"), 1)),
        ImpedancesOf(ReadTouchstone(Example("rg58_50ft_short.s1p"), 1)), 50, kModel[0].mhz);
    int checked = 0;
    for (const OpenShortPoint& p : points) {
        if (p.ill_conditioned || p.mhz < 3)
            continue;
        SCOPED_TRACE(p.mhz);
        EXPECT_NEAR(p.phase_velf, 0.648, 0.012);
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

}  // namespace
