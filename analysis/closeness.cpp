// How close each result comes: linear propagation of each reading's spread
// through the program's arithmetic, the method's own biases, and the
// corrected figures with what their corrections leave.
#include "analysis/closeness.h"

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "analysis/error_mixtures.h"
#include "analysis/fitted_rules.h"
#include "analysis/line_model.h"
#include "analysis/placement.h"
#include "analysis/zo_correction.h"
#include "measurement/attenuation.h"
#include "measurement/physical_constants.h"

namespace analysis {

namespace {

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

// One slot for each kind of reading that can limit a spread.
constexpr std::size_t kLimits = kLimitCount;

// What the readings of one kind do to one result: the half-widths of the
// uniform errors they add, and the shift of their middle.
struct Contribution {
    std::vector<Mixture> errors;
    double shift = 0;
    double size = 0;  // how much it moves the result, for naming the largest
};

// One result's spread from its contributions, named by the largest, and
// extra uniform errors of these half-widths beside them.
Spread Total(const std::array<Contribution, kLimits>& by_limit, const std::vector<double>& extra)
{
    Spread spread;
    std::vector<Mixture> errors;
    errors.reserve(extra.size() + 2 * kLimits);
    for (double half : extra)
        errors.push_back({{1, 0, half}});
    double shift = 0;
    double largest = 0;
    for (std::size_t at = 0; at < kLimits; ++at) {
        const Contribution& part = by_limit[at];
        errors.insert(errors.end(), part.errors.begin(), part.errors.end());
        shift += part.shift;
        if (part.size > largest || std::isnan(part.size)) {
            largest = std::isnan(part.size) ? std::numeric_limits<double>::infinity() : part.size;
            spread.limited_by = static_cast<Limit>(at);
        }
    }
    spread.plus_minus = CoveringWidth(errors, shift, kCovered);
    return spread;
}

// How a corrected figure's spread differs from the program's figure's: its
// contributions scaled, extra uniform errors beside them, the mean lean of
// where the resonances were read already taken out, and a change per
// fraction of the spacing of fn and fn+2 where the program's has none.
struct Corrections {
    double scale = 1;
    std::vector<double> extra;
    bool lean_taken_out = false;
    double per_spacing = 0;
    // How much more the corrected figure moves per unit of each bridge
    // reading (Rf1, Xf1raw, Rf2, Xf2raw) than the program's: through the
    // corrected Zo its correction rests on.
    std::array<double, 4> per_bridge{};
};

// fn and fn+2 as they were read.
using ResonanceReadings = std::array<ResonanceReading, 2>;

// The spread of one output from every reading, fn and fn+2 as readings
// has them, as corrections say.
Spread OutputSpread(const LineRecord& line, Output output, const Resolutions& resolutions,
                    const ResonanceReadings& readings, const Corrections& corrections = {})
{
    const double scale = corrections.scale;
    std::array<Contribution, kLimits> by_limit{};
    // A reading whose error is uniform within half of shift, moving the
    // output by partial per unit.
    auto add_mixture = [&](Limit limit, double partial, const Mixture& error, double shift) {
        if (partial == 0)
            return;
        partial *= scale;
        auto& part = by_limit[static_cast<std::size_t>(limit)];
        const double reach = Reach(error);
        if (!error.empty())
            part.errors.push_back(Scaled(error, partial));
        part.shift += partial * shift;
        part.size = std::hypot(part.size, std::fabs(partial) * (reach + std::fabs(shift)));
    };
    auto add = [&](Limit limit, double partial, double half, double shift = 0) {
        add_mixture(limit, partial, half == 0 ? Mixture{} : Mixture{{1, 0, half}}, shift);
    };
    for (const ResonanceReading& reading : readings) {
        const bool upper = &reading == &readings[1];
        const double s = line.fnplus2 - line.fn;
        const Input input = upper ? Input::kFnplus2 : Input::kFn;
        const double partial =
            Partial(line, input, output) + (upper ? 1 : -1) * corrections.per_spacing / s;
        const ReadingError& error = reading.error;
        // The finder's answer errs by its readings of X or R, not by the
        // frequency display's step.
        const Limit display = reading.sweep_mhz > 0   ? Limit::kSweep
                              : reading.found_mhz > 0 ? Limit::kResonancePlacement
                                                      : Limit::kFrequencyDisplay;
        add_mixture(display, partial, error.display, 0);
        if (!error.lean_known || corrections.lean_taken_out)
            add_mixture(Limit::kResonancePlacement, partial, error.lean, 0);
        if (!corrections.lean_taken_out && !error.lean_known)
            add(Limit::kResonancePlacement, partial, 0, error.shift);
    }
    // A reading typed from a sweep carries the sweep's own ±.
    const auto add_reading = [&](Limit limit, Input input, double swept, double step,
                                 double more = 0) {
        const double partial = Partial(line, input, output) + more;
        if (swept > 0)
            add_mixture(Limit::kSweep, partial, NormalError(swept), 0);
        else
            add(limit, partial, step / 2);
    };
    const Resolutions::FromSweep& sweep = resolutions.from_sweep;
    const auto& more = corrections.per_bridge;
    add_reading(Limit::kBridgeResistance, Input::kRf1, sweep.rf1, resolutions.bridge_r_ohm,
                more[0] / scale);
    add_reading(Limit::kBridgeDial, Input::kXf1raw, sweep.xf1raw, resolutions.dial,
                more[1] / scale);
    add_reading(Limit::kBridgeResistance, Input::kRf2, sweep.rf2, resolutions.bridge_r_ohm,
                more[2] / scale);
    add_reading(Limit::kBridgeDial, Input::kXf2raw, sweep.xf2raw, resolutions.dial,
                more[3] / scale);
    add(Limit::kTape, Partial(line, Input::kFeet, output), resolutions.tape_ft / 2);
    add_reading(Limit::kRiReading, Input::kRi, sweep.ri, resolutions.r_display_ohm);
    return Total(by_limit, corrections.extra);
}

// What the dispersion's model leaves of the correction from group to phase
// velocity, once the dielectric's share of Zo's angle is taken out.
constexpr double kDispersionLeft = fitted::Dispersion::kAtF0;

// The corrected Zo and the dispersion it gives, for the resonances' spacing
// reading high by placement_bias and a dielectric of loss tangent
// tan_delta.
struct Corrected {
    std::complex<double> zo;
    double share = kUnknown;             // the conductor's at f0, below zero as found
    double a = kUnknown;                 // in v(f) = v_inf / (1 + a / sqrt(f)), at least 0
    double phase_over_group = kUnknown;  // at f0
};

// The phase velocity over the group velocity the spacing measures, at f0,
// for a skin-effect line of dispersion a (see Correct).
double PhaseOverGroup(const LineRecord& line, double a)
{
    const double v_infinite_over_velf =
        1 + a * (std::sqrt(line.fnplus2) - std::sqrt(line.fn)) / (line.fnplus2 - line.fn);
    return v_infinite_over_velf / (1 + a / std::sqrt(line.f0));
}

// The spacing of fn and fn+2 measures the group velocity between them; a
// skin-effect line's phase velocity is v_inf / (1 + a / sqrt(f)), so that
// f / v(f) = (f + a sqrt(f)) / v_inf and one half wave more from fn to
// fn+2 gives v_inf = VF (1 + a (sqrt(fn+2) - sqrt(fn)) / spacing), a /
// sqrt(f0) being the skin share of the corrected Zo.
Corrected Correct(const LineRecord& line, double placement_bias, double tan_delta)
{
    Corrected corrected;
    corrected.zo = CorrectedZo(line, placement_bias, tan_delta);
    corrected.share = SkinShare(corrected.zo.real(), corrected.zo.imag(), tan_delta);
    // A share below zero counts as none here; whether the readings allow
    // that is EstimateCloseness's to say, with Xo's ±.
    corrected.a = std::isfinite(corrected.share)
                      ? std::max(corrected.share, 0.0) * std::sqrt(line.f0)
                      : kUnknown;
    corrected.phase_over_group = PhaseOverGroup(line, corrected.a);
    return corrected;
}

// Ro at the frequency Ri was read at, from the program's Ro at f0 and the
// conductor's share a / sqrt(f) (SkinZo); Ro itself when either frequency
// or a is not known.
double RoWhereRiIsRead(const LineRecord& line, double a, double tan_delta)
{
    if (!(line.floss > 0 && line.f0 > 0 && std::isfinite(a) && a > 0))
        return line.Ro;
    const double there = SkinZo(1, a / std::sqrt(line.floss), tan_delta).real();
    const double here = SkinZo(1, a / std::sqrt(line.f0), tan_delta).real();
    const double ro = line.Ro * there / here;
    return std::isfinite(ro) && ro > 0 ? ro : line.Ro;
}

// How the ratio of phase to group velocity moves per unit of each bridge
// reading (Rf1, Xf1raw, Rf2, Xf2raw), the program's Zo moving with it: the
// corrected Zo the ratio rests on is fitted to them.
std::array<double, 4> PhaseOverGroupPerBridge(const LineRecord& line, double placement_bias,
                                              double tan_delta, double base)
{
    std::array<double, 4> per{};
    const Input inputs[] = {Input::kRf1, Input::kXf1raw, Input::kRf2, Input::kXf2raw};
    for (std::size_t at = 0; at < 4; ++at) {
        const bool first = at < 2, resistance = at % 2 == 0;
        const double mhz = first ? line.f1 : line.f2;
        const double h = 1e-4 * (std::fabs(first ? line.Rf1 : line.Rf2) + 1);
        LineRecord moved = line;
        double& r = first ? moved.Rf1 : moved.Rf2;
        double& x = first ? moved.Xf1 : moved.Xf2;
        double& raw = first ? moved.Xf1raw : moved.Xf2raw;
        if (resistance) {
            r += h;
        } else {
            raw += h;
            x += h / mhz;
        }
        const std::complex<double> zo = ZoChange(line, inputs[at]) * h;
        moved.Ro += zo.real();
        moved.Xo += zo.imag();
        const double ratio = Correct(moved, placement_bias, tan_delta).phase_over_group;
        per[at] = std::isfinite(ratio) && std::isfinite(base) ? (ratio - base) / h : 0;
    }
    return per;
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

namespace {

// What the placement of fn and fn+2 does to the velocity factor: its bias,
// as a fraction of it (not a number when it cannot be told), and what the
// placement's rules may leave of that bias.
struct PlacementBias {
    double bias = 0;
    double left = 0;
};

// Each resonance read lower than X = 0 lengthens or shortens the spacing by
// its own share. The lowest R lies below X = 0 by LowestROffset; the middle
// of a band of lowest R above its lowest by its reading's lean, on average.
PlacementBias BiasOfPlacement(const LineRecord& line, const ResonanceReadings& readings,
                              const Resolutions& resolutions)
{
    PlacementBias placement;
    const int k = ResonanceNumber(line);
    const double s = line.fnplus2 - line.fn;
    double doubt = 0;  // what the placement's rules may leave of the bias, alike
    double own = 0;    // and at each resonance alone
    for (std::size_t at = 0; at < 2; ++at) {
        const ResonanceReading& reading = readings[at];
        const int number = k + static_cast<int>(at);
        const double sign = at == 0 ? 1 : -1;  // fn read low lengthens the spacing
        double low = BelowXZero(line, reading, number);
        if (reading.placement == Placement::kFirstLowest)
            // Sweeping away from f0, the first lowest R is the band's far
            // edge: fn high by its half-width, fn+2 low by its own.
            low -= sign * FlatBandHalfWidth(line, reading.mhz, resolutions.r_display_ohm);
        placement.bias += sign * low / s;
        // The rules err alike at both resonances, so their errors on the
        // spacing partly cancel; what is each resonance's own does not.
        if (reading.placement != Placement::kFirstLowest) {
            const PlacementDoubt left = BelowXZeroDoubt(line, reading, number, resolutions);
            doubt += sign * left.alike / s;
            own = std::hypot(own, left.own / s);
        }
    }
    placement.left = std::hypot(doubt, own);
    return placement;
}

// The corrected Zo's Xo and how far it may lie from the cable's: the
// readings' spread, what the model leaves (under 0.1 % of Xo on the model
// cables), a loss tangent that much higher, and what the placement's
// correction leaves, which moves the electrical length the model is given.
double CorrectedXoPlusMinus(const LineRecord& line, const Resolutions& resolutions,
                            const ResonanceReadings& readings, const PlacementBias& placement,
                            double bias, double tan_delta, const Corrected& taken,
                            const Corrected& other)
{
    const std::complex<double> zo = taken.zo;
    std::vector<double> left_by_model = {0.001 * std::fabs(zo.imag()),
                                         std::fabs(other.zo.imag() - zo.imag())};
    if (placement.left > 0) {
        const double moved = CorrectedZo(line, bias + placement.left, tan_delta).imag();
        left_by_model.push_back(std::fabs(moved - zo.imag()));
    }
    // fn and fn+2 set the electrical length the model is given.
    constexpr double kNudge = 1e-4;
    const double per_spacing =
        (CorrectedZo(line, bias + kNudge, tan_delta).imag() - zo.imag()) / -kNudge;
    return OutputSpread(line, Output::kXo, resolutions, readings,
                        {1, left_by_model, true, std::isfinite(per_spacing) ? per_spacing : 0})
        .plus_minus;
}

// The loss with the low-loss formula's bias taken out: R = Zo tanh(alpha
// l), taken as Zo alpha l, and Zo taken at f0 where Ri was read at floss;
// the conductor's share, a / sqrt(f), moves Ro between them. The
// correction leaves about a third of itself on a lossy line.
void CorrectLoss(const LineRecord& line, const Resolutions& resolutions,
                 const ResonanceReadings& readings, const Corrected& taken, double tan_delta,
                 Closeness& close)
{
    const double ro_loss = RoWhereRiIsRead(line, taken.a, tan_delta);
    const double x = line.Ri / ro_loss;
    const double nepers = x > 0 && x < 1 ? std::atanh(x) : kUnknown;
    close.loss_bias = x / nepers - 1;
    close.loss_corrected = LossDbPer100Ft(line) * line.Ro / ro_loss * nepers / x;
    close.loss_corrected_plus_minus =
        OutputSpread(line, Output::kLoss, resolutions, readings,
                     {close.loss_corrected / LossDbPer100Ft(line),
                      {0.3 * std::fabs(close.loss_corrected - LossDbPer100Ft(line))}})
            .plus_minus;
}

// The phase velocity factor and electrical length, and their ±: the
// program's group figures, moved by where the resonances were read and by
// phase over group; what the dispersion's model leaves (kDispersionLeft),
// what the placement's correction leaves, what a share taken as none may
// still be, and a loss tangent that much higher; the bridge readings move
// the ratio through the corrected Zo.
void PhaseFigures(const LineRecord& line, const Resolutions& resolutions,
                  const ResonanceReadings& readings, double bias, double placement_left,
                  double tan_delta, double phase_over_group, double none_taken,
                  const Corrected& other, Closeness& close)
{
    close.group_bias = 1 / phase_over_group - 1;
    close.phase_velf = line.velf / (1 + close.placement_bias) * phase_over_group;
    close.phase_degrees = line.degrees * (1 + close.placement_bias) / phase_over_group;
    const double dielectric_left = std::fabs(other.phase_over_group / phase_over_group - 1);
    const double left =
        std::hypot(kDispersionLeft * std::fabs(phase_over_group - 1), placement_left, none_taken);
    const std::array<double, 4> ratio_per =
        PhaseOverGroupPerBridge(line, bias, tan_delta, phase_over_group);
    std::array<double, 4> velf_per{}, degrees_per{};
    for (std::size_t at = 0; at < 4; ++at) {
        velf_per[at] = close.phase_velf / phase_over_group * ratio_per[at];
        degrees_per[at] = -close.phase_degrees / phase_over_group * ratio_per[at];
    }
    close.phase_velf_plus_minus =
        OutputSpread(line, Output::kVelf, resolutions, readings,
                     {phase_over_group / (1 + close.placement_bias),
                      {left * close.phase_velf, dielectric_left * close.phase_velf},
                      true,
                      0,
                      velf_per})
            .plus_minus;
    close.phase_degrees_plus_minus =
        OutputSpread(line, Output::kDegrees, resolutions, readings,
                     {(1 + close.placement_bias) / phase_over_group,
                      {left * close.phase_degrees, dielectric_left * close.phase_degrees},
                      true,
                      0,
                      degrees_per})
            .plus_minus;
}

}  // namespace

Closeness EstimateCloseness(const LineRecord& line, const Resolutions& resolutions)
{
    Closeness close;
    const ResonanceReadings readings = {ReadResonance(line, resolutions, false),
                                        ReadResonance(line, resolutions, true)};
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
        *spread = OutputSpread(line, output, resolutions, readings);

    const PlacementBias placement = BiasOfPlacement(line, readings, resolutions);
    close.placement_bias = placement.bias;
    const double bias = std::isfinite(close.placement_bias) ? close.placement_bias : 0;
    const double tan_delta = LossTangentFor(line.velf);
    const Corrected taken = Correct(line, bias, tan_delta);
    const std::complex<double> zo = taken.zo;
    close.Ro_corrected = zo.real();
    close.Xo_corrected = zo.imag();
    // The dielectric's loss tangent is taken, not read: what the
    // corrections move by for one that much higher is part of the doubt.
    const Corrected other = Correct(line, bias, tan_delta * (1 + kLossTangentDoubt));
    close.Xo_corrected_plus_minus =
        CorrectedXoPlusMinus(line, resolutions, readings, placement, bias, tan_delta, taken, other);
    // Zo's angle past the dielectric's alone would mean a conductor that
    // gains: where zero lies within the corrected Xo's ±, the line is taken
    // as one whose conductor hardly loses (a = 0, phase and group alike),
    // so that no figure appears or vanishes with the sign of a round-off;
    // beyond it, the readings contradict any line, and no phase figure is
    // given.
    const double xo_of_no_share = SkinZo(zo.real(), 0, tan_delta).imag();
    const bool contradicts =
        taken.share < 0 && !(zo.imag() - close.Xo_corrected_plus_minus <= xo_of_no_share);
    const double phase_over_group = contradicts ? kUnknown : taken.phase_over_group;
    close.dispersion_a = contradicts ? kUnknown : taken.a;
    // Taken as none, the share may still be as large as the most negative
    // Xo within its ± gives: the ratio may lie anywhere up to that.
    double none_taken = 0;
    if (taken.share < 0 && !contradicts) {
        const double most =
            SkinShare(zo.real(), zo.imag() - close.Xo_corrected_plus_minus, tan_delta);
        none_taken = std::isfinite(most) && most > 0
                         ? std::fabs(PhaseOverGroup(line, most * std::sqrt(line.f0)) - 1)
                         : 0;
    }
    PhaseFigures(line, resolutions, readings, bias, placement.left, tan_delta, phase_over_group,
                 none_taken, other, close);
    CorrectLoss(line, resolutions, readings, taken, tan_delta, close);
    // The first lowest R lies where the display's step happened to put the
    // band's edge: its bias swings with the step and the cable, and no
    // correction of it holds; nor does R's lowest at the first resonance.
    // Nothing is cut by them.
    if (CorrectionsFail(line, resolutions)) {
        close.phase_velf = close.phase_degrees = kUnknown;
        close.phase_velf_plus_minus = close.phase_degrees_plus_minus = kUnknown;
        close.Ro_corrected = close.Xo_corrected = close.Xo_corrected_plus_minus = kUnknown;
    }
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
        case Limit::kSweep:
            return "the sweep files";
    }
    return "";
}

}  // namespace analysis
