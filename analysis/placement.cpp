// Where each way of reading a resonance puts it: the error of the reading
// from where its way aims, that aim's lean from R's lowest, and how far
// it lies below X's zero.
#include "analysis/placement.h"

#include <cmath>
#include <limits>
#include <vector>

#include "analysis/fitted_rules.h"
#include "analysis/line_model.h"
#include "measurement/physical_constants.h"

namespace analysis {

namespace {

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// What LowestROffset may leave of itself at each resonance alone (see
// fitted::LowestRShortfall).
constexpr double kLowestROwn = fitted::LowestRShortfall::kOwnKept;

// How far the middle (at mhz) of a band of lowest R of half-width w lies
// above R's lowest near the k-th resonance, R's lowest and the next s
// apart, in MHz, as the model cables have it (fitted::KnownBandLean): the
// band's own width tells how far above the lowest its edges stand,
// whatever R's lowest is.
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

// What KnownBandLean may leave of itself.
constexpr double kKnownLeanLeft = fitted::KnownBandLean::kLeft;

// What it may leave of a parabola's lean, taken as a band's of the
// readings' reach: the parabola's fit is a band's only to second order.
constexpr double kVertexLeanLeft = fitted::VertexLean::kLeft;

// A reading typed as the middle of the frequencies at which the display
// showed X at zero, or R or |Z| at its lowest, is the middle of a run of
// the display's steps (RunMiddleError). X shows zero over one R step
// divided by its slope, pi Ro / (spacing cosh^2(alpha l)); R and |Z| their
// lowest over a band that depends on how far above the lowest the
// display's next step lies, anywhere from 0 to one step, and the run is
// taken at evenly spread places of it.
//
// R rises faster below its lowest than above it, so the middle of the band
// where the display shows its lowest lies above that lowest, by as much as
// the model cables say for how far above it the display's next step lies
// (fitted::HandBandLean), the same 16 places of that step giving its
// spread; its mean is a correction. |Z| rises alike on both sides. Given the band's edges, the
// finder's way knows its width, and so the lean (KnownBandLean). The first lowest R has no such
// rule: it is where the display's step happened to put the band's edge.
ReadingError ErrorOf(const LineRecord& line, const ResonanceReading& reading,
                     const Resolutions& resolutions)
{
    const double mhz = reading.mhz;
    const Placement placement = reading.placement;
    ReadingError error;
    // X's zero found in a sweep, to the sweep's own ±.
    const double sweep = reading.sweep_mhz;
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
    const double found = reading.found_mhz;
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
        const double reach = reading.found_reach_mhz;
        const double lean = KnownBandLean(reach, s, alpha_l, std::round(mhz / s), mhz);
        if (reach > 0 && std::isfinite(lean) && lean > 0) {
            error.shift = lean;
            error.lean_known = true;
            error.lean = {{1, 0, lean * kVertexLeanLeft}};
        }
        return error;
    }
    const double band = reading.band_mhz;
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

// What LowestROffset, offset here, may leave of itself alike at every
// resonance, in MHz: what the model is fed. Ri, read to half a display
// step, sets the loss, and moves the offset as the model says; the
// program's Ro at f0 leaves 0.5 %. Without Ri the fitted rule stands in,
// within 3 %.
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

ResonanceReading ReadResonance(const LineRecord& line, const Resolutions& resolutions, bool upper)
{
    ResonanceReading reading;
    if (upper) {
        reading = {line.fnplus2,
                   resolutions.fnplus2_placement,
                   resolutions.from_sweep.fnplus2,
                   resolutions.fnplus2_band_mhz,
                   resolutions.fnplus2_found_mhz,
                   resolutions.fnplus2_found_reach_mhz,
                   {}};
    } else {
        reading = {line.fn,
                   resolutions.fn_placement,
                   resolutions.from_sweep.fn,
                   resolutions.fn_band_mhz,
                   resolutions.fn_found_mhz,
                   resolutions.fn_found_reach_mhz,
                   {}};
    }
    reading.error = ErrorOf(line, reading, resolutions);
    return reading;
}

ResonanceReading ReadingAt(const LineRecord& line, double mhz, Placement placement,
                           const Resolutions& resolutions)
{
    ResonanceReading reading;
    reading.mhz = mhz;
    reading.placement = placement;
    reading.error = ErrorOf(line, reading, resolutions);
    return reading;
}

bool CorrectionsFail(const LineRecord& line, const Resolutions& resolutions)
{
    return EitherFirstLowest(resolutions) ||
           (ResonanceNumber(line) == 1 && (resolutions.fn_placement == Placement::kBandMiddle ||
                                           resolutions.fn_placement == Placement::kParabolaVertex));
}

double BelowXZero(const LineRecord& line, const ResonanceReading& reading, int k)
{
    const double mhz = reading.mhz;
    const double number = static_cast<double>(k);
    switch (reading.placement) {
        case Placement::kXSignChange:
            return 0;
        case Placement::kBandMiddle:
            return LowestROffset(line, mhz, k) - reading.error.shift;
        case Placement::kFirstLowest:
            return LowestROffset(line, mhz, k);
        case Placement::kParabolaVertex:
            return LowestROffset(line, mhz, k) - reading.error.shift;
        case Placement::kImpedanceMiddle:
            return ImpedanceOffset(line, mhz, number);
    }
    return 0;
}

PlacementDoubt BelowXZeroDoubt(const LineRecord& line, const ResonanceReading& reading, int k,
                               const Resolutions& resolutions)
{
    const double mhz = reading.mhz;
    const Placement placement = reading.placement;
    // What the rules for a band's lean typed by hand and for |Z|'s offset
    // (the third-order theory's) leave of themselves.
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
            const double lean = reading.band_mhz > 0 || placement == Placement::kParabolaVertex
                                    ? 0
                                    : reading.error.shift;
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

}  // namespace analysis
