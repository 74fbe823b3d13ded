// How far an analyzer's noise and a sweep's curvature move what is read
// between its points.
#include "analysis/sweep_noise.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "analysis/statistics.h"

namespace analysis {

double CurvatureAt(const std::vector<ImpedancePoint>& p, std::size_t a)
{
    const double left = (p[a + 1].x - p[a].x) / (p[a + 1].mhz - p[a].mhz);
    const double right = (p[a + 2].x - p[a + 1].x) / (p[a + 2].mhz - p[a + 1].mhz);
    return (right - left) / ((p[a + 2].mhz - p[a].mhz) / 2);
}

// |Γ| changes slowly along a cable's sweep where Z swings through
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
    return Median(std::move(sizes)) / (kMedianOfNormal * std::sqrt(20.0));
}

// Twice the scatter: the 95 % of a normal error.
double InterpolatedNoise(const std::vector<ImpedancePoint>& p, std::size_t i, double t)
{
    const double spread =
        2 * NoiseAbout(p, i) * std::hypot((1 - t) * p[i].z_per_s11, t * p[i + 1].z_per_s11);
    return std::isfinite(spread) ? spread : 0;
}

}  // namespace analysis
