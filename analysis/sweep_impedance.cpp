// A sweep's impedance at each of its frequencies.
#include "analysis/sweep_impedance.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace analysis {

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

double ImpedanceSwing(const std::vector<ImpedancePoint>& points)
{
    double low = HUGE_VAL, high = 0;
    for (const ImpedancePoint& z : points) {
        const double size = std::hypot(z.r, z.x);
        if (std::isfinite(size)) {
            low = std::min(low, size);
            high = std::max(high, size);
        }
    }
    return high > 0 && low > 0 ? high / low : high > 0 ? HUGE_VAL : 0;
}

double ReturnLossDb(double s11)
{
    return -20 * std::log10(s11);
}

double StandingWaveRatio(double s11)
{
    return s11 < 1 ? (1 + s11) / (1 - s11) : HUGE_VAL;
}

}  // namespace analysis
