// Where a resonance lies, from readings around it.
#include "analysis/minimum_finder.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "analysis/error_mixtures.h"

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
    // Each X lies within half a display step of what it showed. Read as
    // the finder asks, the last step showing X below zero and the first
    // showing it above, with steps showing zero between them: the steps
    // next to them showed under half a display step, so each X lies
    // between half a step and half a step plus X's rise over one frequency
    // step. The crossing is interpolated between the middles of where each
    // X may lie, and errs by where in them they do.
    const double span = std::fabs(f2 - f1);
    const double slope = (std::fabs(x1) + std::fabs(x2)) / span;
    // (Readings finer than the display step the settings name were not
    // read on it: then nothing is known of the steps between.)
    const auto on_display = [&](double x) {
        const double steps = x / x_step;
        return std::fabs(steps - std::round(steps)) < 1e-6 * std::max(1.0, std::fabs(steps));
    };
    const bool zeros_between = frequency_step > 0 && span > 1.5 * frequency_step && x_step > 0 &&
                               on_display(x1) && on_display(x2);
    const auto range = [&](double x) {
        const double low = std::fabs(x) - x_step / 2;
        const double reach = x_step / 2 + slope * frequency_step;
        // (Unless the reading lies too far from zero for the step next to
        // it to have shown zero: then it was not read so.)
        if (!zeros_between || x == 0 || low > reach)
            return std::pair<double, double>{x, x_step / 2};
        const double from = std::max(low, x_step / 2);
        const double to = std::max(std::min(std::fabs(x) + x_step / 2, reach), from);
        return std::pair<double, double>{std::copysign((from + to) / 2, x), (to - from) / 2};
    };
    const auto [m1, h1] = range(x1);
    const auto [m2, h2] = range(x2);
    const double dm = m2 - m1;
    found.mhz = (f1 * m2 - f2 * m1) / dm;
    const double per_x = span / (dm * dm);
    const double by_x1 = h1 * per_x * std::fabs(m2), by_x2 = h2 * per_x * std::fabs(m1);
    // With zeros between, the two readings are the first steps outside the
    // band where X shows zero, and their middle errs from that band's as
    // the band finder's does: the band's width is known only to a step
    // from them, so the error is a triangle over the sum of their reaches
    // (95 % within 1 - sqrt(0.05) of it). Else each reading's rounding is
    // its own.
    found.plus_minus = zeros_between
                           ? (1 - std::sqrt(0.05)) * (by_x1 + by_x2)
                           : CoveringWidth(std::vector<double>{by_x1, by_x2}, 0, kCovered);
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
    // Each R to half a display step, anywhere within it: the vertex moves
    // by its derivative with respect to each reading, found by moving the
    // reading. The frequencies are where the analyzer was, as it showed
    // them.
    (void)frequency_step;
    std::vector<double> halves;
    const double nudge = 1e-3 * std::max(r_step, 1e-9);
    for (std::size_t i = 0; i < count; ++i) {
        r[i] += nudge;
        const double moved = Vertex(f, r);
        r[i] -= nudge;
        const double change = (moved - vertex) / nudge * r_step / 2;
        halves.push_back(std::isfinite(change) ? std::fabs(change) : 0);
    }
    found.plus_minus = CoveringWidth(halves, 0, kCovered);
    double mean = 0, second = 0, fourth = 0;
    for (double mhz_at : f)
        mean += mhz_at / static_cast<double>(count);
    for (double mhz_at : f) {
        const double x = (mhz_at - mean) * (mhz_at - mean);
        second += x;
        fourth += x * x;
    }
    found.reach = second > 0 ? std::sqrt(fourth / second) : 0;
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
