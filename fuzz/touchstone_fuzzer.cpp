// Any bytes as a Touchstone file, read as a one-port and a two-port file:
// the reader must end, and either refuse the file with a message and no
// points, or give at most the bound of points, frequencies rising and
// every figure finite; and the resonances found in what it read must lie
// within the sweep, in order, each with a finite place.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/sweep_resonances.h"
#include "analysis/touchstone.h"

using namespace analysis;  // NOLINT: the file is all about it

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
    }
    return 0;
}
