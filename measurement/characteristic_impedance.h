// Second stage: the characteristic impedance Zo from two bridge readings of
// the terminated line, taken a quarter wavelength apart.
#pragma once

#include "measurement/line_record.h"

// Takes R and the reactance dial reading at f1 and at f2 and prints both
// impedances and Zo; sets Ro and Xo (zero when Zo cannot be calculated).
void MeasureCharacteristicImpedance(LineRecord& line);
