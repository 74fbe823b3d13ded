// The page's bench helpers: finding a resonance from readings around it,
// the lengths to cut, and naming a cable. Each against a figure worked out
// independently: the model cables of tests/cable_model.py, or by hand as the
// comments show.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/cable_table.h"
#include "analysis/closeness.h"
#include "analysis/cut_lengths.h"
#include "analysis/minimum_finder.h"
#include "analysis/phase_velocity.h"
#include "measurement/measurement_run.h"
#include "tests/console_harness.h"

using namespace analysis;  // NOLINT: the file is all about it

namespace {

// ---------------------------------------------------------------------------
// Finding a resonance
// ---------------------------------------------------------------------------

// The model's 50 ft of RG-58 class cable near its third resonance: X changes
// sign at 19.2441 MHz, R is lowest (5.637 ohm) at 19.0767 MHz, and with a
// 1 ohm display R shows its lowest from 18.2731 to 19.9195 MHz.
constexpr double kXZero = 19.2441;
constexpr double kLowestR = 19.0767;
constexpr double kBandMiddle = (18.2731 + 19.9195) / 2;

TEST(MinimumFinder, BandMiddleIsTheLowestR)
{
    const Resonance found = FindBandMiddle(18.273, 19.919, 0.001);
    EXPECT_EQ(found.refusal, FinderRefusal::kNone);
    EXPECT_NEAR(found.mhz, 19.096, 1e-9);
    // The band's own middle, 19.0963 MHz, within the ±: 0.39 of a 1 kHz
    // step (an eighth of the band's width would give 0.15 MHz); how far the
    // middle lies above R's lowest the results take out.
    EXPECT_LE(std::fabs(found.mhz - kBandMiddle), found.plus_minus);
    EXPECT_NEAR(found.plus_minus, 0.000388, 0.000001);
    EXPECT_EQ(FindBandMiddle(19.9, 18.2, 0.001).refusal, FinderRefusal::kBandReversed);
}

TEST(MinimumFinder, XCrossingByInterpolation)
{
    // X = -0.585 ohm at 19.22 MHz and +0.388 at 19.26 MHz, to 0.001 ohm.
    const Resonance found = FindXCrossing(19.22, -0.585, 19.26, 0.388, 0.001, 0.01);
    EXPECT_EQ(found.refusal, FinderRefusal::kNone);
    EXPECT_NEAR(found.mhz, kXZero, 0.0002);
    // Half a 0.001 ohm step of X on each reading over a slope of 24.3 ohm
    // per MHz: the two together within about 0.03 kHz, the steps between
    // them showing zero.
    EXPECT_NEAR(found.plus_minus, 0.00002, 0.00001);
    EXPECT_EQ(FindXCrossing(19.20, -1.072, 19.22, -0.585, 1, 0.001).refusal,
              FinderRefusal::kSameSign);
    // Two readings at one frequency are refused as such, whatever their X.
    EXPECT_EQ(FindXCrossing(19.22, -0.585, 19.22, 0.388, 1, 0.001).refusal,
              FinderRefusal::kSameFrequency);
    // An X read as exactly zero is the crossing itself.
    const Resonance at_zero = FindXCrossing(19.244, 0, 19.26, 0.388, 1, 0.001);
    EXPECT_EQ(at_zero.refusal, FinderRefusal::kNone);
    EXPECT_DOUBLE_EQ(at_zero.mhz, 19.244);
}

TEST(MinimumFinder, ParabolaVertexOrWhyNot)
{
    const double mhz[] = {18.6, 18.9, 19.1, 19.3, 19.6};
    const double ohms[] = {5.958, 5.679, 5.638, 5.703, 6.004};
    const Resonance found = FindParabolaVertex(mhz, ohms, 5, 0.001, 0.001);
    EXPECT_EQ(found.refusal, FinderRefusal::kNone);
    EXPECT_NEAR(found.mhz, kLowestR, 0.03);

    struct Refused {
        const char* name;
        std::vector<double> f, r;
        FinderRefusal why;
    };
    const Refused refused[] = {
        {"one side of the minimum",
         {18.3, 18.6, 18.9},
         {6.3, 5.958, 5.679},
         FinderRefusal::kNotBracketed},
        {"rising from the lowest reading: the vertex lies below it",
         {19.3, 19.6, 19.9},
         {5.703, 6.004, 6.45},
         FinderRefusal::kNotBracketed},
        {"a maximum", {18.6, 19.1, 19.6}, {5.6, 5.9, 5.6}, FinderRefusal::kNotAMinimum},
        {"two frequencies", {18.6, 19.1, 19.1}, {5.9, 5.6, 5.7}, FinderRefusal::kTooFewPoints},
    };
    for (const Refused& c : refused)
        EXPECT_EQ(FindParabolaVertex(c.f.data(), c.r.data(), c.f.size(), 0.1, 0.001).refusal, c.why)
            << c.name;
    EXPECT_STRNE(FinderRefusalText(FinderRefusal::kNotBracketed), "");
}

// The finder's own ± is what its way errs by, 20,000 times over.
// X: the line's X rising through zero anywhere between the analyzer's
// steps, read as the finder asks (the last step showing X below zero, the
// first showing it above), on a display of its step: slow and fast slopes,
// each spread over lines, 1 and 10 kHz steps (X near a shorted line's
// series resonance is odd about its zero, as tan is: straight but for a
// little curvature). The parabola: each R reading off anywhere within
// half its display step. The answer lies within the ± 95 % of the time (93
// to 97 %, far outside what chance gives).
TEST(MinimumFinder, ItsPlusMinusCoversNinetyFivePerCent)
{
    std::mt19937_64 random(20261226);
    std::uniform_real_distribution<double> within(-0.5, 0.5);
    constexpr int kTries = 20000;
    const struct {
        double slope, curvature, x_step, f_step;  // ohm/MHz, ohm/MHz^2, ohm, MHz
    } lines[] = {{24.3, 0, 1, 0.001}, {24.3, 3, 0.1, 0.001}, {97.3, -20, 0.1, 0.001},
                 {97.3, 0, 1, 0.01},  {413.7, 0, 0.1, 0.01}, {5.1, 0, 0.1, 0.001}};
    for (const auto& l : lines) {
        SCOPED_TRACE(testing::Message() << l.slope << " ohm/MHz, " << l.x_step << " ohm, "
                                        << l.f_step * 1000 << " kHz");
        int covered = 0;
        for (int i = 0; i < kTries; ++i) {
            // Lines of slopes spread 40 % either way: how many steps show
            // zero is not the same on each, as the ± takes it.
            const double zero = 19.2 + (within(random) + 0.5) * l.f_step;
            const double slope = l.slope * (1 + 0.8 * within(random));
            const auto x = [&](double f) {
                const double d = f - zero;
                return slope * d + l.curvature * d * d;
            };
            const auto shown = [&](double f) { return std::round(x(f) / l.x_step) * l.x_step; };
            double below = std::floor(zero / l.f_step) * l.f_step;
            while (shown(below) >= 0)
                below -= l.f_step;
            double above = std::ceil(zero / l.f_step) * l.f_step;
            while (shown(above) <= 0)
                above += l.f_step;
            const Resonance found =
                FindXCrossing(below, shown(below), above, shown(above), l.x_step, l.f_step);
            covered += found.refusal == FinderRefusal::kNone &&
                       std::fabs(found.mhz - zero) <= found.plus_minus;
        }
        // With steps showing zero between the two, the reach is a sum, up to
        // twice what the errors reach, as where they fall depends on how many
        // steps show zero.
        EXPECT_GE(covered / static_cast<double>(kTries), 0.93);
    }
    const struct {
        const char* name;
        std::vector<double> f, r;
        double step;
    } parabolas[] = {
        {"5, 0.1 ohm", {18.6, 18.9, 19.1, 19.3, 19.6}, {5.958, 5.679, 5.638, 5.703, 6.004}, 0.1},
        {"3, 0.01 ohm", {18.6, 19.1, 19.6}, {5.958, 5.638, 6.004}, 0.01},
        {"9, 0.1 ohm",
         {18.2, 18.4, 18.6, 18.9, 19.1, 19.3, 19.6, 19.8, 20.0},
         {6.52, 6.21, 5.958, 5.679, 5.638, 5.703, 6.004, 6.3, 6.66},
         0.1},
    };
    for (const auto& c : parabolas) {
        SCOPED_TRACE(c.name);
        const double exact = FindParabolaVertex(c.f.data(), c.r.data(), c.f.size(), c.step, 0).mhz;
        int covered = 0;
        for (int i = 0; i < kTries; ++i) {
            std::vector<double> read = c.r;
            for (double& r : read)
                r += within(random) * c.step;
            const Resonance found =
                FindParabolaVertex(c.f.data(), read.data(), read.size(), c.step, 0.001);
            covered += found.refusal == FinderRefusal::kNone &&
                       std::fabs(found.mhz - exact) <= found.plus_minus;
        }
        EXPECT_NEAR(covered / static_cast<double>(kTries), 0.95, 0.02);
    }
}

// ---------------------------------------------------------------------------
// Lengths to cut
// ---------------------------------------------------------------------------

// The README's worked example, as the program leaves it.
LineRecord Example()
{
    OpenConsoleOnFile("20\n19.308\n25.841\n\n\n\n49.576\n-6.924\n50.388\n-16.917\n50\n5\n7.287\n");
    LineRecord line;
    RunMeasurement(line);
    CloseConsoleFiles();
    return line;
}

// The count is sure only with n within a quarter of an even number: fn+2
// moved on the example to put n 0.2 and 0.3 off 6 (n = 2 fn / (fn+2 - fn)).
TEST(CountVelocity, SureOnlyNearAnEvenNumber)
{
    const struct {
        const char* fnplus2;
        double n;
        CountDoubt doubt;
    } cases[] = {{"25.841", 5.911, CountDoubt::kSure},
                 {"25.966", 5.800, CountDoubt::kSure},
                 {"26.083", 5.700, CountDoubt::kNotNearEven},
                 {"25.500", 6.236, CountDoubt::kSure},
                 {"25.380", 6.360, CountDoubt::kNotNearEven}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fnplus2);
        OpenConsoleOnFile(std::string("20\n19.308\n") + c.fnplus2 +
                          "\n\n\n\n49.576\n-6.924\n50.388\n-16.917\n50\n5\n7.287\n");
        LineRecord line;
        RunMeasurement(line);
        CloseConsoleFiles();
        ASSERT_NEAR(line.n, c.n, 0.001);
        const Resolutions resolutions;
        EXPECT_EQ(VelocityFromCount(line, resolutions, EstimateCloseness(line, resolutions)).doubt,
                  c.doubt);
    }
}

