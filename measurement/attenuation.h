// Last stage: the loss in dB per 100 ft from the R of the shorted line at a
// whole number of half wavelengths.
#pragma once

#include "measurement/line_record.h"

// 0.1151 nepers make one decibel, as the program has always taken it (the
// exact figure is ln 10 / 20 = 0.11513).
constexpr double kNepersPerDecibel = 0.1151;

// Lists the half-wavelength frequencies, takes the choice (Q or q quits) and
// the R reading, and prints the loss. Returns the program's exit status.
int MeasureAttenuation(LineRecord& line);

// The loss in dB per 100 ft that the stage prints for the record's Ri, Ro and
// Feet (infinite or not a number when it cannot be calculated). Inline, so
// that the page's analysis can use it without the dialogue.
inline double LossDbPer100Ft(const LineRecord& line)
{
    return line.Ri * 100 / (line.Ro * line.Feet * kNepersPerDecibel);
}
