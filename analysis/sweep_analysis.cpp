// What a sweep of the cable shows.
#include "analysis/sweep_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

namespace analysis {

namespace {

// The speed of light in feet per microsecond (299.792458 m/µs over
// 0.3048 m/ft): the physical constant, as the model and the datasheets
// take it.
constexpr double kFeetPerMicrosecond = 299.792458 / 0.3048;

// X's second derivative from the three points starting at a.
double CurvatureAt(const std::vector<ImpedancePoint>& p, std::size_t a)
{
    const double left = (p[a + 1].x - p[a].x) / (p[a + 1].mhz - p[a].mhz);
    const double right = (p[a + 2].x - p[a + 1].x) / (p[a + 2].mhz - p[a + 1].mhz);
    return (right - left) / ((p[a + 2].mhz - p[a].mhz) / 2);
}

// The scatter of the analyzer's noise on Γ about points i and i + 1, from
// |Γ|, which changes slowly along a cable's sweep where Z swings through
// resonances: its third differences over the points around take out its
// slope and curvature and leave 20 times the noise's variance. Their
// median, so that a point or two off does not count as noise. A sweep
// without noise gives the little its shape leaves.
double NoiseAbout(const std::vector<ImpedancePoint>& p, std::size_t i)
{
    constexpr std::size_t kReach = 8;
    constexpr double kMedianOfNormal = 0.6745;  // of |error| / its scatter
    const std::size_t from = i > kReach ? i - kReach : 0;
    const std::size_t to = std::min(p.size(), i + kReach + 2);  // one past the last
    std::vector<double> sizes;
    for (std::size_t a = from; a + 3 < to; ++a) {
        const double d = p[a + 3].s11 - 3 * p[a + 2].s11 + 3 * p[a + 1].s11 - p[a].s11;
        if (std::isfinite(d))
            sizes.push_back(std::fabs(d));
    }
    if (sizes.empty())
        return 0;
    const auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
    std::nth_element(sizes.begin(), middle, sizes.end());
    return *middle / (kMedianOfNormal * std::sqrt(20.0));
}

// Twice the scatter (the 95 % of a normal error) that the noise on points
// i and i + 1 leaves on R or X interpolated t of the way between them.
double InterpolatedNoise(const std::vector<ImpedancePoint>& p, std::size_t i, double t)
{
    const double spread =
        2 * NoiseAbout(p, i) * std::hypot((1 - t) * p[i].z_per_s11, t * p[i + 1].z_per_s11);
    return std::isfinite(spread) ? spread : 0;
}

// How far linear interpolation of X between points i and i + 1 can put its
// zero from the true one: a chord's error, X's curvature times the product
// of the distances to the two ends over twice its slope (the larger
// curvature of either side of the pair, as it changes across it), and the
// noise on the two points, over the slope.
double InterpolationSpread(const std::vector<ImpedancePoint>& p, std::size_t i, double mhz)
{
    if (p.size() < 3)
        return 0;
    double curvature = 0;
    if (i > 0)
        curvature = std::fabs(CurvatureAt(p, i - 1));
    if (i + 2 < p.size())
        curvature = std::max(curvature, std::fabs(CurvatureAt(p, i)));
    const double step = p[i + 1].mhz - p[i].mhz;
    const double t = (mhz - p[i].mhz) / step;
    const double slope = std::fabs((p[i + 1].x - p[i].x) / step);
    const double chord = curvature * (mhz - p[i].mhz) * (p[i + 1].mhz - mhz) / 2 / slope;
    const double spread = chord + InterpolatedNoise(p, i, t) / slope;
    return std::isfinite(spread) ? spread : 0;
}

}  // namespace

std::vector<ImpedancePoint> ImpedancesOf(const Sweep& sweep)
{
    std::vector<ImpedancePoint> points;
    points.reserve(sweep.points.size());
    for (const SweepPoint& s : sweep.points) {
        // (1 + Γ) / (1 − Γ), a complex division written out.
        const double nr = 1 + s.re, ni = s.im;
        const double dr = 1 - s.re, di = -s.im;
        const double d = dr * dr + di * di;
        ImpedancePoint z;
        z.mhz = s.hz / 1e6;
        z.r = sweep.reference_ohm * (nr * dr + ni * di) / d;
        z.x = sweep.reference_ohm * (ni * dr - nr * di) / d;
        z.s11 = std::hypot(s.re, s.im);
        z.z_per_s11 = 2 * sweep.reference_ohm / d;
        points.push_back(z);
    }
    return points;
}

InterpolatedImpedance ImpedanceAt(const std::vector<ImpedancePoint>& p, double mhz)
{
    InterpolatedImpedance at;
    if (p.size() < 2 || !(mhz >= p.front().mhz && mhz <= p.back().mhz))
        return at;
    std::size_t i = 0;
    while (i + 2 < p.size() && p[i + 1].mhz < mhz)
        ++i;
    const double step = p[i + 1].mhz - p[i].mhz;
    const double t = step > 0 ? (mhz - p[i].mhz) / step : 0;
    at.inside = true;
    at.r = p[i].r + t * (p[i + 1].r - p[i].r);
    at.x = p[i].x + t * (p[i + 1].x - p[i].x);
    // The second difference over three points about i is the curvature
    // times the step squared; a chord's error is at most an eighth of it.
    // The noise on the two points carries through as on a resonance.
    if (p.size() >= 3) {
        const std::size_t a = i + 2 < p.size() ? i : i - 1;
        const double noise = InterpolatedNoise(p, i, t);
        at.r_plus_minus = std::fabs(p[a].r - 2 * p[a + 1].r + p[a + 2].r) / 8 + noise;
        at.x_plus_minus = std::fabs(p[a].x - 2 * p[a + 1].x + p[a + 2].x) / 8 + noise;
    }
    return at;
}

std::vector<SweepResonance> FindResonances(const std::vector<ImpedancePoint>& p)
{
    std::vector<SweepResonance> found;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const double x0 = p[i].x, x1 = p[i + 1].x;
        if (!std::isfinite(x0) || !std::isfinite(x1) || x0 == x1)
            continue;
        // A zero between the two (one exactly on a point counts once, as
        // the start of the pair).
        if (!((x0 <= 0 && x1 > 0) || (x0 >= 0 && x1 < 0)))
            continue;
        if (x0 == 0 && i > 0 && (p[i - 1].x < 0) == (x1 > 0) && p[i - 1].x != 0)
            continue;  // already found ending at this point
        SweepResonance r;
        const double t = -x0 / (x1 - x0);
        r.mhz = p[i].mhz + t * (p[i + 1].mhz - p[i].mhz);
        r.r = p[i].r + t * (p[i + 1].r - p[i].r);
        r.series = x1 > x0;
        r.plus_minus = InterpolationSpread(p, i, r.mhz);
        found.push_back(r);
    }
    std::vector<SweepResonance*> series, parallel;
    for (SweepResonance& r : found)
        (r.series ? series : parallel).push_back(&r);
    if (series.empty())
        return found;
    // Counted from the start: a sweep that begins below the first quarter
    // wave (the line inductive there) shows the quarter wave's parallel
    // resonance first, and the first half wave at about twice it (the
    // second half wave would stand at 4/3 of the three-quarter wave).
    const double ratio = parallel.empty() ? 0 : series[0]->mhz / parallel[0]->mhz;
    const bool from_start = p.front().x > 0 && !parallel.empty() &&
                            parallel[0]->mhz < series[0]->mhz && ratio > 1.6 && ratio < 2.4;
    // Else from the spacing: the series resonances stand at whole numbers
    // of the half-wave frequency.
    for (std::size_t k = 0; k < series.size(); ++k) {
        if (from_start) {
            series[k]->half_waves = static_cast<int>(k) + 1;
            series[k]->counted_from_start = true;
        } else if (series.size() >= 2) {
            const std::size_t other = k + 1 < series.size() ? k + 1 : k - 1;
            const double spacing = std::fabs(series[other]->mhz - series[k]->mhz);
            series[k]->half_waves = static_cast<int>(std::lround(series[k]->mhz / spacing));
        }
    }
    return found;
}

