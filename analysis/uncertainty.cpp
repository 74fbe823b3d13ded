// How close each result comes: linear propagation of each reading's spread
// through the program's arithmetic, and the method's own biases.
//
// The physics behind the numbers, for a shorted line near its k-th
// resonance (spacing of the resonances: df, MHz):
//   - X rises through zero with a slope of about pi Ro / df ohm per MHz, so
//     a display step of X places the crossing to step df / (pi Ro).
//   - R rises only as the square of the distance from its lowest,
//     R - Rmin = Rmin (pi d / df)^2, so R shows its lowest over a band of
//     half-width w = (df / pi) sqrt(step / Rmin), and each edge of the band
//     is placed to about w / 4.
//   - Rmin is the line's loss: Ro alpha l. Zo's reactance tells it before
//     the loss is measured: a skin-effect conductor gives Xo / Ro =
//     -alpha / beta, so Rmin = -Xo beta l, beta l being the electrical
//     length in radians, and alpha grows as the square root of frequency.
//   - R's lowest lies below the half-wave frequency (X = 0) by about
//     0.076 / k^2 of it, so fn and fn+2 read there give a spacing, and a
//     velocity factor, high by 0.076 / (k (k + 1)).
//   - The spacing of two resonances measures the group velocity; the phase
//     velocity is lower by the factor 1 + Xo / (2 Ro).
#include "analysis/uncertainty.h"

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>

#include "measurement/attenuation.h"

namespace analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// d(Zo) for a change of one of the four bridge readings: Zo = sqrt(Zf1 Zf2),
// so d(Zo) = Zo / (2 Zf) d(Zf), and the dial reads X times the frequency.
std::complex<double> ZoChange(const LineRecord& line, Input input)
{
    const std::complex<double> zo(line.Ro, line.Xo);
    const std::complex<double> zf1(line.Rf1, line.Xf1);
    const std::complex<double> zf2(line.Rf2, line.Xf2);
    switch (input) {
        case Input::kRf1:
            return zo / (2.0 * zf1);
        case Input::kXf1raw:
            return zo / (2.0 * zf1) * std::complex<double>(0, 1 / line.f1);
        case Input::kRf2:
            return zo / (2.0 * zf2);
        case Input::kXf2raw:
            return zo / (2.0 * zf2) * std::complex<double>(0, 1 / line.f2);
        default:
            return 0;
    }
}

// d(output)/d(fn) and d(output)/d(fn+2) of the electrical length: with
// s = fn+2 - fn, n = 2 fn / s, flambda = 2 s, length = f0 / flambda.
double ResonancePartial(const LineRecord& line, bool upper, Output output)
{
    const double s = line.fnplus2 - line.fn;
    const double sign = upper ? 1 : -1;
    switch (output) {
        case Output::kN:
            return upper ? -2 * line.fn / (s * s) : 2 * line.fnplus2 / (s * s);
        case Output::kFlambda:
            return 2 * sign;
        case Output::kLength:
            return -2 * sign * line.f0 / (line.flambda * line.flambda);
        case Output::kDegrees:
            return -720 * sign * line.f0 / (line.flambda * line.flambda);
        case Output::kVelf:
            return 2 * sign * line.velf / line.flambda;
        default:
            return 0;
    }
}

// The square root of the sum of squares, which keeps a not-a-number.
double Combine(double a, double b)
{
    return std::sqrt(a * a + b * b);
}

// Spread of a resonance reading at mhz from where it was placed.
double PlacementSpread(const LineRecord& line, double mhz, const Resolutions& resolutions)
{
    const double s = line.fnplus2 - line.fn;
    const double step = resolutions.r_display_ohm;
    switch (resolutions.placement) {
        case Placement::kXSignChange:
            return line.Ro > 0 ? step / 2 * s / (kPi * line.Ro) : kUnknown;
        case Placement::kBandMiddle:
            return FlatBandHalfWidth(line, mhz, step) / (4 * std::sqrt(2.0));
        case Placement::kFirstLowest:
            return FlatBandHalfWidth(line, mhz, step) / 4;
    }
    return kUnknown;
}

