// How close each result comes: the propagation against the program itself
// run on readings moved by one step, and the physics behind the spreads and
// corrections against model cables (tests/cable_model.py), whose figures
// were worked out there and are copied here as numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/closeness.h"
#include "analysis/error_mixtures.h"
#include "analysis/fitted_rules.h"
#include "analysis/line_model.h"
#include "analysis/placement.h"
#include "measurement/attenuation.h"
#include "measurement/measurement_run.h"
#include "tests/measurement_harness.h"

using namespace analysis;  // NOLINT: the file is all about it

namespace {

// What a careful user types for three model cables of RG-58 class (50 ohm,
// VF 0.66, 1.4 dB per 100 ft at 10 MHz): resonances read where X changes
// sign, the bridge with a 50 ohm resistor, Ri where X is zero.
const std::vector<std::string> kFiftyFeet = {"20.000", "19.244", "25.699",  "",       "",
                                             "",       "49.925", "-11.835", "51.210", "-11.415",
                                             "50.000", "5",      "7.331"};
const std::vector<std::string> kTenFeet = {"40.000", "32.159", "64.491", "",       "",
                                           "",       "50.007", "-1.501", "50.757", "-34.336",
                                           "10.000", "1",      "1.476"};
const std::vector<std::string> kTwoHundredFeet = {
    "14.000",  "12.796", "14.407", "",        "",  "",      "51.063",
    "-14.191", "50.377", "-5.326", "200.000", "9", "18.765"};

// The answers with one of them moved by step.
std::vector<std::string> Moved(std::vector<std::string> answers, std::size_t at, double step)
{
    std::ostringstream text;
    text.precision(17);
    text << std::stod(answers[at]) + step;
    answers[at] = text.str();
    return answers;
}

double Value(const LineRecord& line, Output output)
{
    switch (output) {
        case Output::kN:
            return line.n;
        case Output::kFlambda:
            return line.flambda;
        case Output::kLength:
            return line.length;
        case Output::kDegrees:
            return line.degrees;
        case Output::kRo:
            return line.Ro;
        case Output::kXo:
            return line.Xo;
        case Output::kVelf:
            return line.velf;
        case Output::kLoss:
            return LossDbPer100Ft(line);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The propagation is the program's own arithmetic
// ---------------------------------------------------------------------------

struct StepCase {
    const char* name;
    Input input;
    std::size_t answer;  // which answer it is
    double step;
};

class OneStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(OneStep, MovesEveryResultAsThePartialsSay)
{
    const StepCase& step = GetParam();
    for (const auto* answers : {&kFiftyFeet, &kTenFeet, &kTwoHundredFeet}) {
        const LineRecord base = RunOnAnswers(*answers);
        const LineRecord moved = RunOnAnswers(Moved(*answers, step.answer, step.step));
        ASSERT_GT(LossDbPer100Ft(moved), 0);
        for (Output output : {Output::kN, Output::kFlambda, Output::kLength, Output::kDegrees,
                              Output::kRo, Output::kXo, Output::kVelf, Output::kLoss}) {
            const double predicted = Partial(base, step.input, output) * step.step;
            const double happened = Value(moved, output) - Value(base, output);
            // Moving a resonance moves the bridge frequencies too, which
            // shifts Zo by a few parts in a million; nothing else is left out.
            EXPECT_NEAR(happened, predicted, 0.02 * std::fabs(predicted) + 2e-5)
                << "output " << static_cast<int>(output) << ", fn " << (*answers)[1];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readings, OneStep,
                         ::testing::Values(StepCase{"fn", Input::kFn, 1, 0.001},
                                           StepCase{"fnplus2", Input::kFnplus2, 2, 0.001},
                                           StepCase{"Rf1", Input::kRf1, 6, 0.1},
                                           StepCase{"Xf1raw", Input::kXf1raw, 7, 1},
                                           StepCase{"Rf2", Input::kRf2, 8, 0.1},
                                           StepCase{"Xf2raw", Input::kXf2raw, 9, 1},
                                           StepCase{"Feet", Input::kFeet, 10, 0.1},
                                           StepCase{"Ri", Input::kRi, 12, 0.1}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// ---------------------------------------------------------------------------
// The physics, against the model cables
// ---------------------------------------------------------------------------

struct ModelCase {
    const char* name;
    const std::vector<std::string>* answers;
    double lean;         // how far the middle of the band of lowest R on a
                         // 1 ohm display lies above R's lowest at fn, MHz,
                         // on average over where the next step falls
    double r_at_fn;      // the model's lowest R near fn, ohms
    double band_tenth;   // its flat band's half-width, 0.1 ohm steps, MHz
    double band_one;     // the same with 1 ohm steps
    double first_tenth;  // VF change reading the first lowest R, 0.1 ohm
    double first_one;    // the same, 1 ohm
    double phase_velf;   // the model's phase velocity factor at f0
    double loss;         // the model's loss where Ri was read, dB/100 ft
    double within;       // how close the square law of R comes to the
                         // model's, as a fraction
};

// Figures the sensitivity tables do not give.
const double kNotMeasured = std::numeric_limits<double>::quiet_NaN();

// The VF changes are what the program printed for the model's readings
// moved to the band's edges (the README's sensitivity tables). At the first
// resonance the band of lowest R is so wide that R no longer rises as the
// square of the distance across it, and R's lowest lies 8 % below X = 0:
// the figures there come within 20 %.
const ModelCase kModels[] = {
    {"fifty_feet", &kFiftyFeet, 0.010273, 5.637, 0.2732, 0.8232, -0.0754, -0.2418, 0.6522, 2.5410,
     0.1},
    {"ten_feet", &kTenFeet, 0.51872, 1.385, 2.6578, 7.2003, -0.1097, -0.3896, 0.6545, 2.5410, 0.2},
    {"two_hundred_feet", &kTwoHundredFeet, 0.00036506, 17.752, 0.0410, 0.1277, kNotMeasured,
     kNotMeasured, 0.6507, 1.6871, 0.1},
};

class ModelCable : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelCable, LowestRFromZoBeforeTheLossAndFromRiAfter)
{
    LineRecord line = RunOnAnswers(*GetParam().answers);
    const double within = GetParam().within / 2;
    EXPECT_NEAR(ResonanceResistance(line, line.fn), GetParam().r_at_fn,
                within * GetParam().r_at_fn);
    line.Ri = 0;  // as it stands before the loss is measured
    EXPECT_NEAR(ResonanceResistance(line, line.fn), GetParam().r_at_fn,
                within * GetParam().r_at_fn);
}

TEST_P(ModelCable, FlatBandOfLowestR)
{
    const LineRecord line = RunOnAnswers(*GetParam().answers);
    EXPECT_NEAR(FlatBandHalfWidth(line, line.fn, 0.1), GetParam().band_tenth,
                GetParam().within * GetParam().band_tenth);
    EXPECT_NEAR(FlatBandHalfWidth(line, line.fn, 1), GetParam().band_one,
                GetParam().within * GetParam().band_one);
}

// The lean is the model's within 5 % past the first resonance (a flat rule,
// 0.06 h f / (k^2 Rmin), is 7 % high on 50 ft), and within 15 % at the
// first, whose band is megahertz wide.
TEST_P(ModelCable, TheBandOfLowestRLeansAsTheModelDoes)
{
    const LineRecord line = RunOnAnswers(*GetParam().answers);
    Resolutions one_ohm;
    one_ohm.r_display_ohm = 1;
    const double lean =
        ReadResonance(line, ReadBoth(one_ohm, Placement::kBandMiddle), false).error.shift;
    const double within = ResonanceNumber(line) == 1 ? 0.15 : 0.05;
    EXPECT_NEAR(lean, GetParam().lean, within * GetParam().lean);
}

// Given the band's edges, the finder knows its width, and the width tells
// the lean: the model's bands of lowest R at fn on 1 and 0.1 ohm displays
// (their edges where R rises past the display's next step), fn and fn+2
// typed at their middles, lean as the model's within 3 %: read on 1 Hz
// steps, and on 10 kHz steps, where the finder's two readings (the first
// steps outside the band) stand a step wider than the band on average. A
// middle typed by hand, which must allow for the next step anywhere,
// takes the mean over the step: from half to over three times these.
TEST(Placement, TheFindersBandLeansAsItsWidthSays)
{
    const struct {
        const std::vector<std::string>* answers;
        double fn, fnplus2;  // the bands' middles, MHz
        double width, lean;  // fn's band, and how far its middle lies above R's lowest, MHz
        double step;         // the analyzer's frequency step, MHz
    } cases[] = {
        {&kTenFeet, 29.646422, 63.416513, 5.685464, 0.1573807, 1e-6},
        {&kTenFeet, 29.580867, 63.286018, 4.320421, 0.0918259, 1e-6},
        {&kFiftyFeet, 19.093946, 25.586070, 1.540210, 0.0172095, 1e-6},
        {&kFiftyFeet, 19.077034, 25.573805, 0.198663, 0.0002973, 1e-6},
        {&kTwoHundredFeet, 12.777472, 14.390355, 0.221814, 0.0005440, 1e-6},
        {&kTwoHundredFeet, 12.777002, 14.389888, 0.081206, 0.0000736, 1e-6},
        {&kFiftyFeet, 19.077034, 25.573805, 0.198663, 0.0002973, 0.01},
        {&kTwoHundredFeet, 12.777002, 14.389888, 0.081206, 0.0000736, 0.01},
    };
    for (const auto& c : cases) {
        std::vector<std::string> answers = *c.answers;
        answers[1] = std::to_string(c.fn);
        answers[2] = std::to_string(c.fnplus2);
        const LineRecord line = RunOnAnswers(answers);
        Resolutions finder = ReadBoth(Resolutions{}, Placement::kBandMiddle);
        finder.frequency_mhz = c.step;
        // The finder's readings are the first steps outside the band.
        finder.fn_band_mhz = c.width + finder.frequency_mhz;
        const ReadingError error = ReadResonance(line, finder, false).error;
        EXPECT_TRUE(error.lean_known);
        EXPECT_NEAR(error.shift, c.lean, 0.03 * c.lean) << line.Feet << " ft, " << c.width;
    }
}

TEST_P(ModelCable, PhaseVelocityFactorAndLossCorrected)
{
    const LineRecord line = RunOnAnswers(*GetParam().answers);
    const Closeness close = EstimateCloseness(line, Resolutions{});
    EXPECT_NEAR(close.phase_velf, GetParam().phase_velf, 0.001 * GetParam().phase_velf);
    EXPECT_GT(close.group_bias, 0);
    EXPECT_NEAR(close.loss_corrected, GetParam().loss, 0.012 * GetParam().loss);
    EXPECT_LT(close.loss_bias, 0);
}

INSTANTIATE_TEST_SUITE_P(RG58, ModelCable, ::testing::ValuesIn(kModels),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The conductor's share of Zo's angle, with the dielectric's taken out:
// the model cables' Zo at 20 MHz and the share y = R / (2 omega L) they were
// made with (RG-58 class, RG-6 foam, 450 ohm ladder line). The dielectric
// turns Zo's angle back by tan(delta) / 2, a hundredth of the whole on
// RG-58 and a thirtieth on ladder line.
TEST(Dispersion, SkinShareTakesOutTheDielectric)
{
    const struct {
        double ro, xo, tan_delta, y;
    } cases[] = {
        {50.59498688821947, -0.5829546103737044, 2e-4, 0.011900212861799521},
        {75.48924687815136, -0.48229823853392023, 1e-4, 0.006523244530971844},
        {450.76872220621345, -0.7448384985030422, 1e-4, 0.0017081950248245068},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SkinShare(c.ro, c.xo, c.tan_delta), c.y, 1e-6 * c.y) << c.ro;
    // Solid polyethylene's, half of it in foam, less in window line.
    EXPECT_DOUBLE_EQ(LossTangentFor(0.66), 2e-4);
    EXPECT_NEAR(LossTangentFor(0.85), 1e-4, 2e-6);
    EXPECT_NEAR(LossTangentFor(0.91), 0.62e-4, 1e-6);
}

// The user's way with a run of steps, tried at 20,000 places of the steps:
// the band [0, run] shows the value at each step inside it; the middle of
// the first and last is typed, or of the two steps around the band when
// none falls inside. Where 95 % of those errors lie is what the mixture
// says, for runs shorter than a step, a little longer, and many steps long.
TEST(Placement, TheMiddleOfARunOfStepsErrsAsTheMixtureSays)
{
    for (double run : {0.05, 0.3, 0.5, 0.8, 1.3, 7.6}) {
        std::vector<double> errors;
        for (int place = 0; place < 20000; ++place) {
            const double offset = (place + 0.5) / 20000;  // the first step at or above 0
            double first = offset, last = offset + std::floor(run - offset);
            if (first > run)
                last = first - 1;  // the steps either side of the band
            errors.push_back(std::fabs((first + last) / 2 - run / 2));
        }
        std::sort(errors.begin(), errors.end());
        const double seen = errors[errors.size() * 95 / 100];
        const double said = CoveringWidth({RunMiddleError(run, 1, 0)}, 0, 0.95);
        EXPECT_NEAR(said, seen, 0.02 * seen + 0.004) << "run " << run;
    }
    // A run known only to within a step or more: any phi, a triangle.
    const double triangle = 0.5 * (1 - std::sqrt(0.05));
    EXPECT_NEAR(CoveringWidth({RunMiddleError(0.3, 1, 10)}, 0, 0.95), triangle, 0.005);
}

TEST(Placement, FirstLowestRReadsTheVelocityFactorLow)
{
    for (const ModelCase& model : {kModels[0], kModels[1]}) {
        const LineRecord line = RunOnAnswers(*model.answers);
        Resolutions tenth;
        tenth = ReadBoth(tenth, Placement::kFirstLowest);
        tenth.r_display_ohm = 0.1;
        EXPECT_NEAR(EstimateCloseness(line, tenth).placement_bias, model.first_tenth,
                    model.within * std::fabs(model.first_tenth))
            << model.name;
        Resolutions one = tenth;
        one.r_display_ohm = 1;
        EXPECT_NEAR(EstimateCloseness(line, one).placement_bias, model.first_one,
                    model.within * std::fabs(model.first_one))
            << model.name;
    }
}

// How far R's and |Z|'s lowest lie below X's zero at fn, against the model
// cables': 167 and 4.1 kHz on 50 ft (third resonance), 2.67 MHz and 4.2 kHz
// on 10 ft (first), 18.9 and 4.1 kHz on 200 ft (eighth), R's within 0.1 to
// 0.2 % (the line model alone falls 0.3 to 1.2 % short of them) and |Z|'s
// within 2 %. A rule fitted to the model cables, c f / k^2, comes within
// 2.7 %, and leaves twice that in the difference of two resonances; the
// third-order rule for |Z| is 15 % off.
TEST(Placement, LowestRAndImpedanceBelowXsZeroAsTheModelHasThem)
{
    const struct {
        const std::vector<std::string>* answers;
        double r_lowest, r_offset, z_lowest, z_offset, within;
    } cases[] = {
        {&kFiftyFeet, 19.076736725458712, 0.16731814477919116, 19.239940072317363,
         0.004114797920539814, 0.001},
        {&kTenFeet, 29.489041262248197, 2.6698140429737514, 32.15469275762934, 0.004162547592606813,
         0.001},
        {&kTwoHundredFeet, 12.776928044751918, 0.01885469458232869, 12.791669270958774,
         0.004113468375471996, 0.002},
    };
    for (const auto& c : cases) {
        const LineRecord line = RunOnAnswers(*c.answers);
        const int k = ResonanceNumber(line);
        EXPECT_NEAR(LowestROffset(line, c.r_lowest, k), c.r_offset, c.within * c.r_offset)
            << line.Feet;
        EXPECT_NEAR(LowestROffsetRule(line, c.r_lowest, k), c.r_offset,
                    fitted::LowestRRule::kResidual * c.r_offset)
            << line.Feet;
        EXPECT_NEAR(
            BelowXZero(line,
                       ReadingAt(line, c.z_lowest, Placement::kImpedanceMiddle, Resolutions{}), k),
            c.z_offset, 0.02 * c.z_offset)
            << line.Feet;
    }
}

// Read at the lowest R, fn and fn+2 give a spacing high by about
// 0.08 / (k (k + 1)): the model shows +4.45 % at the first resonance and
// +0.65 % at the third (the README's accuracy table).
TEST(Placement, LowestRBiasByResonance)
{
    Resolutions middle;
    middle = ReadBoth(middle, Placement::kBandMiddle);
    middle.r_display_ohm = 1e-4;  // the lowest R itself: no band to lean
    const LineRecord first = RunOnAnswers(kTenFeet);
    const LineRecord third = RunOnAnswers(kFiftyFeet);
    EXPECT_EQ(ResonanceNumber(first), 1);
    EXPECT_EQ(ResonanceNumber(third), 3);
    EXPECT_NEAR(EstimateCloseness(first, middle).placement_bias, 0.0445, 0.008);
    EXPECT_NEAR(EstimateCloseness(third, middle).placement_bias, 0.0065, 0.0006);
    EXPECT_EQ(EstimateCloseness(third, Resolutions{}).placement_bias, 0);
}

// ---------------------------------------------------------------------------
// What limits each spread
// ---------------------------------------------------------------------------

TEST(Spreads, NameTheReadingThatLimitsThem)
{
    const LineRecord line = RunOnAnswers(kFiftyFeet);
    const Closeness usual = EstimateCloseness(line, Resolutions{});
    // At X's zero and 1 kHz steps, 0.05 ft of tape on 50 ft sets the VF:
    // 0.1 %, of which 95 % of uniform errors lie within 0.095 %.
    EXPECT_EQ(usual.velf.limited_by, Limit::kTape);
    EXPECT_NEAR(usual.velf.plus_minus / line.velf, 0.00095, 0.00003);
    // The middle of a band of lowest R on a 1 ohm display leans with where
    // the display's step falls: about 50 kHz at the third resonance here.
    const Closeness middle =
        EstimateCloseness(line, ReadBoth(Resolutions{}, Placement::kBandMiddle));
    EXPECT_EQ(middle.velf.limited_by, Limit::kResonancePlacement);
    Resolutions coarse;
    coarse.frequency_mhz = 0.1;
    EXPECT_EQ(EstimateCloseness(line, coarse).velf.limited_by, Limit::kFrequencyDisplay);
    EXPECT_EQ(usual.loss.limited_by, Limit::kRiReading);  // 0.5 of 7.3 ohm
    EXPECT_EQ(usual.Ro.limited_by, Limit::kBridgeResistance);
    EXPECT_EQ(usual.Xo.limited_by, Limit::kBridgeDial);

    Resolutions fine;
    fine.r_display_ohm = 0.01;
    fine.tape_ft = 1;
    EXPECT_EQ(EstimateCloseness(line, fine).velf.limited_by, Limit::kTape);
    EXPECT_EQ(EstimateCloseness(line, fine).loss.limited_by, Limit::kTape);
}

// A record that no measurement finished has no figures to give, and says so
// by not-a-number rather than by a wrong figure.
TEST(Spreads, UnknownBeforeTheReadingsThatSetThem)
{
    const LineRecord empty;
    const Closeness close = EstimateCloseness(empty, Resolutions{});
    EXPECT_TRUE(std::isnan(close.velf.plus_minus));
    EXPECT_TRUE(std::isnan(close.phase_velf));
    EXPECT_TRUE(std::isnan(ResonanceResistance(empty, 10)));
}

}  // namespace
