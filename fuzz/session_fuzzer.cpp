// A whole measurement session typed from arbitrary bytes: it must end, with
// status 0 or 1, showing only finite numbers; and the page's analysis of
// whatever record it leaves must run without undefined behaviour.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analysis/closeness.h"
#include "analysis/phase_velocity.h"
#include "console/console.h"
#include "fuzz/screen_check.h"
#include "measurement/line_record.h"
#include "measurement/measurement_run.h"
#include "tests/console_harness.h"

using namespace analysis;  // NOLINT: the file is all about it

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OpenConsoleOnFile(std::string(reinterpret_cast<const char*>(data), size));
    LineRecord line;
    const int status = RunMeasurement(line);
    const std::string screen = PrintedSoFar();
    CloseConsoleFiles();
    if (status != 0 && status != 1)
        std::abort();
    RequireOnlyFiniteNumbers(screen);
    for (Placement placement : {Placement::kXSignChange, Placement::kBandMiddle,
                                Placement::kFirstLowest, Placement::kImpedanceMiddle}) {
        const Resolutions resolutions = ReadBoth(Resolutions{}, placement);
        const Closeness close = EstimateCloseness(line, resolutions);
        const CountVelocity count = VelocityFromCount(line, resolutions, close);
        PhaseVelocityAt(FitDispersion(line, resolutions, close, count), 28);
    }
    return 0;
}