double CountVelocityFactor(double mhz, int half_waves, double feet)
{
    return 2 * feet * mhz / (half_waves * kFeetPerMicrosecond);
}

std::vector<OpenShortPoint> OpenShort(const std::vector<ImpedancePoint>& open,
                                      const std::vector<ImpedancePoint>& shorted, double feet,
                                      double half_wave_mhz)
{
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kDecibelsPerNeper = 8.685889638065035;  // 20 / ln 10
    std::vector<OpenShortPoint> points;
    std::size_t j = 0;
    for (const ImpedancePoint& oc : open) {
        while (j < shorted.size() && shorted[j].mhz < oc.mhz)
            ++j;
        if (j == shorted.size() || shorted[j].mhz != oc.mhz)
            continue;  // only the frequencies both sweeps hold
        const std::complex<double> zoc(oc.r, oc.x), zsc(shorted[j].r, shorted[j].x);
        OpenShortPoint point;
        point.mhz = oc.mhz;
        const std::complex<double> zo = std::sqrt(zoc * zsc);
        point.ro = zo.real();
        point.xo = zo.imag();
        std::complex<double> t = std::sqrt(zsc / zoc);
        std::complex<double> gl = std::atanh(t);
        if (gl.real() < 0) {
            t = -t;  // the other root: the line loses, α l > 0
            gl = std::atanh(t);
        }
        // atanh gives β l to within a whole number of half turns: the one
        // nearest what the resonance count says, π f / f_half.
        const double expected = kPi * point.mhz / half_wave_mhz;
        const double turns = std::round((expected - gl.imag()) / kPi);
        const double beta_l = gl.imag() + turns * kPi;
        point.db_per_100ft = gl.real() * kDecibelsPerNeper * 100 / feet;
        const double metres = feet * 0.3048;
        point.phase_velf = 2 * kPi * point.mhz * 1e6 * metres / (beta_l * 299792458.0);
        const double size = std::abs(t);
        point.ill_conditioned = !(size > 0.2 && size < 5) || !std::isfinite(size);
        points.push_back(point);
    }
    return points;
}