// A record from the answers of one whole measurement, a line each.
LineRecord Measured(const std::string& answers)
{
    OpenConsoleOnFile(answers);
    LineRecord line;
    RunMeasurement(line);
    CloseConsoleFiles();
    return line;
}

// 10 ft of RG-58 class cable read at the first lowest R, the setting left at
// "where X changes sign": n comes out 2.45, which no shorted line's
// resonances read well give. The count says the readings do not fit, and
// the cut helper takes no velocity factor from them (it would cut a
// quarter wave at 40 MHz 18 % short of the model cable's 1226 mm).
TEST(CutVelocity, NoneFromReadingsThatDoNotFitAShortedLine)
{
    const LineRecord line =
        Measured("40.000\n32.489\n59.015\n\n\n\n50.100\n2.100\n50.900\n-28.300\n10\n5\n3.000\n");
    ASSERT_NEAR(line.n, 2.449, 0.001);
    const Resolutions resolutions;
    const Closeness close = EstimateCloseness(line, resolutions);
    const CountVelocity count = VelocityFromCount(line, resolutions, close);
    EXPECT_EQ(count.doubt, CountDoubt::kNotNearEven);
    EXPECT_NE(std::string(CountDoubtText(count.doubt)).find("do not fit a shorted line"),
              std::string::npos);
    const Dispersion fit = FitDispersion(line, resolutions, close, count);
    for (double mhz : {40.0, 7.0})
        EXPECT_FALSE(CutVelocityAt(line, resolutions, close, count, fit, mhz).known) << mhz;
}

