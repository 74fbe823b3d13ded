// A whole measurement session typed from arbitrary bytes: it must end, with
// status 0 or 1, showing only finite numbers.
#include <cstdlib>

#include "console/console.h"
#include "fuzz/fuzz_io.h"
#include "measurement/measurement_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OpenConsoleOn(data, size);
    const int status = RunMeasurement();
    const std::string screen = CloseConsole();
    if (status != 0 && status != 1)
        std::abort();
    RequireOnlyFiniteNumbers(screen);
    return 0;
}
