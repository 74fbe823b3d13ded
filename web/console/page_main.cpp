// The page's program: the console program's run, with the run's record
// shown to the page, which reads each result from the record as the
// screens print it. Only the web page is built from this file; every other
// build runs measurement/main.cpp.
#include <emscripten.h>

#include "console/console.h"
#include "measurement/line_record.h"
#include "measurement/measurement_run.h"

namespace {

// Tells the page where the record lies in this module's memory, and how to
// reach that memory.
EM_JS(void, HostWatchRecord, (const LineRecord* line), {
    if (Module.coaxzoWatchRecord)
        Module.coaxzoWatchRecord(
            line, function() { return HEAPU8.buffer; });
});

}  // namespace

int main()
{
    OpenConsole(0, 1);
    LineRecord line;
    HostWatchRecord(&line);
    const int status = RunMeasurement(line);
    CloseConsole();
    return status;
}