// With the bridge's dial read as 0 at both frequencies the corrected Xo
// comes out within round-off of zero, of either sign from one reading of R
// to the next: the phase velocity factor, the dispersion and the cut's
// velocity factor are there for every one of them, the cut's with the ±
// of the value it holds.
TEST(CutVelocity, NoFigureComesAndGoesWithTheSignOfAZero)
{
    for (const char* r : {"49.5", "49.6", "49.7", "49.8", "50.0", "50.2"}) {
        SCOPED_TRACE(r);
        const LineRecord line = Measured(std::string("20\n19.308\n25.841\n\n\n\n") + r + "\n0\n" +
                                         r + "\n0\n50\n5\n7.287\n");
        const Resolutions resolutions;
        const Closeness close = EstimateCloseness(line, resolutions);
        EXPECT_TRUE(std::isfinite(close.phase_velf) && std::isfinite(close.phase_velf_plus_minus));
        const CountVelocity count = VelocityFromCount(line, resolutions, close);
        ASSERT_EQ(count.doubt, CountDoubt::kSure);
        const Dispersion fit = FitDispersion(line, resolutions, close, count);
        EXPECT_TRUE(fit.known && fit.from_count);
        const CutVelocity cut = CutVelocityAt(line, resolutions, close, count, fit, 20);
        ASSERT_TRUE(cut.known);
        EXPECT_NEAR(cut.velf, count.at_fn, 0.0002);
        EXPECT_DOUBLE_EQ(cut.plus_minus, count.plus_minus);
    }
}