// One slot for each kind of reading that can limit a spread.
constexpr std::size_t kLimits = kLimitCount;

// One result's spread from its contributions, one per kind of reading: their
// root sum of squares, limited by the largest.
Spread Total(const std::array<double, kLimits>& by_limit)
{
    Spread spread;
    double largest = 0;
    for (std::size_t at = 0; at < kLimits; ++at) {
        spread.plus_minus = Combine(spread.plus_minus, by_limit[at]);
        if (by_limit[at] > largest) {
            largest = by_limit[at];
            spread.limited_by = static_cast<Limit>(at);
        }
    }
    return spread;
}

// The spread of one output from every reading.
Spread OutputSpread(const LineRecord& line, Output output, const Resolutions& resolutions,
                    double fn_placement, double fnplus2_placement)
{
    std::array<double, kLimits> by_limit{};
    auto add = [&](Limit limit, double change) {
        auto& slot = by_limit[static_cast<std::size_t>(limit)];
        slot = Combine(slot, change);
    };
    const double fn = Partial(line, Input::kFn, output);
    const double fnplus2 = Partial(line, Input::kFnplus2, output);
    if (fn != 0 || fnplus2 != 0) {
        add(Limit::kFrequencyDisplay, fn * resolutions.frequency_mhz / 2);
        add(Limit::kFrequencyDisplay, fnplus2 * resolutions.frequency_mhz / 2);
        add(Limit::kResonancePlacement, fn * fn_placement);
        add(Limit::kResonancePlacement, fnplus2 * fnplus2_placement);
    }
    for (Input bridge : {Input::kRf1, Input::kRf2})
        add(Limit::kBridgeResistance, Partial(line, bridge, output) * resolutions.bridge_r_ohm / 2);
    for (Input dial : {Input::kXf1raw, Input::kXf2raw})
        add(Limit::kBridgeDial, Partial(line, dial, output) * resolutions.dial / 2);
    add(Limit::kTape, Partial(line, Input::kFeet, output) * resolutions.tape_ft / 2);
    add(Limit::kRiReading, Partial(line, Input::kRi, output) * resolutions.r_display_ohm / 2);
    for (double& change : by_limit)
        change = std::fabs(change);
    return Total(by_limit);
}

}  // namespace

double Partial(const LineRecord& line, Input input, Output output)
{
    switch (input) {
        case Input::kFn:
        case Input::kFnplus2:
            return ResonancePartial(line, input == Input::kFnplus2, output);
        case Input::kRf1:
        case Input::kXf1raw:
        case Input::kRf2:
        case Input::kXf2raw: {
            const std::complex<double> change = ZoChange(line, input);
            if (output == Output::kRo)
                return change.real();
            if (output == Output::kXo)
                return change.imag();
            if (output == Output::kLoss)
                return -LossDbPer100Ft(line) / line.Ro * change.real();
            return 0;
        }
        case Input::kFeet:
            if (output == Output::kVelf)
                return line.velf / line.Feet;
            if (output == Output::kLoss)
                return -LossDbPer100Ft(line) / line.Feet;
            return 0;
        case Input::kRi:
            return output == Output::kLoss ? 100 / (line.Ro * line.Feet * kNepersPerDecibel) : 0;
    }
    return 0;
}

double ResonanceReadingSpread(const LineRecord& line, double mhz, const Resolutions& resolutions)
{
    return Combine(PlacementSpread(line, mhz, resolutions), resolutions.frequency_mhz / 2);
}

