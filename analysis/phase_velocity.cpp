// The phase velocity factor from the count of resonances, and its
// dispersion.
//
// A shorted line's series resonances (R low, X rising through zero) lie at
// whole numbers of half waves: fn is k half waves, fn+2 is k + 1, and n, the
// quarter waves at fn that the program prints, lies near 2k. The velocity
// factor there is then the frequency's own, 2 L f / (k c), the phase one;
// the spacing of fn and fn+2 gives the group one, and carries the frequency
// error divided by the spacing, fn / k.
#include "analysis/phase_velocity.h"

#include <cmath>
#include <limits>
#include <vector>

#include "analysis/error_mixtures.h"
#include "analysis/fitted_rules.h"
#include "analysis/line_model.h"
#include "analysis/placement.h"
#include "analysis/sweep_analysis.h"
#include "measurement/physical_constants.h"

namespace analysis {

namespace {

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// How far n may lie from an even number, and how wide its ± may be, for the
// count to be sure.
constexpr double kMostOffEven = 0.25;
constexpr double kWidestCount = 0.5;

// What the skin-effect dispersion leaves of the move it makes from f0, as
// a share of it (see fitted_rules.h).
constexpr double kDispersionModelLeft = fitted::Dispersion::kCarried;

}  // namespace

CountVelocity VelocityFromCount(const LineRecord& line, const Resolutions& resolutions,
                                const Closeness& close)
{
    CountVelocity count;
    if (!(line.n > 0 && line.fn > 0 && line.fnplus2 > line.fn && line.Feet > 0))
        return count;
    if (CorrectionsFail(line, resolutions)) {
        count.doubt = CountDoubt::kPlacement;
        return count;
    }
    // n as it would be with both resonances read where X is zero: read at
    // R's lowest or a band's middle, they lie off it by what the placement
    // rules say, and n with them.
    const ResonanceReading fn_read = ReadResonance(line, resolutions, false);
    const ResonanceReading fnplus2_read = ReadResonance(line, resolutions, true);
    const int guess = ResonanceNumber(line);
    const double fn_x = line.fn + BelowXZero(line, fn_read, guess);
    const double fnplus2_x = line.fnplus2 + BelowXZero(line, fnplus2_read, guess + 1);
    const double n_x = fnplus2_x > fn_x ? 2 * fn_x / (fnplus2_x - fn_x) : line.n;
    const double nearest = std::round(n_x / 2);
    count.half_waves = nearest >= 1 && nearest <= 1e6 ? static_cast<int>(nearest) : 0;
    const double off_even = std::fabs(n_x - 2 * nearest);
    // Off by more than n's own ± allows, the readings contradict a shorted
    // line; off by less, the count is only unsure.
    if (count.half_waves == 0 || (off_even > kMostOffEven && !(off_even <= close.n.plus_minus))) {
        count.doubt = CountDoubt::kNotNearEven;
        return count;
    }
    if (!(close.n.plus_minus < kWidestCount) || off_even > kMostOffEven) {
        count.doubt = CountDoubt::kSpreadTooWide;
        return count;
    }
    count.doubt = CountDoubt::kSure;
    // Read at the lowest R or |Z|, fn and fn+2 are moved up to where X is
    // zero.
    const int k = count.half_waves;
    const double fn = line.fn + BelowXZero(line, fn_read, k);
    const double fnplus2 = line.fnplus2 + BelowXZero(line, fnplus2_read, k + 1);
    // X is zero a little past the whole number of half waves: there
    // Zo tanh(gamma l) = (Ro + j Xo)(alpha l + j delta), so delta, the phase
    // beyond k pi, is -Xo alpha l / Ro, alpha l being the lowest R over Ro
    // and -Xo / Ro at that frequency the conductor's share there,
    // a / sqrt(f), less half the dielectric's loss tangent.
    const double tan_delta = LossTangentFor(line.velf);
    const auto past = [&](double mhz, int half_waves, double tangent) {
        const double alpha_l = ResonanceResistance(line, mhz) / line.Ro;
        double angle = close.dispersion_a / std::sqrt(mhz) - tangent / 2;
        if (!std::isfinite(angle))
            angle = -line.Xo / line.Ro;
        const double delta = line.Ro > 0 && angle > 0 && alpha_l > 0 ? angle * alpha_l : 0;
        return delta / (half_waves * kPi);
    };
    const double fn_past = past(fn, k, tan_delta);
    count.fn_at_x_zero = fn;
    count.at_fn = CountVelocityFactor(fn, k, line.Feet) / (1 + fn_past);
    count.at_fnplus2 =
        CountVelocityFactor(fnplus2, k + 1, line.Feet) / (1 + past(fnplus2, k + 1, tan_delta));
    // The tape and the frequency each err within half a step; of the
    // corrections, what the rules for where the resonance was read leave,
    // a tenth of delta, and what a loss tangent half as large again moves
    // it by. Each resonance's own: fn+2's frequency error is its own, and
    // a fraction of a higher frequency.
    const auto spread = [&](const ResonanceReading& reading, double moved, int half_waves,
                            double past_there) {
        const double mhz = reading.mhz;
        const ReadingError& error = reading.error;
        const PlacementDoubt left = BelowXZeroDoubt(line, reading, half_waves, resolutions);
        const double placed = std::hypot(left.alike, left.own);
        const double dielectric =
            past_there - past(moved, half_waves, tan_delta * (1 + kLossTangentDoubt));
        std::vector<Mixture> errors;
        for (double half : {resolutions.tape_ft / 2 / line.Feet, placed / mhz,
                            std::fabs(past_there) / 10, std::fabs(dielectric)})
            errors.push_back({{1, 0, half}});
        errors.push_back(Scaled(error.lean, 1 / mhz));
        errors.push_back(Scaled(error.display, 1 / mhz));
        return CoveringWidth(errors, 0, kCovered);
    };
    count.plus_minus = count.at_fn * spread(fn_read, fn, k, fn_past);
    count.plus_minus_fnplus2 =
        count.at_fnplus2 * spread(fnplus2_read, fnplus2, k + 1, past(fnplus2, k + 1, tan_delta));
    return count;
}

Dispersion FitDispersion(const LineRecord& line, const Resolutions& resolutions,
                         const Closeness& close, const CountVelocity& count)
{
    Dispersion fit;
    if (!(line.Ro > 0 && line.f0 > 0) || CorrectionsFail(line, resolutions))
        return fit;
    fit.a = close.dispersion_a;
    fit.from_count = count.doubt == CountDoubt::kSure;
    // Each level at the frequency it belongs to: the count's at X's zero
    // near fn, the spacing's at f0.
    const double level = fit.from_count ? count.at_fn : close.phase_velf;
    const double at = fit.from_count ? count.fn_at_x_zero : line.f0;
    if (!(level > 0 && at > 0 && fit.a >= 0))
        return fit;
    fit.v_infinite = level * (1 + fit.a / std::sqrt(at));
    fit.known = true;
    return fit;
}

double PhaseVelocityAt(const Dispersion& dispersion, double mhz)
{
    if (!dispersion.known || !(mhz > 0))
        return kUnknown;
    return dispersion.v_infinite / (1 + dispersion.a / std::sqrt(mhz));
}

CutVelocity CutVelocityAt(const LineRecord& line, const Resolutions& resolutions,
                          const Closeness& close, const CountVelocity& count, const Dispersion& fit,
                          double mhz)
{
    CutVelocity cut;
    if (CorrectionsFail(line, resolutions) || count.doubt == CountDoubt::kNotNearEven ||
        !(line.f0 > 0 && mhz > 0))
        return cut;
    // The count's level stands only with a dispersion to carry it from fn;
    // a value and its ± always come from the same estimate.
    const bool by_count = count.doubt == CountDoubt::kSure && fit.known && fit.from_count;
    const double at_f0 = fit.known ? PhaseVelocityAt(fit, line.f0) : close.phase_velf;
    const double spread = by_count ? count.plus_minus : close.phase_velf_plus_minus;
    const double here = fit.known ? PhaseVelocityAt(fit, mhz) : at_f0;
    if (!(std::isfinite(here) && here > 0 && std::isfinite(spread)))
        return cut;
    cut.known = true;
    cut.velf = here;
    cut.moved = here / at_f0 - 1;
    cut.plus_minus = std::hypot(spread, kDispersionModelLeft * std::fabs(cut.moved) * here);
    return cut;
}

const char* CountDoubtText(CountDoubt doubt)
{
    switch (doubt) {
        case CountDoubt::kSure:
            return "";
        case CountDoubt::kNotNearEven:
            return "n lies farther from an even number than its ± allows, so these readings do "
                   "not fit a shorted line's resonances, which lie at whole half waves. Most "
                   "likely a resonance was read at the first lowest R, one was skipped between "
                   "fn and fn+2, or the resonances were not read where the placement setting "
                   "says; the far end may not be shorted. Read fn and fn+2 again where X "
                   "changes sign. The cut helper takes no velocity factor from these readings";
        case CountDoubt::kSpreadTooWide:
            return "n's ± reaches 0.5, so the count of half waves could be one off: read fn "
                   "and fn+2 more closely, or use a lower resonance";
        case CountDoubt::kPlacement:
            return "fn and fn+2 read at the first lowest R, or fn the first resonance read at R's "
                   "lowest, give no count: read where X changes sign";
        case CountDoubt::kUnknown:
            return "";
    }
    return "";
}

}  // namespace analysis