TEST(CutLengths, QuarterWaveStubOfTheExample)
{
    // By the count of half waves: fn, 19.308 MHz, is 3 half waves of 50 ft,
    // so VF = 2 x 50 x 19.308 / (3 x 983.571) = 0.6543 there, 0.6544 at
    // 20 MHz; a quarter of 299.796 / 20 m is 3.7475 m; times 0.6544,
    // 2.4523 m: 2452 mm, or 8.0455 ft = 8 ft 0 1/2 in.
    const LineRecord line = Example();
    const Resolutions resolutions;
    const Closeness close = EstimateCloseness(line, resolutions);
    const double phase = PhaseVelocityAt(
        FitDispersion(line, resolutions, close, VelocityFromCount(line, resolutions, close)), 20);
    EXPECT_NEAR(phase, 0.6544, 0.00005);
    const Cut cut = WorkOutCut(phase, 20, CutKind::kQuarterWave, 0, 0.02, 0);
    EXPECT_EQ(std::lround(cut.metres * 1000), 2452);
    const FeetAndInches tape = ToFeetAndInches(cut.metres);
    EXPECT_EQ(tape.feet, 8);
    EXPECT_EQ(tape.inches, 0);
    EXPECT_EQ(tape.eighths, 4);
    EXPECT_NEAR(cut.cut_first_metres, 2.4523 * 1.02, 0.0005);
}

TEST(CutLengths, PhasingLineOfLadderLine)
{
    // 90 degrees at 14.2 MHz, VF 0.91: 299.796 / 14.2 = 21.1124 m, times
    // 0.91 and a quarter: 4.8031 m, 15.758 ft = 15 ft 9 1/8 in.
    const Cut cut = WorkOutCut(0.91, 14.2, CutKind::kDegrees, 90, 0.02, 0);
    EXPECT_NEAR(cut.metres, 4.8031, 0.0001);
    const FeetAndInches tape = ToFeetAndInches(cut.metres);
    EXPECT_EQ(tape.feet, 15);
    EXPECT_EQ(tape.inches, 9);
    EXPECT_EQ(tape.eighths, 1);
    EXPECT_DOUBLE_EQ(WorkOutCut(0.91, 14.2, CutKind::kQuarterWaves, 1, 0, 0).metres, cut.metres);
}

TEST(CutLengths, TrimTheMeasuredCableToANewResonance)
{
    // 50 ft (15.240 m) as a half-wave line, VF 0.66: half a wavelength at
    // 13.5 MHz on it is 0.5 x 0.66 x 299.796 / 13.5 = 7.3283 m, so 7.9117 m
    // comes off; it is a half wave now at 0.5 x 0.66 x 299.796 / 15.240 =
    // 6.4917 MHz; each inch off the 7.3283 m raises that by
    // 13.5 x 0.0254 / 7.3283 = 0.0468 MHz, each centimetre by 0.0184 MHz.
    const Cut cut = WorkOutCut(0.66, 13.5, CutKind::kHalfWave, 0, 0.02, 50);
    EXPECT_NEAR(cut.metres, 7.3283, 0.0001);
    EXPECT_NEAR(cut.remove_metres, 7.9117, 0.0002);
    EXPECT_NEAR(cut.now_mhz, 6.4917, 0.0001);
    EXPECT_NEAR(cut.mhz_per_inch, 0.0468, 0.0001);
    EXPECT_NEAR(cut.mhz_per_cm, 0.0184, 0.0001);
    // A cable shorter than the line wanted is that much short, and the tape
    // says by how much in feet and inches, without a sign: a half wave at
    // 3 MHz on VF 0.66 is 32.978 m, 17.738 m more than 50 ft, which is
    // 58 ft 2 3/8 in.
    const Cut short_cut = WorkOutCut(0.66, 3, CutKind::kHalfWave, 0, 0, 50);
    EXPECT_NEAR(short_cut.remove_metres, -17.738, 0.001);
    const FeetAndInches short_by = ToFeetAndInches(short_cut.remove_metres);
    EXPECT_EQ(short_by.feet, 58);
    EXPECT_EQ(short_by.inches, 2);
    EXPECT_EQ(short_by.eighths, 3);
}

