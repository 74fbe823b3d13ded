// One measurement run from the title screen to the attenuation result.
#pragma once

#include "measurement/line_record.h"

// Runs the dialogue on the open console over the run's one record, which
// starts every pass zeroed, and returns the exit status: 0 when the loss was
// printed and input never ran out, or on Q at the menu; 1 at every other
// end. The record keeps the last pass's values when it returns.
int RunMeasurement(LineRecord& line);