namespace {

// Student's t for 95 % two-sided with dof degrees of freedom: the
// standard error's multiple that covers 95 % when the scatter is itself
// found from a few points.
double StudentT95(double dof)
{
    constexpr double kTable[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306,
                                 2.262,  2.228, 2.201, 2.179, 2.160, 2.145, 2.131};
    constexpr std::size_t kRows = sizeof kTable / sizeof kTable[0];
    if (dof < 1)
        return kTable[0];
    if (dof <= static_cast<double>(kRows))
        return kTable[static_cast<std::size_t>(dof) - 1];
    return 1.96 + 2.4 / dof;  // within 0.01 of the true value from 15 on
}

// A straight line through (x, y) read at x = 0, and the 95 % reach of that
// reading's error from the scatter about the line (0 with fewer than three
// points).
std::pair<double, double> LineAtZero(const std::vector<double>& x, const std::vector<double>& y)
{
    const double n = static_cast<double>(x.size());
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        mx += x[i] / n;
        my += y[i] / n;
    }
    double sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    const double slope = sxx > 0 ? sxy / sxx : 0;
    const double value = my - slope * mx;
    if (x.size() < 3 || !(sxx > 0))
        return {value, 0};
    double left = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double miss = y[i] - (my + slope * (x[i] - mx));
        left += miss * miss;
    }
    const double scatter = std::sqrt(left / (n - 2));
    return {value, StudentT95(n - 2) * scatter * std::sqrt(1 / n + mx * mx / sxx)};
}

}  // namespace

OpenShortFit OpenShortAt(const std::vector<OpenShortPoint>& points, double mhz)
{
    OpenShortFit fit;
    std::size_t nearest = points.size();
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!points[i].ill_conditioned &&
            (nearest == points.size() ||
             std::fabs(points[i].mhz - mhz) < std::fabs(points[nearest].mhz - mhz)))
            nearest = i;
    if (nearest == points.size())
        return fit;
    // The run of well-conditioned points about the nearest, within reach.
    const double step = points.size() > 1 ? (points.back().mhz - points.front().mhz) /
                                                static_cast<double>(points.size() - 1)
                                          : 0;
    const double reach = std::max(0.02 * mhz, 2.5 * step);
    std::size_t first = nearest, last = nearest;
    while (first > 0 && !points[first - 1].ill_conditioned &&
           std::fabs(points[first - 1].mhz - mhz) <= reach)
        --first;
    while (last + 1 < points.size() && !points[last + 1].ill_conditioned &&
           std::fabs(points[last + 1].mhz - mhz) <= reach)
        ++last;
    std::vector<double> x, ro, xo, db, velf;
    for (std::size_t i = first; i <= last; ++i) {
        x.push_back(points[i].mhz - mhz);
        ro.push_back(points[i].ro);
        xo.push_back(points[i].xo);
        db.push_back(points[i].db_per_100ft);
        velf.push_back(points[i].phase_velf);
    }
    fit.found = true;
    fit.points = static_cast<int>(x.size());
    fit.from_mhz = points[first].mhz;
    fit.to_mhz = points[last].mhz;
    fit.at.mhz = mhz;
    std::tie(fit.at.ro, fit.ro_plus_minus) = LineAtZero(x, ro);
    std::tie(fit.at.xo, fit.xo_plus_minus) = LineAtZero(x, xo);
    std::tie(fit.at.db_per_100ft, fit.db_plus_minus) = LineAtZero(x, db);
    std::tie(fit.at.phase_velf, fit.velf_plus_minus) = LineAtZero(x, velf);
    return fit;
}

}  // namespace analysis
