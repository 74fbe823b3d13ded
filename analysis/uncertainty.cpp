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
//     0.08 / k^2 of it, so fn and fn+2 read there give a spacing, and a
//     velocity factor, high by 0.08 / (k (k + 1)).
//   - The spacing of two resonances measures the group velocity; the phase
//     velocity is lower by the factor 1 + Xo / (2 Ro).
#include "analysis/uncertainty.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "analysis/fitted_rules.h"
#include "analysis/zo_correction.h"
#include "measurement/attenuation.h"
#include "measurement/physical_constants.h"

namespace analysis {

namespace {

// What the resolutions say of the resonance read at mhz: at_fn when it is
// fn, at_fnplus2 when it is fn+2, else 0.
double OfResonance(const LineRecord& line, double mhz, double at_fn, double at_fnplus2)
{
    if (mhz == line.fn)
        return at_fn;
    if (mhz == line.fnplus2)
        return at_fnplus2;
    return 0;
}

// The ± of the resonance at mhz (fn or fn+2) as its sweep gave it, MHz; 0
// when it was not typed from a sweep.
double SweepResonance(const LineRecord& line, double mhz, const Resolutions& resolutions)
{
    return OfResonance(line, mhz, resolutions.from_sweep.fn, resolutions.from_sweep.fnplus2);
}

// The finder's own ± for the resonance at mhz (fn or fn+2), MHz; 0 when
// the finder did not find it from X or a parabola.
double FoundResonance(const LineRecord& line, double mhz, const Resolutions& resolutions)
{
    return OfResonance(line, mhz, resolutions.fn_found_mhz, resolutions.fnplus2_found_mhz);
}

// How far the R readings a parabola's vertex was found from reach from
// their mean, MHz (see Resolutions); 0 when not found so.
double FoundReach(const LineRecord& line, double mhz, const Resolutions& resolutions)
{
    return OfResonance(line, mhz, resolutions.fn_found_reach_mhz,
                       resolutions.fnplus2_found_reach_mhz);
}

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// A normal error whose 95 % reach is plus_minus, as a mixture of uniforms:
// a normal is the mixture of uniforms of half-widths a spread as a chi of
// three degrees of freedom; eight of its eighths stand for it (their
// mixture's 95 % lies within 1.5 % of the normal's). The sweeps' ± are of
// their noise, which is normal.
Mixture NormalError(double plus_minus)
{
    constexpr double kEighths[] = {0.6428, 0.9765, 1.2155, 1.4311, 1.6481, 1.8880, 2.1896, 2.7047};
    const double sigma = plus_minus / 1.96;
    Mixture mixture;
    for (double a : kEighths)
        mixture.push_back({1.0 / 8, 0, a * sigma});
    return mixture;
}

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

// How far below X's zero the shorted line's R and |Z| are lowest, in MHz.
struct LocalOffsets {
    double lowest_r = std::numeric_limits<double>::quiet_NaN();
    double lowest_z = std::numeric_limits<double>::quiet_NaN();
};

// Bisection for a sign change of f on [low, high].
template <typename F>
double SignChange(F f, double low, double high)
{
    const bool low_positive = f(low) > 0;
    for (int round = 0; round < 60; ++round) {
        const double middle = (low + high) / 2;
        ((f(middle) > 0) == low_positive ? low : high) = middle;
    }
    return (low + high) / 2;
}

// Golden section for the lowest f on [low, high].
template <typename F>
double Lowest(F f, double low, double high)
{
    const double g = (std::sqrt(5.0) - 1) / 2;
    double c = high - g * (high - low), d = low + g * (high - low);
    double fc = f(c), fd = f(d);
    for (int round = 0; round < 60; ++round) {
        if (fc < fd) {
            high = d;
            d = c;
            fd = fc;
            c = high - g * (high - low);
            fc = f(c);
        } else {
            low = c;
            c = d;
            fc = fd;
            d = low + g * (high - low);
            fd = f(d);
        }
    }
    return (low + high) / 2;
}

// Where the shorted line's X is zero and its R and |Z| are lowest near the
// k-th resonance, read at mhz (at |Z|'s lowest if read_at_impedance, else
// at R's), from a model of the line there: a skin-effect conductor whose
// share y of the impedance falls as 1 / sqrt(f), over a dielectric of the
// loss tangent LossTangentFor gives, Zo(f)^2 (1 - j tan_delta) =
// Zinf^2 (1 + 2y (1 - j)); the loss alpha l its conductor's part rising as
// sqrt(f) and its dielectric's as the phase; the phase as f (1 + y). The
// conductor's loss is y k pi (1 - 2y) at the half wave, so the lowest R
// tells y and nothing else is needed. On the model cables R's offset comes
// within 0.2 % (with the shortfall below made up for), and |Z|'s within 2 %.
LocalOffsets OffsetsOnModel(const LineRecord& line, double mhz, int k, bool read_at_impedance,
                            double tan_delta)
{
    using Complex = std::complex<double>;
    LocalOffsets offsets;
    const double number = static_cast<double>(k);
    // Ri was read at X's zero of the resonance the loss menu named: the
    // conductor's loss rises as the square root of the half waves, which,
    // unlike the frequencies, do not carry the spacing's bias.
    const double rx = line.Ri > 0 && line.icase >= 1 ? line.Ri * std::sqrt(number / line.icase)
                                                     : ResonanceResistance(line, mhz);
    if (!(k >= 1 && line.Ro > 0 && rx > 0 && rx < line.Ro && mhz > 0))
        return offsets;
    const double t = tan_delta;
    const double alpha_l = std::atanh(rx / line.Ro);
    const double conductor = alpha_l - t / 2 * number * kPi;
    const double x = conductor / (number * kPi);
    if (!(x > 0 && x < 0.2))
        return offsets;
    const double yk = x * (1 + 2 * x);
    const double zinf = line.Ro / (1 + yk);
    // The phase is k pi at the reading first, then at X's zero, above it by
    // the model's own offset of what was read (the half wave lies a little
    // below X's zero, y alpha l of phase, which moves the offsets far less
    // than what they are known to).
    double anchor = mhz;
    const double low = mhz * (1 - 0.3 / number), high = mhz * (1 + 0.3 / number);
    for (int round = 0; round < 3; ++round) {
        const double at = anchor;
        const auto impedance = [&](double f) {
            const double y = yk * std::sqrt(at / f);
            const Complex zo = SkinZo(zinf, y, t);
            const double phase = number * kPi * f * (1 + y) / (at * (1 + yk));
            return zo * std::tanh(Complex(conductor * std::sqrt(f / at) + t / 2 * phase, phase));
        };
        const double x_zero = SignChange([&](double f) { return impedance(f).imag(); }, low, high);
        const double r_lowest = Lowest([&](double f) { return impedance(f).real(); }, low, high);
        const double z_lowest = Lowest([&](double f) { return std::abs(impedance(f)); }, low, high);
        offsets = {x_zero - r_lowest, x_zero - z_lowest};
        anchor = mhz + (read_at_impedance ? offsets.lowest_z : offsets.lowest_r);
    }
    if (!std::isfinite(offsets.lowest_r) || !std::isfinite(offsets.lowest_z))
        return {};
    // Against the model cables (RG-58 10 to 200 ft, RG-213, RG-6 foam,
    // ladder line; the first eight resonances) this R offset falls short by
    // alpha l (0.098 / k + 0.068 / k^2) of itself, smoothly: 2.2 % at the
    // first resonance of 200 ft, 0.25 % at the eighth of 50 ft. Made up for,
    // what is left is under a tenth of that.
    offsets.lowest_r *= 1 + alpha_l * (fitted::LowestRShortfall::kOverK / number +
                                       fitted::LowestRShortfall::kOverKSquared / (number * number));
    return offsets;
}

// How far below X = 0 |Z| is lowest near the k-th resonance at mhz, in MHz,
// on the model of the line there. Without one, the third-order theory: R
// is still rising there, so |Z|^2 = R^2 + X^2 is lowest where X X' = -R R',
// and with R = Ro alpha l (1 + delta^2) + |Xo| delta that is
// 3 (alpha l)^2 spacing / (2 k pi^2): the same few kHz at every resonance
// of a cable, whatever its length.
double ImpedanceOffset(const LineRecord& line, double mhz, double k)
{
    const LocalOffsets model =
        OffsetsOnModel(line, mhz, static_cast<int>(k), true, LossTangentFor(line.velf));
    if (std::isfinite(model.lowest_z))
        return model.lowest_z;
    const double alpha_l = ResonanceResistance(line, mhz) / line.Ro;
    const double offset = 3 * alpha_l * alpha_l * (line.fnplus2 - line.fn) / (2 * k * kPi * kPi);
    return std::isfinite(offset) ? offset : 0;
}

}  // namespace

// R's lowest lies below X's zero by what the model of the line there
// (OffsetsOnModel) says. Without Ri or Zo's angle to set that model, the
// third-order theory: near the k-th resonance, beta l = k pi + delta and
// Z = Zo tanh(alpha l + j delta); R = Ro (alpha l (1 + delta^2) + y delta),
// y the conductor's share -Xo / Ro = alpha l / (k pi). Alpha l grows as
// sqrt(f), delta by k pi / f, so R is lowest at delta = -3 / (4 k pi),
// where X's zero stands at delta = y alpha l: about f (3/4 + (alpha l)^2) /
// (k pi)^2 apart. Fitted to the model cables (RG-58, RG-213, RG-6 foam,
// LMR-400 and ladder line, 10 to 200 ft, the first eight resonances), with
// alpha l = R / Ro there, it is c f / k^2, c = 0.0744 + 0.165 (alpha l)^2 +
// 0.0093 / k^2, f being X's zero, within 2.7 %.
// What LowestROffset may leave of itself at each resonance alone: the
// model cables' offsets are met within 0.2 %, but a real conductor's loss
// does not rise exactly as the square root of frequency (stranding,
// plating, copper-clad steel), so what the model fell short of them by
// before its shortfall was made up for, 1.2 %, is kept in most part (1 %).
constexpr double kLowestROwn = fitted::LowestRShortfall::kOwnKept;

double LowestROffset(const LineRecord& line, double mhz, int k)
{
    return LowestROffset(line, mhz, k, LossTangentFor(line.velf));
}

double LowestROffset(const LineRecord& line, double mhz, int k, double tan_delta)
{
    const LocalOffsets model = OffsetsOnModel(line, mhz, k, false, tan_delta);
    if (std::isfinite(model.lowest_r))
        return model.lowest_r;
    return LowestROffsetRule(line, mhz, k);
}

double LowestROffsetRule(const LineRecord& line, double mhz, int k)
{
    const double number = static_cast<double>(k);
    double alpha_l = ResonanceResistance(line, mhz) / line.Ro;
    if (!std::isfinite(alpha_l) || alpha_l < 0)
        alpha_l = 0;
    using Rule = fitted::LowestRRule;
    const double share = (Rule::kConstant + Rule::kLossSquared * alpha_l * alpha_l +
                          Rule::kOverKSquared / (number * number)) /
                         (number * number);
    return share * mhz / (1 - share);  // mhz = X's zero (1 - share)
}

namespace {

// How far from zero a mixture's error can lie; not a number if any of its
// pieces is unknown.
double Reach(const Mixture& mixture)
{
    double reach = 0;
    for (const Piece& piece : mixture) {
        const double farthest = std::fabs(piece.centre) + std::fabs(piece.half);
        if (!std::isfinite(farthest) || !std::isfinite(piece.weight))
            return kUnknown;
        reach = std::max(reach, farthest);
    }
    return reach;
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

// The spread of one output from every reading, as corrections say.
Spread OutputSpread(const LineRecord& line, Output output, const Resolutions& resolutions,
                    const Corrections& corrections = {})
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
    const std::pair<Input, Placement> resonances[] = {
        {Input::kFn, resolutions.fn_placement}, {Input::kFnplus2, resolutions.fnplus2_placement}};
    for (const auto& [input, placement] : resonances) {
        const double s = line.fnplus2 - line.fn;
        const double partial = Partial(line, input, output) +
                               (input == Input::kFn ? -1 : 1) * corrections.per_spacing / s;
        const double mhz = input == Input::kFn ? line.fn : line.fnplus2;
        const ReadingError error = ResonanceError(line, mhz, placement, resolutions);
        // The finder's answer errs by its readings of X or R, not by the
        // frequency display's step.
        const Limit display = SweepResonance(line, mhz, resolutions) > 0 ? Limit::kSweep
                              : FoundResonance(line, mhz, resolutions) > 0
                                  ? Limit::kResonancePlacement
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

// Worked out on a grid: each piece of a mixture is a running mean over its
// width, moved to its centre and weighed.
double CoveringWidth(const std::vector<Mixture>& errors, double shift, double share)
{
    // A half-width is a size: a negative one (a partial of either sign
    // times its step) is as wide as its magnitude.
    double reach = std::fabs(shift);
    for (const Mixture& error : errors)
        reach += Reach(error);
    if (!std::isfinite(reach))
        return kUnknown;
    if (reach == 0)
        return 0;
    constexpr long kCells = 512;
    const double cell = 2 * reach / kCells;
    const auto at = [](long i) { return static_cast<std::size_t>(i); };
    std::vector<double> density(at(kCells) + 1, 0);
    density[at(std::lround((shift + reach) / cell))] = 1;
    std::vector<double> running(at(kCells) + 2);
    std::vector<double> next(density.size());
    for (const Mixture& error : errors) {
        if (error.empty())
            continue;  // no error at all
        running[0] = 0;
        for (long i = 0; i <= kCells; ++i)
            running[at(i) + 1] = running[at(i)] + density[at(i)];
        // Pieces that fall on the same cells are one piece of their
        // weights together.
        std::vector<std::pair<std::pair<long, long>, double>> on_grid;
        on_grid.reserve(error.size());
        for (const Piece& piece : error)
            on_grid.push_back(
                {{std::lround(piece.centre / cell), std::lround(std::fabs(piece.half) / cell)},
                 piece.weight});
        std::sort(on_grid.begin(), on_grid.end());
        std::fill(next.begin(), next.end(), 0);
        for (std::size_t first = 0; first < on_grid.size();) {
            const auto [move, width] = on_grid[first].first;
            double weight = 0;
            for (; first < on_grid.size() && on_grid[first].first == std::pair(move, width);
                 ++first)
                weight += on_grid[first].second;
            for (long i = 0; i <= kCells; ++i) {
                const long low = std::max(0L, i - move - width);
                const long high = std::min(kCells, i - move + width);
                if (low > high)
                    continue;
                next[at(i)] += weight * (running[at(high) + 1] - running[at(low)]) /
                               static_cast<double>(2 * width + 1);
            }
        }
        density.swap(next);
    }
    // Widen around zero until the share is inside.
    const std::size_t middle = kCells / 2;
    double inside = density[middle];
    for (std::size_t step = 1; step <= middle; ++step) {
        if (inside >= share)
            return (static_cast<double>(step) - 0.5) * cell;
        inside += density[middle - step] + density[middle + step];
    }
    return reach;
}

double CoveringWidth(const std::vector<double>& half_widths, double shift, double share)
{
    std::vector<Mixture> errors;
    errors.reserve(half_widths.size());
    for (double half : half_widths)
        errors.push_back({{1, 0, half}});
    return CoveringWidth(errors, shift, share);
}

Mixture Scaled(const Mixture& mixture, double by)
{
    Mixture scaled = mixture;
    for (Piece& piece : scaled) {
        piece.centre *= by;
        piece.half *= by;
    }
    return scaled;
}

Mixture RunMiddleError(double run, double step, double run_doubt)
{
    if (!(step > 0))
        return {};
    if (!(run >= 0) || !std::isfinite(run))
        return {{1, 0, kUnknown}};
    // phi, the part of a step the run reaches past its whole steps, taken
    // at evenly spread places across what the run's doubt allows.
    const double blur = std::min(0.5, std::fabs(run_doubt) * run / step);
    constexpr int kPlaces = 16;
    Mixture error;
    for (int place = 0; place < kPlaces; ++place) {
        const double moved = blur * (2 * (place + 0.5) / kPlaces - 1);
        double phi = std::fmod(run / step + moved, 1.0);
        if (phi < 0)
            phi += 1;
        error.push_back({phi / kPlaces, 0, phi * step / 2});
        error.push_back({(1 - phi) / kPlaces, 0, (1 - phi) * step / 2});
    }
    return error;
}

double SkinShare(double ro, double xo, double tan_delta)
{
    if (!(ro > 0 && std::isfinite(xo) && std::isfinite(tan_delta)))
        return kUnknown;
    const std::complex<double> w = std::complex<double>(ro, xo) * std::complex<double>(ro, xo) *
                                   std::complex<double>(1, -tan_delta);
    // w = Zinf^2 (1 + 2y) - 2j y Zinf^2, so -Im w / Re w = 2y / (1 + 2y).
    // Below zero, Zo's angle lies past the dielectric's alone: no line's,
    // but within the readings' reach of zero it may be (the caller decides).
    const double r = -w.imag() / w.real();
    if (!(r > -0.2 && r < 0.2))
        return kUnknown;
    return r / (2 * (1 - r));
}

std::complex<double> SkinZo(double zinf, double y, double tan_delta)
{
    using Complex = std::complex<double>;
    return std::sqrt(zinf * zinf * Complex(1 + 2 * y, -2 * y) / Complex(1, -tan_delta));
}

double LossTangentFor(double velf)
{
    // Polyethylene: permittivity 2.25, loss tangent 2e-4. A line's
    // effective permittivity 1/VF^2 mixes it with air; the share of the
    // field's energy in the polyethylene is (e - 1) e_pe / (e (e_pe - 1)).
    constexpr double kPolyethylene = 2.25;
    constexpr double kPolyethyleneTangent = 2e-4;
    if (!(velf > 0 && velf <= 1))
        return kPolyethyleneTangent;
    const double e = 1 / (velf * velf);
    const double share = (e - 1) * kPolyethylene / (e * (kPolyethylene - 1));
    return kPolyethyleneTangent * std::clamp(share, 0.0, 1.0);
}

namespace {

// The band of lowest R the finder read the resonance at mhz (fn or fn+2)
// from, MHz; 0 when it was read some other way.
double KnownBand(const LineRecord& line, double mhz, const Resolutions& resolutions)
{
    return OfResonance(line, mhz, resolutions.fn_band_mhz, resolutions.fnplus2_band_mhz);
}

// How far the middle (at mhz) of a band of lowest R of half-width w lies
// above R's lowest near the k-th resonance, R's lowest and the next s
// apart, in MHz. On the model cables (RG-58 10 to 200 ft, RG-213, RG-6
// foam and ladder line; the first six resonances; bands from 0.02 to 1 ohm
// above the lowest) it is c q f / (k^2 (1 + 0.4 q)), q = (pi w / s)^2,
// c = 0.0553 + 0.0453 alpha l - 0.1126 (alpha l)^2 + 0.0219 / k^2, within
// 2.5 %: the band's own width tells how far above the lowest its edges
// stand, whatever R's lowest is.
double KnownBandLean(double w, double s, double alpha_l, double k, double mhz)
{
    if (!(k >= 1 && s > 0))
        return kUnknown;
    const double q = (kPi * w / s) * (kPi * w / s);
    using Lean = fitted::KnownBandLean;
    const double c = Lean::kConstant + Lean::kLoss * alpha_l +
                     Lean::kLossSquared * alpha_l * alpha_l + Lean::kOverKSquared / (k * k);
    return c * q * mhz / (k * k * (1 + Lean::kQ * q));
}

// What KnownBandLean may leave of itself: 2.5 % on the model cables.
constexpr double kKnownLeanLeft = fitted::KnownBandLean::kLeft;

// What it may leave of a parabola's lean, taken as a band's of the
// readings' reach: the parabola's fit is a band's only to second order.
constexpr double kVertexLeanLeft = fitted::VertexLean::kLeft;

}  // namespace

// A reading typed as the middle of the frequencies at which the display
// showed X at zero, or R or |Z| at its lowest, is the middle of a run of
// the display's steps (RunMiddleError). X shows zero over one R step
// divided by its slope, pi Ro / (spacing cosh^2(alpha l)); R and |Z| their
// lowest over a band that depends on how far above the lowest the
// display's next step lies, anywhere from 0 to one step, and the run is
// taken at evenly spread places of it.
//
// R rises faster below its lowest than above it, so the middle of the band
// where the display shows its lowest lies above that lowest: on the model
// cables (RG-58, RG-213, RG-6 foam and ladder line, 10 to 200 ft, the
// first six resonances) by c h f / (k^2 Rmin (1 + 0.9 h / Rmin)), c =
// 0.0575 + 0.1 (alpha l)^2 + 0.012 / k^2, within 5 % (h being how far
// above Rmin the display's next step lies), the same 16 places of h giving
// its spread; its mean is a correction. |Z| rises alike
// on both sides. Given the band's edges, the finder's way knows its width,
// and so the lean (KnownBandLean). The first lowest R has no such rule: it
// is where the display's step happened to put the band's edge.
ReadingError ResonanceError(const LineRecord& line, double mhz, Placement placement,
                            const Resolutions& resolutions)
{
    ReadingError error;
    // X's zero found in a sweep, to the sweep's own ±.
    const double sweep = SweepResonance(line, mhz, resolutions);
    if (sweep > 0 && placement == Placement::kXSignChange) {
        error.display = NormalError(sweep);
        return error;
    }
    if (placement == Placement::kFirstLowest)
        return {{{1, 0, kUnknown}}, {}, kUnknown};
    const double s = line.fnplus2 - line.fn;
    const double step = resolutions.frequency_mhz;
    const double ohms = resolutions.r_display_ohm;
    // How closely the run's width is known: the square laws and slopes
    // below are the line's near its resonance, to a few per cent.
    constexpr double kRunDoubt = 0.05;
    // The line's loss there, 0 when the record does not tell it.
    double alpha_l = ResonanceResistance(line, mhz) / line.Ro;
    if (!(alpha_l > 0 && alpha_l < 1))
        alpha_l = 0;
    // Found by the finder from X on each side of zero: its own ±.
    const double found = FoundResonance(line, mhz, resolutions);
    if (found > 0 && placement == Placement::kXSignChange) {
        error.display = NormalError(found);
        return error;
    }
    if (placement == Placement::kParabolaVertex) {
        // The vertex's own ± (with none given, within half a frequency
        // step). R rises faster below its lowest than above it, so the
        // parabola through readings about it leans above that lowest as a
        // band's middle does, for a band as wide as the readings reach
        // (their fourth moment over their second is its half-width's
        // square).
        error.display = found > 0 ? NormalError(found) : Mixture{{1, 0, step / 2}};
        const double reach = FoundReach(line, mhz, resolutions);
        const double lean = KnownBandLean(reach, s, alpha_l, std::round(mhz / s), mhz);
        if (reach > 0 && std::isfinite(lean) && lean > 0) {
            error.shift = lean;
            error.lean_known = true;
            error.lean = {{1, 0, lean * kVertexLeanLeft}};
        }
        return error;
    }
    const double band = KnownBand(line, mhz, resolutions);
    if (placement == Placement::kXSignChange) {
        const double grip = std::cosh(std::atanh(alpha_l));
        error.display = RunMiddleError(ohms * s * grip * grip / (kPi * line.Ro), step, kRunDoubt);
    } else if (placement == Placement::kBandMiddle && band > 0) {
        // The finder's two readings are the first steps outside the band on
        // each side: the band itself is up to two steps narrower, one on
        // average, and the middle errs as a triangle (a run blurred over a
        // whole step).
        const double run = std::max(band - step, step);
        error.display = RunMiddleError(run, step, 1);
        const double lean = KnownBandLean(run / 2, s, alpha_l, std::round(mhz / s), mhz);
        if (std::isfinite(lean) && lean > 0) {
            error.shift = lean;
            error.lean_known = true;
            // The band's half-width is known within half a step, and the
            // lean goes as its square; the rule is the model cables' within
            // kKnownLeanLeft.
            error.lean = {{1, 0, lean * (step / run * 2 + kKnownLeanLeft)}};
        }
    } else {
        const double rmin = ResonanceResistance(line, mhz);
        const double k = std::round(mhz / s);
        const double loss = rmin / line.Ro;
        using Lean = fitted::HandBandLean;
        const double rise =
            Lean::kConstant + Lean::kLossSquared * loss * loss + Lean::kOverKSquared / (k * k);
        constexpr int kPlaces = 16;
        std::vector<double> leans;
        for (int place = 0; place < kPlaces; ++place) {
            const double h = (place + 0.5) / kPlaces * ohms;
            const double half = placement == Placement::kImpedanceMiddle
                                    ? s / (kPi * line.Ro) * std::sqrt(2 * rmin * h)
                                    : FlatBandHalfWidth(line, mhz, h);
            for (Piece piece : RunMiddleError(2 * half, step, kRunDoubt)) {
                piece.weight /= kPlaces;
                error.display.push_back(piece);
            }
            leans.push_back(rise * h * mhz / (k * k * rmin * (1 + Lean::kH * h / rmin)));
        }
        if (placement == Placement::kBandMiddle && k >= 1 && std::isfinite(leans.back())) {
            for (double lean : leans)
                error.shift += lean / kPlaces;
            for (double lean : leans)
                error.lean.push_back({1.0 / kPlaces, lean - error.shift, 0});
        }
    }
    return error;
}

bool CorrectionsFail(const LineRecord& line, const Resolutions& resolutions)
{
    return EitherFirstLowest(resolutions) ||
           (ResonanceNumber(line) == 1 && (resolutions.fn_placement == Placement::kBandMiddle ||
                                           resolutions.fn_placement == Placement::kParabolaVertex));
}

double BelowXZero(const LineRecord& line, double mhz, int k, Placement placement,
                  const Resolutions& resolutions)
{
    const double number = static_cast<double>(k);
    switch (placement) {
        case Placement::kXSignChange:
            return 0;
        case Placement::kBandMiddle:
            return LowestROffset(line, mhz, k) -
                   ResonanceError(line, mhz, placement, resolutions).shift;
        case Placement::kFirstLowest:
            return LowestROffset(line, mhz, k);
        case Placement::kParabolaVertex:
            return LowestROffset(line, mhz, k) -
                   ResonanceError(line, mhz, placement, resolutions).shift;
        case Placement::kImpedanceMiddle:
            return ImpedanceOffset(line, mhz, number);
    }
    return 0;
}

namespace {

// What LowestROffset, offset here, may leave of itself alike at every
// resonance, in MHz: what the model is fed. Ri, read to half a display step, sets the loss,
// and moves the offset as the model says; the program's Ro at f0 leaves
// 0.5 %. Without Ri the fitted rule stands in, within 3 %.
double LowestRModelLeft(const LineRecord& line, double mhz, int k, double offset,
                        const Resolutions& resolutions)
{
    if (!(line.Ri > 0))
        return 0.03 * offset;
    LineRecord higher = line;
    higher.Ri +=
        resolutions.from_sweep.ri > 0 ? resolutions.from_sweep.ri : resolutions.r_display_ohm / 2;
    const double moved = LowestROffset(higher, mhz, k) - offset;
    return std::hypot(0.005 * offset, std::isfinite(moved) ? moved : 0.03 * offset);
}

}  // namespace

PlacementDoubt BelowXZeroDoubt(const LineRecord& line, double mhz, int k, Placement placement,
                               const Resolutions& resolutions)
{
    // A band's lean is the model cables' within 5 %; |Z|'s offset is the
    // third-order theory's.
    constexpr double kLeanLeft = fitted::HandBandLean::kLeft;
    constexpr double kImpedanceLeft = fitted::ImpedanceOffset::kLeft;
    switch (placement) {
        case Placement::kXSignChange:
            return {};
        case Placement::kBandMiddle:
        case Placement::kParabolaVertex: {
            const double offset = LowestROffset(line, mhz, k);
            // A band the finder was given carries its lean's doubt itself; a
            // parabola's vertex has no lean.
            const double lean =
                KnownBand(line, mhz, resolutions) > 0 || placement == Placement::kParabolaVertex
                    ? 0
                    : ResonanceError(line, mhz, placement, resolutions).shift;
            // The dielectric's loss rises faster than the conductor's and
            // so tilts R across the band: on a low-loss line, ladder line
            // above all, its loss tangent moves R's lowest.
            const double tilted =
                LowestROffset(line, mhz, k, LossTangentFor(line.velf) * (1 + kLossTangentDoubt));
            const double dielectric = std::isfinite(tilted) ? std::fabs(tilted - offset) : 0;
            return {std::hypot(LowestRModelLeft(line, mhz, k, offset, resolutions),
                               kLeanLeft * lean, dielectric),
                    kLowestROwn * offset};
        }
        case Placement::kFirstLowest:
            return {kUnknown, kUnknown};
        case Placement::kImpedanceMiddle:
            return {kImpedanceLeft * ImpedanceOffset(line, mhz, static_cast<double>(k)), 0};
    }
    return {};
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

namespace {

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

Closeness EstimateCloseness(const LineRecord& line, const Resolutions& resolutions)
{
    Closeness close;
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
        *spread = OutputSpread(line, output, resolutions);

    // Biases of where the resonances were read, on the velocity factor: each
    // resonance read lower than X = 0 lengthens or shortens the spacing by
    // its own share. The lowest R lies below X = 0 by LowestROffset; the
    // middle of a band of lowest R above its lowest by the lean of
    // ResonanceError, on average.
    const int k = ResonanceNumber(line);
    const double s = line.fnplus2 - line.fn;
    double doubt = 0;  // what the placement's rules may leave of the bias, alike
    double own = 0;    // and at each resonance alone
    const std::pair<Placement, double> resonances[] = {
        {resolutions.fn_placement, line.fn}, {resolutions.fnplus2_placement, line.fnplus2}};
    for (std::size_t at = 0; at < 2; ++at) {
        const auto& [placement, mhz] = resonances[at];
        const int number = k + static_cast<int>(at);
        const double sign = at == 0 ? 1 : -1;  // fn read low lengthens the spacing
        double low = BelowXZero(line, mhz, number, placement, resolutions);
        if (placement == Placement::kFirstLowest)
            // Sweeping away from f0, the first lowest R is the band's far
            // edge: fn high by its half-width, fn+2 low by its own.
            low -= sign * FlatBandHalfWidth(line, mhz, resolutions.r_display_ohm);
        close.placement_bias += sign * low / s;
        // The rules err alike at both resonances, so their errors on the
        // spacing partly cancel; what is each resonance's own does not.
        if (placement != Placement::kFirstLowest) {
            const PlacementDoubt left = BelowXZeroDoubt(line, mhz, number, placement, resolutions);
            doubt += sign * left.alike / s;
            own = std::hypot(own, left.own / s);
        }
    }
    const double bias = std::isfinite(close.placement_bias) ? close.placement_bias : 0;
    const double tan_delta = LossTangentFor(line.velf);
    const Corrected taken = Correct(line, bias, tan_delta);
    const std::complex<double> zo = taken.zo;
    close.Ro_corrected = zo.real();
    close.Xo_corrected = zo.imag();
    // The dielectric's loss tangent is taken, not read: what the
    // corrections move by for one that much higher is part of the doubt.
    const Corrected other = Correct(line, bias, tan_delta * (1 + kLossTangentDoubt));
    // What the correction for where the resonances were read leaves of
    // itself (BelowXZeroDoubt).
    const double placement_left = std::hypot(doubt, own);
    // What the model leaves is under 0.1 % of Xo on the model cables; what
    // the placement's correction leaves moves the electrical length the
    // model is given.
    std::vector<double> left_by_model = {0.001 * std::fabs(zo.imag()),
                                         std::fabs(other.zo.imag() - zo.imag())};
    if (placement_left > 0) {
        const double moved = CorrectedZo(line, bias + placement_left, tan_delta).imag();
        left_by_model.push_back(std::fabs(moved - zo.imag()));
    }
    // fn and fn+2 set the electrical length the model is given.
    constexpr double kNudge = 1e-4;
    const double per_spacing =
        (CorrectedZo(line, bias + kNudge, tan_delta).imag() - zo.imag()) / -kNudge;
    close.Xo_corrected_plus_minus =
        OutputSpread(line, Output::kXo, resolutions,
                     {1, left_by_model, true, std::isfinite(per_spacing) ? per_spacing : 0})
            .plus_minus;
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
    close.group_bias = 1 / phase_over_group - 1;
    close.phase_velf = line.velf / (1 + close.placement_bias) * phase_over_group;
    close.phase_degrees = line.degrees * (1 + close.placement_bias) / phase_over_group;
    const double dielectric_left = std::fabs(other.phase_over_group / phase_over_group - 1);

    // R = Zo tanh(alpha l), taken as Zo alpha l, and Zo taken at f0 where Ri
    // was read at floss: the conductor's share, a / sqrt(f), moves Ro
    // between them.
    const double ro_loss = RoWhereRiIsRead(line, taken.a, tan_delta);
    const double x = line.Ri / ro_loss;
    const double nepers = x > 0 && x < 1 ? std::atanh(x) : kUnknown;
    close.loss_bias = x / nepers - 1;
    close.loss_corrected = LossDbPer100Ft(line) * line.Ro / ro_loss * nepers / x;

    // What the dispersion's model leaves of the correction from group to
    // phase (kDispersionLeft), and what the placement's correction leaves.
    const double left =
        std::hypot(kDispersionLeft * std::fabs(phase_over_group - 1), placement_left, none_taken);
    // The bridge readings move the ratio through the corrected Zo.
    const std::array<double, 4> ratio_per =
        PhaseOverGroupPerBridge(line, bias, tan_delta, phase_over_group);
    std::array<double, 4> velf_per{}, degrees_per{};
    for (std::size_t at = 0; at < 4; ++at) {
        velf_per[at] = close.phase_velf / phase_over_group * ratio_per[at];
        degrees_per[at] = -close.phase_degrees / phase_over_group * ratio_per[at];
    }
    close.phase_velf_plus_minus =
        OutputSpread(line, Output::kVelf, resolutions,
                     {phase_over_group / (1 + close.placement_bias),
                      {left * close.phase_velf, dielectric_left * close.phase_velf},
                      true,
                      0,
                      velf_per})
            .plus_minus;
    close.phase_degrees_plus_minus =
        OutputSpread(line, Output::kDegrees, resolutions,
                     {(1 + close.placement_bias) / phase_over_group,
                      {left * close.phase_degrees, dielectric_left * close.phase_degrees},
                      true,
                      0,
                      degrees_per})
            .plus_minus;
    // The correction leaves about a third of itself on a lossy line.
    close.loss_corrected_plus_minus =
        OutputSpread(line, Output::kLoss, resolutions,
                     {close.loss_corrected / LossDbPer100Ft(line),
                      {0.3 * std::fabs(close.loss_corrected - LossDbPer100Ft(line))}})
            .plus_minus;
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