double ResonanceResistance(const LineRecord& line, double mhz)
{
    if (line.Ri > 0 && line.floss > 0)
        return line.Ri * std::sqrt(mhz / line.floss);
    if (line.Xo < 0 && line.f0 > 0 && line.degrees > 0)
        return -line.Xo * line.degrees * kPi / 180 * std::sqrt(mhz / line.f0);
    return kUnknown;
}

double FlatBandHalfWidth(const LineRecord& line, double mhz, double step_ohm)
{
    const double s = line.fnplus2 - line.fn;
    return s / kPi * std::sqrt(step_ohm / ResonanceResistance(line, mhz));
}

int ResonanceNumber(const LineRecord& line)
{
    // n counts quarter waves at fn; each resonance is two more.
    const double k = std::round(line.n / 2);
    if (!(k >= 1))
        return 1;
    return k > 1e6 ? 1000000 : static_cast<int>(k);
}

Closeness EstimateCloseness(const LineRecord& line, const Resolutions& resolutions)
{
    Closeness close;
    const double fn_placement = PlacementSpread(line, line.fn, resolutions);
    const double fnplus2_placement = PlacementSpread(line, line.fnplus2, resolutions);

    const std::array<std::pair<Spread*, Output>, 8> outputs{{
        {&close.n, Output::kN},
        {&close.flambda, Output::kFlambda},
        {&close.length, Output::kLength},
        {&close.degrees, Output::kDegrees},
        {&close.Ro, Output::kRo},
        {&close.Xo, Output::kXo},
        {&close.velf, Output::kVelf},
        {&close.loss, Output::kLoss},
    }};
    for (const auto& [spread, output] : outputs)
        *spread = OutputSpread(line, output, resolutions, fn_placement, fnplus2_placement);

    // Biases of where the resonances were read, on the velocity factor.
    const int k = ResonanceNumber(line);
    const double s = line.fnplus2 - line.fn;
    if (resolutions.placement != Placement::kXSignChange)
        close.placement_bias = kLowestROffset / (static_cast<double>(k) * (k + 1));
    if (resolutions.placement == Placement::kFirstLowest) {
        // Sweeping away from f0, the first lowest R is the band's far edge:
        // fn high by its half-width, fn+2 low by its own.
        const double step = resolutions.r_display_ohm;
        close.placement_bias -=
            (FlatBandHalfWidth(line, line.fn, step) + FlatBandHalfWidth(line, line.fnplus2, step)) /
            s;
    }
    const double phase_over_group = line.Ro > 0 ? 1 + line.Xo / (2 * line.Ro) : kUnknown;
    close.group_bias = 1 / phase_over_group - 1;
    close.phase_velf = line.velf / (1 + close.placement_bias) * phase_over_group;
    close.phase_degrees = line.degrees * (1 + close.placement_bias) / phase_over_group;
    // The first lowest R lies where the display's step happened to put the
    // band's edge: its bias swings with the step and the cable, and no
    // correction of it holds. Nothing is cut by it.
    if (resolutions.placement == Placement::kFirstLowest)
        close.phase_velf = close.phase_degrees = kUnknown;

    // R = Zo tanh(alpha l), taken as Zo alpha l.
    const double x = line.Ri / line.Ro;
    const double nepers = x > 0 && x < 1 ? std::atanh(x) : kUnknown;
    close.loss_bias = x / nepers - 1;
    close.loss_corrected = LossDbPer100Ft(line) * nepers / x;
    return close;
}

const char* LimitName(Limit limit)
{
    switch (limit) {
        case Limit::kNone:
            return "";
        case Limit::kFrequencyDisplay:
            return "the analyzer's frequency display";
        case Limit::kResonancePlacement:
            return "where fn and fn+2 were placed";
        case Limit::kBridgeResistance:
            return "the bridge's R";
        case Limit::kBridgeDial:
            return "the bridge's dial";
        case Limit::kTape:
            return "the tape";
        case Limit::kRiReading:
            return "the analyzer's R display at the loss";
    }
    return "";
}

}  // namespace analysis
