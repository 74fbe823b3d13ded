// Zo with what the bridge method leaves in it taken out. The program takes
// Zo as sqrt(Zf1 Zf2), the impedances of the line terminated in a resistor
// near Zo at two frequencies a quarter wave apart: exact for a lossless
// line of one Zo. On a real line the resistor's mismatch, seen through the
// line's loss, which differs between the two frequencies, and Zo's own
// change between them, move it: up to a few hundredths of an ohm on Xo, a
// tenth on a long thin cable at low frequencies.
//
// A pure function of the record: nothing is read, printed or stored.
#pragma once

#include <complex>

#include "measurement/line_record.h"

namespace analysis {

// The Zo at f0 of a skin-effect line over a dielectric of loss tangent
// tan_delta, Zo(f)^2 (1 - j tan_delta) = Zinf^2 (1 + D (1 - j) / sqrt(f)),
// and a resistor at its end, that give both bridge readings, found from the
// program's Zo; its loss from Ri (or from Zo's angle before Ri is read), its
// electrical length from the resonances, their spacing made smaller by
// spacing_bias (the fraction it reads high by where they were read). Not a
// number when the record does not tell them, or when no such line is found.
std::complex<double> CorrectedZo(const LineRecord& line, double spacing_bias, double tan_delta);

}  // namespace analysis
