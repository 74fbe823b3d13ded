// Any bytes as a Touchstone file, read as a one-port and a two-port file:
// the reader must end, and either refuse the file with a message and no
// points, or give at most the bound of points, frequencies rising and
// every figure finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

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
    }
    return 0;
}
