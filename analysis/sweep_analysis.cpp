// What a sweep of the cable shows.
#include "analysis/sweep_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/statistics.h"
#include "analysis/sweep_noise.h"
#include "measurement/physical_constants.h"

namespace analysis {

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

std::vector<OpenShortPoint> OpenShort(const std::vector<ImpedancePoint>& open,
                                      const std::vector<ImpedancePoint>& shorted, double feet,
                                      double half_wave_mhz)
{
    constexpr double kDecibelsPerNeper = 8.685889638065035;  // 20 / ln 10
    std::vector<OpenShortPoint> points;
    std::size_t j = 0;
    for (const ImpedancePoint& oc : open) {
        // Only the frequencies both sweeps hold; written in other units (Hz
        // and GHz), the same frequency may differ in its last bits.
        const double tolerance = 1e-9 * oc.mhz;
        while (j < shorted.size() && shorted[j].mhz < oc.mhz - tolerance)
            ++j;
        if (j == shorted.size() || std::fabs(shorted[j].mhz - oc.mhz) > tolerance)
            continue;
        const std::complex<double> zoc(oc.r, oc.x), zsc(shorted[j].r, shorted[j].x);
        OpenShortPoint point;
        point.mhz = shorted[j].mhz;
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
        const double metres = feet / kFeetPerMetre;
        point.phase_velf = 2 * kPi * point.mhz * 1e6 * metres / (beta_l * kSpeedOfLight);
        const double size = std::abs(t);
        point.ill_conditioned = !(size > 0.2 && size < 5) || !std::isfinite(size);
        points.push_back(point);
    }
    return points;
}

namespace {

// A straight line through (x, y) read at x = 0, and the 95 % reach of that
// reading's error from the scatter about the line (0 with fewer than three
// points).
std::pair<double, double> LineAtZero(const std::vector<double>& x, const std::vector<double>& y)
{
    const StraightLine line = FitLine(x, y);
    if (!line.fitted)
        return {line.mean_y, 0};
    return {line.At(0), line.PlusMinusAt(0)};
}

}  // namespace

OpenShortFit OpenShortAt(const std::vector<OpenShortPoint>& points, double mhz)
{
    OpenShortFit fit;
    const double step = points.size() > 1 ? (points.back().mhz - points.front().mhz) /
                                                static_cast<double>(points.size() - 1)
                                          : 0;
    const double reach = std::max(0.02 * mhz, 2.5 * step);
    // The well-conditioned points within reach; where mhz lies in or beside
    // a band left out (at a resonance, where the loss is asked for), fewer
    // than two stand on its side, and the three nearest beyond the band
    // (within a tenth of mhz) take their place, so that the line runs
    // across the band rather than out from one side of it.
    std::vector<std::size_t> below, above;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].ill_conditioned || !(std::fabs(points[i].mhz - mhz) <= 0.1 * mhz))
            continue;
        (points[i].mhz < mhz ? below : above).push_back(i);
    }
    std::reverse(below.begin(), below.end());  // nearest first
    const auto within = [&](const std::vector<std::size_t>& side) {
        std::size_t count = 0;
        while (count < side.size() && std::fabs(points[side[count]].mhz - mhz) <= reach)
            ++count;
        return count < 2 ? std::min<std::size_t>(3, side.size()) : count;
    };
    const std::size_t from_below = within(below), from_above = within(above);
    if (from_below + from_above == 0)
        return fit;
    std::vector<std::size_t> taken(below.begin(),
                                   below.begin() + static_cast<std::ptrdiff_t>(from_below));
    std::reverse(taken.begin(), taken.end());
    taken.insert(taken.end(), above.begin(),
                 above.begin() + static_cast<std::ptrdiff_t>(from_above));
    std::vector<double> x, ro, xo, db, velf;
    for (std::size_t i : taken) {
        x.push_back(points[i].mhz - mhz);
        ro.push_back(points[i].ro);
        xo.push_back(points[i].xo);
        db.push_back(points[i].db_per_100ft);
        velf.push_back(points[i].phase_velf);
    }
    fit.found = true;
    fit.points = static_cast<int>(x.size());
    fit.from_mhz = points[taken.front()].mhz;
    fit.to_mhz = points[taken.back()].mhz;
    fit.at.mhz = mhz;
    std::tie(fit.at.ro, fit.ro_plus_minus) = LineAtZero(x, ro);
    std::tie(fit.at.xo, fit.xo_plus_minus) = LineAtZero(x, xo);
    std::tie(fit.at.db_per_100ft, fit.db_plus_minus) = LineAtZero(x, db);
    std::tie(fit.at.phase_velf, fit.velf_plus_minus) = LineAtZero(x, velf);
    return fit;
}

}  // namespace analysis
