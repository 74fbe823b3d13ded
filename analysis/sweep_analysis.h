// What a sweep of the cable shows: its impedance at any frequency within
// it, and with the open sweep beside the shorted one, the cable's own
// figures at each frequency both hold (the open/short cross-check). Where
// its resonances lie is sweep_resonances.h.
//
// Pure functions of the sweep: nothing is read, printed or stored.
#pragma once

#include <vector>

#include "analysis/sweep_impedance.h"
#include "analysis/sweep_resonances.h"

namespace analysis {

// The impedance at mhz, interpolated linearly between the two points of the
// sweep around it, and how far that can be off: the curvature there times
// the step squared over 8. inside is false (and nothing else set) when mhz
// lies outside the sweep.
struct InterpolatedImpedance {
    bool inside = false;
    double r = 0, x = 0;
    double r_plus_minus = 0, x_plus_minus = 0;
};
InterpolatedImpedance ImpedanceAt(const std::vector<ImpedancePoint>& points, double mhz);

// The cable at one frequency, from its impedance open and shorted at the
// far end: Zo = sqrt(Zoc Zsc), and tanh(γ l) = sqrt(Zsc / Zoc).
struct OpenShortPoint {
    double mhz = 0;
    double ro = 0, xo = 0;         // Zo
    double db_per_100ft = 0;       // the matched loss, from α l
    double phase_velf = 0;         // from β l, its branch set by the resonance count
    bool ill_conditioned = false;  // near a quarter-wave multiple, where Zsc or Zoc is
                                   // near zero and a small error in it moves the
                                   // figures far; left out of them
};

// The open/short cross-check at each frequency the two sweeps share, on a
// cable of feet; half_wave_mhz, the frequency at which it is one half wave
// long (as the shorted sweep's count gives it), sets the branch of β l.
std::vector<OpenShortPoint> OpenShort(const std::vector<ImpedancePoint>& open,
                                      const std::vector<ImpedancePoint>& shorted, double feet,
                                      double half_wave_mhz);

// The open/short figures at one frequency, from the well-conditioned
// points near it: a straight line through each figure over the points
// within 2 % of it (at least two steps either side), read there, with
// twice its standard error from their scatter about the line, which an
// analyzer's noise sets. Where the frequency lies in or beside a band of
// ill-conditioned points (a resonance, where the loss is read), the line
// runs across the band, through the three points nearest it on that side.
// Not found when none is near.
struct OpenShortFit {
    bool found = false;
    int points = 0;  // how many the line goes through
    double from_mhz = 0, to_mhz = 0;
    OpenShortPoint at;  // the figures at mhz
    double ro_plus_minus = 0, xo_plus_minus = 0, db_plus_minus = 0, velf_plus_minus = 0;
};
OpenShortFit OpenShortAt(const std::vector<OpenShortPoint>& points, double mhz);

}  // namespace analysis
