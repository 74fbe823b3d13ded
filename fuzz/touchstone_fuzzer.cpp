// Any bytes as a Touchstone file, read as a one-port and a two-port file:
// the reader must end, and either refuse the file with a message and no
// points, or give at most the bound of points, frequencies rising and
// every figure finite; and the resonances found in what it read must lie
// within the sweep, in order, each with a finite place; and the cable seen
// in time from it, whatever its far end is said to be, either refused in
// words or worked out with every figure finite and every ± at least 0.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/sweep_resonances.h"
#include "analysis/time_response.h"
#include "analysis/touchstone.h"

using namespace analysis;  // NOLINT: the file is all about it

namespace {

// Whether every figure of a reflection is finite and its ± not negative;
// the impedance step it means is above 0, or unknown (NaN) where the sign
// is lost or |rho| is 1 or more.
bool Sound(const Reflection& r)
{
    const bool ratio = std::isnan(r.impedance_ratio) ||
                       (r.impedance_ratio > 0 && std::isfinite(r.impedance_ratio));
    return std::isfinite(r.delay_s) && std::isfinite(r.rho) && ratio &&
           std::isfinite(r.dispersion_s) && r.plus_minus_s >= 0 && std::isfinite(r.plus_minus_s);
}

// Whether every figure is finite in the time response of sweep, as each
// far end and as none.
bool SoundInTime(const Sweep& sweep)
{
    for (FarEnd end : {FarEnd::kNotTold, FarEnd::kShorted, FarEnd::kOpen}) {
        TimeSettings settings;
        settings.far_end = end;
        const TimeResponse time = TimeResponseOf(sweep, settings);
        if (!time.error.empty())
            continue;
        if (time.impulse.empty() || !(time.bin_s > 0) || !std::isfinite(time.range_s) ||
            !std::isfinite(time.resolution_s) || !Sound(time.end))
            return false;
        for (const std::vector<double>* response : {&time.impulse, &time.step})
            for (double v : *response)
                if (!std::isfinite(v))
                    return false;
        for (const Reflection& fault : time.faults) {
            const Distance at = DistanceOf(fault, time.end, 100, 0.66, 0.01);
            if (!Sound(fault) || !std::isfinite(at.feet) || !(at.plus_minus_feet >= 0))
                return false;
        }
        const BandDelay band =
            GroupDelayOver(time, sweep.points.front().hz, sweep.points.back().hz);
        if (!std::isfinite(band.delay_s) || !(band.plus_minus_s >= 0))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file(reinterpret_cast<const char*>(data), size);
    for (int ports : {1, 2}) {
        const Sweep sweep = ReadTouchstone(file, ports);
        if (!sweep.error.empty()) {
            if (!sweep.points.empty())
                std::abort();
            continue;
        }
        if (sweep.points.empty() || sweep.points.size() > kMostSweepPoints)
            std::abort();
        double previous = -HUGE_VAL;
        for (const SweepPoint& point : sweep.points) {
            if (!(point.hz > previous) || !std::isfinite(point.hz) || !std::isfinite(point.re) ||
                !std::isfinite(point.im))
                std::abort();
            previous = point.hz;
        }
        if (!(sweep.reference_ohm > 0) || !std::isfinite(sweep.reference_ohm))
            std::abort();
        const double first = sweep.points.front().hz / 1e6, last = sweep.points.back().hz / 1e6;
        double before = -HUGE_VAL;
        const std::vector<SweepResonance> found = FindResonances(ImpedancesOf(sweep));
        for (const SweepResonance& r : found) {
            if (!std::isfinite(r.mhz) || r.mhz < first || r.mhz > last || r.mhz < before ||
                r.half_waves < 0)
                std::abort();
            before = r.mhz;
        }
        FarEndOf(found);
        if (!SoundInTime(sweep))
            std::abort();
    }
    return 0;
}
