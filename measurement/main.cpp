// coaxzo: measures a coaxial line at the bench with an SWR analyzer and an
// impedance bridge. Arguments are ignored.
#include "console/console.h"
#include "measurement/line_record.h"
#include "measurement/measurement_run.h"

int main()
{
    OpenConsole(0, 1);
    LineRecord line;
    const int status = RunMeasurement(line);
    CloseConsole();
    return status;
}
