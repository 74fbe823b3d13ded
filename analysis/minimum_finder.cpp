// Where a resonance lies, from readings around it.
#include "analysis/minimum_finder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace analysis {

namespace {

// The least-squares parabola's vertex, or not a number when R does not
// curve upward. Frequencies are taken from their mean, so that the fit
// stays well conditioned at any frequency.
double Vertex(const std::vector<double>& mhz, const std::vector<double>& ohms)
{
    const double n = static_cast<double>(mhz.size());
    double mean = 0;
    for (double f : mhz)
        mean += f / n;
    // Normal equations for R = a x^2 + b x + c, x = f - mean.
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0, t0 = 0, t1 = 0, t2 = 0;
    for (std::size_t i = 0; i < mhz.size(); ++i) {
        const double x = mhz[i] - mean;
        s1 += x;
        s2 += x * x;
        s3 += x * x * x;
        s4 += x * x * x * x;
        t0 += ohms[i];
        t1 += x * ohms[i];
        t2 += x * x * ohms[i];
    }
    // Cramer's rule on [[s4 s3 s2] [s3 s2 s1] [s2 s1 n]] (a b c) = (t2 t1 t0).
    const double det = s4 * (s2 * n - s1 * s1) - s3 * (s3 * n - s1 * s2) + s2 * (s3 * s1 - s2 * s2);
    const double a =
        (t2 * (s2 * n - s1 * s1) - s3 * (t1 * n - s1 * t0) + s2 * (t1 * s1 - s2 * t0)) / det;
    const double b =
        (s4 * (t1 * n - s1 * t0) - t2 * (s3 * n - s1 * s2) + s2 * (s3 * t0 - t1 * s2)) / det;
    if (!(a > 0) || !std::isfinite(b))
        return std::nan("");
    return mean - b / (2 * a);
}

}  // namespace

Resonance FindBandMiddle(double low, double high, double frequency_step)
{
    Resonance found;
    if (!(high > low)) {
        found.refusal = FinderRefusal::kBandReversed;
        return found;
    }
    found.mhz = (low + high) / 2;
    // Each edge lies up to a step outside the band, the two together
    // anywhere in a step: the middle errs as a triangle of half-width half
    // a step, 95 % of it within (1 - sqrt(0.05)) of that.
    found.plus_minus = (1 - std::sqrt(0.05)) * frequency_step / 2;
    return found;
}

Resonance FindXCrossing(double f1, double x1, double f2, double x2, double x_step,
                        double frequency_step)
{
    Resonance found;
    if (f1 == f2) {
        found.refusal = FinderRefusal::kSameFrequency;
        return found;
    }
    if (!(x1 * x2 <= 0) || x1 == x2) {
        found.refusal = FinderRefusal::kSameSign;
        return found;
    }
    const double dx = x2 - x1;
    found.mhz = (f1 * x2 - f2 * x1) / dx;
    // Each reading to half its display step, moving the crossing by its
    // weight in the interpolation.
    const double weight = std::hypot(x1, x2) / std::fabs(dx);
    const double from_x = x_step / 2 * std::fabs(f2 - f1) / std::fabs(dx) * weight;
    const double from_f = frequency_step / 2 * weight;
    found.plus_minus = std::hypot(from_x, from_f);
    return found;
}

Resonance FindParabolaVertex(const double* mhz, const double* ohms, std::size_t count,
                             double r_step, double frequency_step)
{
    Resonance found;
    std::vector<double> f(mhz, mhz + count);
    std::vector<double> r(ohms, ohms + count);
    // How many different frequencies, and the lowest and highest.
    std::size_t distinct = 0;
    double lowest = HUGE_VAL, highest = -HUGE_VAL;
    for (std::size_t i = 0; i < count; ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < i; ++j)
            seen = seen || f[j] == f[i];
        distinct += seen ? 0 : 1;
        lowest = std::min(lowest, f[i]);
        highest = std::max(highest, f[i]);
    }
    if (distinct < 3) {
        found.refusal = FinderRefusal::kTooFewPoints;
        return found;
    }
    const double vertex = Vertex(f, r);
    if (std::isnan(vertex)) {
        found.refusal = FinderRefusal::kNotAMinimum;
        return found;
    }
    if (vertex < lowest || vertex > highest) {
        found.refusal = FinderRefusal::kNotBracketed;
        return found;
    }
    found.mhz = vertex;
    // Each R to half a display step: the vertex moves by its derivative
    // with respect to each reading, found by moving the reading.
    double spread = 0;
    const double nudge = 1e-3 * std::max(r_step, 1e-9);
    for (std::size_t i = 0; i < count; ++i) {
        r[i] += nudge;
        const double moved = Vertex(f, r);
        r[i] -= nudge;
        const double change = (moved - vertex) / nudge * r_step / 2;
        spread += std::isfinite(change) ? change * change : 0;
    }
    found.plus_minus = std::hypot(std::sqrt(spread), frequency_step / 2);
    return found;
}

const char* FinderRefusalText(FinderRefusal refusal)
{
    switch (refusal) {
        case FinderRefusal::kNone:
            return "";
        case FinderRefusal::kBandReversed:
            return "The upper edge of the band must be above the lower edge.";
        case FinderRefusal::kSameSign:
            return "The two X readings must lie on both sides of zero: one below it, one above.";
        case FinderRefusal::kSameFrequency:
            return "The two X readings were taken at the same frequency: take one below the "
                   "sign change and one above it.";
        case FinderRefusal::kTooFewPoints:
            return "Three or more readings at different frequencies are needed.";
        case FinderRefusal::kNotAMinimum:
            return "R does not curve upward through these readings: they do not show a minimum.";
        case FinderRefusal::kNotBracketed:
            return "The lowest R lies beyond these readings: add readings on its other side.";
    }
    return "";
}

}  // namespace analysis
