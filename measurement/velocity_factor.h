// Third stage: the velocity factor from the physical length and the
// electrical length.
#pragma once

#include "measurement/line_record.h"

// Takes the length in feet and prints the velocity factor; sets Feet and
// velf (zero when it cannot be calculated).
void MeasureVelocityFactor(LineRecord& line);
