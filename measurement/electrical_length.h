// First stage: the line's electrical length from the two R minima of the
// shorted line that straddle the frequency of interest.
#pragma once

#include "measurement/line_record.h"

// What the stage made of the three frequencies entered.
enum class ResonanceVerdict {
    kAccepted,
    kNotStraddled,   // fn < f0 < fn+2 does not hold
    kFnNotPositive,  // fn is zero or below
    kTooFarApart,    // f1 would not be above zero, or a result is not finite
};

// Asks for f0, fn and fn+2; on acceptance prints the length and sets n,
// flambda, length, degrees, f1 and f2.
ResonanceVerdict MeasureElectricalLength(LineRecord& line);
