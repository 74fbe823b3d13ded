// The shorted line near one of its resonances, as the record tells it:
// where its R and |Z| are lowest against where X is zero, how low R gets,
// how wide the band is over which a display shows that lowest, and the
// skin-effect conductor over a lossy dielectric that sets Zo's angle.
//
// The physics, for a shorted line near its k-th resonance (spacing of the
// resonances: df, MHz):
//   - X rises through zero with a slope of about pi Ro / df ohm per MHz, so
//     a display step of X places the crossing to step df / (pi Ro).
//   - R rises only as the square of the distance from its lowest,
//     R - Rmin = Rmin (pi d / df)^2, so R shows its lowest over a band of
//     half-width w = (df / pi) sqrt(step / Rmin).
//   - Rmin is the line's loss: Ro alpha l. Zo's reactance tells it before
//     the loss is measured: a skin-effect conductor gives Xo / Ro =
//     -alpha / beta, so Rmin = -Xo beta l, beta l being the electrical
//     length in radians, and alpha grows as the square root of frequency.
//   - R's lowest lies below the half-wave frequency (X = 0) by about
//     0.08 / k^2 of it, so fn and fn+2 read there give a spacing, and a
//     velocity factor, high by 0.08 / (k (k + 1)).
//   - The spacing of two resonances measures the group velocity; the phase
//     velocity is lower by the factor 1 + Xo / (2 Ro).
//
// Pure functions of the record: nothing is read, printed or stored.
#pragma once

#include <complex>

#include "measurement/line_record.h"

namespace analysis {

// How far R's lowest sits below X = 0 near the k-th resonance, in MHz, for
// R's lowest read at mhz, worked out on a model of the line there: about
// 0.075 of X's zero over k^2, more on a lossy line and at the first
// resonance.
double LowestROffset(const LineRecord& line, double mhz, int k);

// The same over a dielectric of loss tangent tan_delta.
double LowestROffset(const LineRecord& line, double mhz, int k, double tan_delta);

// The rule fitted to the model cables that LowestROffset falls back on
// where its model of the line cannot be worked out (fitted::LowestRRule).
double LowestROffsetRule(const LineRecord& line, double mhz, int k);

// How far below X = 0 |Z| is lowest near the k-th resonance at mhz, in MHz.
double ImpedanceOffset(const LineRecord& line, double mhz, double k);

// The lowest R of the shorted line near mhz, in ohms, as the record tells
// it: from Ri when the loss was measured, else from Zo's reactance (the
// conductor's loss sets both). Not a number when neither tells.
double ResonanceResistance(const LineRecord& line, double mhz);

// Half the width, in MHz, of the band around the resonance near mhz over
// which R shows its lowest on a display of step_ohm.
double FlatBandHalfWidth(const LineRecord& line, double mhz, double step_ohm);

// Which resonance fn is: 1 for the first (the line a half wave long).
int ResonanceNumber(const LineRecord& line);

// A skin-effect conductor's share of the line's impedance at one frequency,
// y = R / (2 omega L), from Zo there over a dielectric of loss tangent
// tan_delta: Zo^2 (1 - j tan_delta) = Zinf^2 (1 + 2y (1 - j)), so the
// dielectric's loss turns Zo's angle the other way from the conductor's.
// The phase velocity there is v_inf / (1 + y). Not a number unless the
// conductor's share is small; below zero when Zo's angle lies past the
// dielectric's alone.
double SkinShare(double ro, double xo, double tan_delta);

// The other way: Zo where the conductor's share is y, from the line's
// lossless impedance zinf and the dielectric's loss tangent.
std::complex<double> SkinZo(double zinf, double y, double tan_delta);

// The loss tangent of a cable's dielectric, from its velocity factor: that
// of polyethylene in the share of the line's field that runs in it, all of
// it in solid polyethylene (VF 0.66), half in a foam of VF 0.85, a third in
// window line, a tenth on open wire. Nothing the user reads tells it.
double LossTangentFor(double velf);

// How far the loss tangent of a real cable's dielectric may stand from
// LossTangentFor's, as a share of it: polyethylenes run from 1 to 3e-4.
constexpr double kLossTangentDoubt = 0.5;

}  // namespace analysis