// ---------------------------------------------------------------------------
// Naming the cable
// ---------------------------------------------------------------------------

// The table's row of that name: the tests do not depend on the rows' order.
const CableRow& RowNamed(const std::string& name)
{
    for (std::size_t row = 0; row < CableCount(); ++row)
        if (CableAt(row).name == name)
            return CableAt(row);
    ADD_FAILURE() << "no row " << name;
    return CableAt(0);
}

std::string NameOf(const CableMatch& match)
{
    return CableAt(match.row).name;
}

TEST(CableTable, EveryRowHasItsFiguresAndWhereTheyComeFrom)
{
    ASSERT_GE(CableCount(), 16u);
    for (std::size_t at = 0; at < CableCount(); ++at) {
        const CableRow& row = CableAt(at);
        EXPECT_GT(row.zo, 0) << row.name;
        EXPECT_GT(row.velf, 0.5) << row.name;
        EXPECT_LE(row.velf, 1) << row.name;
        EXPECT_GT(row.db_100, row.db_10) << row.name;
        EXPECT_STRNE(row.source, "") << row.name;
    }
    // Belden 8240's RG-58: 1.1 dB at 10 MHz and 3.8 at 100, each scaled as
    // the square root of frequency from the nearer: 1.556 at 20 MHz, 2.687
    // at 50.
    const CableRow& rg58 = RowNamed("RG-58 (solid polyethylene)");
    EXPECT_NEAR(TableLoss(rg58, 20), 1.556, 0.001);
    EXPECT_NEAR(TableLoss(rg58, 50), 2.687, 0.001);
    EXPECT_TRUE(RowNamed("RG-6 (foam polyethylene)").copper_clad_steel);
    EXPECT_FALSE(rg58.copper_clad_steel);
}

TEST(CableTable, TheExampleIsSolidRG58)
{
    const auto matches = NearestCables(49.981, 0.6642, 2.533, 32.665, 3);
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(NameOf(matches[0]), "RG-58 (solid polyethylene)");
    EXPECT_TRUE(matches[0].close);
    // Stranded RG-58A loses 18 % more than this, solid RG-58 17 % less:
    // both lie within the 25 %, the solid one nearer.
    EXPECT_EQ(NameOf(matches[1]), "RG-58A (stranded)");
    EXPECT_FALSE(matches[2].close);
}

TEST(CableTable, TheLossDecidesBetweenLinesOfOneZoAndVelocityFactor)
{
    // VF 0.812 lies between LMR-195 (0.80) and RG-8X (0.82); 1.15 dB at
    // 10 MHz is LMR-195's figure and not RG-8X's.
    EXPECT_EQ(NameOf(NearestCables(50, 0.812, 1.15, 10, 1)[0]), "LMR-195");
    // Without a loss, rows as near as each other come in the table's
    // order: the example up to its velocity factor is solid RG-58, not
    // RG-174, whose Zo and VF are the same.
    EXPECT_EQ(NameOf(NearestCables(49.981, 0.6642, 0, 0, 1)[0]), "RG-58 (solid polyethylene)");
}

TEST(CableTable, AWindowLineIsNamedByWhatItMeasures)
{
    // 450 ohm window line measures about 405 ohm: a measurement of it is
    // close to the table's row, not to nothing.
    const auto matches = NearestCables(402, 0.90, 0.16, 10, 1);
    EXPECT_EQ(NameOf(matches[0]), "450 ohm window line (Wireman 551)");
    EXPECT_TRUE(matches[0].close);
    EXPECT_DOUBLE_EQ(ZoMeasured(CableAt(matches[0].row)), 405);
}

TEST(CableTable, SeventyFiveOhmFoamIsRG6)
{
    // The model's RG-6 class foam cable, as the program measured it.
    const auto matches = NearestCables(75.586, 0.8469, 0.669, 12.438, 3);
    EXPECT_EQ(NameOf(matches[0]), "RG-6 (foam polyethylene)");
    EXPECT_TRUE(matches[0].close);
}

TEST(CableTable, AMadeUpCableMatchesNothing)
{
    for (const CableMatch& match : NearestCables(62, 0.72, 3.0, 10, 3))
        EXPECT_FALSE(match.close) << NameOf(match);
    // Without a loss, Zo and the velocity factor alone decide.
    EXPECT_EQ(NameOf(NearestCables(50.2, 0.851, 0, 0, 1)[0]), "LMR-400");
}

}  // namespace
