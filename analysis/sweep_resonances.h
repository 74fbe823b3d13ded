// Where a sweep of the cable's impedance has its resonances: X through zero
// on its smooth course, not on the analyzer's noise; the series ones (X
// rising, R low: a shorted line's whole numbers of half waves) told from
// the parallel ones between them; how many half waves each series one is;
// and whether their spacing says the far end was shorted or open.
//
// Pure functions of the sweep: nothing is read, printed or stored.
#pragma once

#include <vector>

#include "analysis/sweep_impedance.h"

namespace analysis {

// Where X goes through zero.
struct SweepResonance {
    double mhz = 0;                   // by linear interpolation of X, or a line through the noise
    double r = 0;                     // R there, found alike
    double r_plus_minus = 0;          // how far the noise can move R there (95 %)
    double plus_minus = 0;            // how far that can be off: X's curvature and the noise
    bool series = false;              // X rising through zero, R low: a whole number of half waves
    bool doubtful = false;            // the noise leaves it unclear whether it is one
    int half_waves = 0;               // for a series one: how many; 0 when it cannot be told
    bool counted_from_start = false;  // the count is from the sweep's start, not the spacing
};

// Every resonance of a shorted line's sweep, lowest first. A run of sign
// changes of X within its noise is one crossing, placed by a straight line
// through the points about it; one that rises through zero where R lies
// below the sweep's middle |Z| is a series resonance, one that falls where
// R lies above it a parallel one, and the rest are noise. The series ones
// are counted from the sweep's start when it begins below the first
// quarter wave (X inductive, and the first zero a falling one); else each
// is counted from its spacing to its neighbour, as f / Δf rounded. When
// they lie at odd quarter waves (an open line's) none is counted.
std::vector<SweepResonance> FindResonances(const std::vector<ImpedancePoint>& points);

// What the series resonances say of the far end: at whole numbers of half
// waves of their spacing a shorted line's, at odd quarter waves an open
// one's; not told with fewer than two clear ones or between the two.
// SweepFarEnd also tells a sweep whose |Z| hardly swings (a line
// terminated near its Zo), whatever its crossings say.
enum class FarEnd { kNotTold, kShorted, kOpen, kFlat };
FarEnd FarEndOf(const std::vector<SweepResonance>& found);
FarEnd SweepFarEnd(const std::vector<ImpedancePoint>& points,
                   const std::vector<SweepResonance>& found);

// The phase velocity factor at a series resonance of half_waves half waves
// on a line of feet: 2 L f / (k c).
double CountVelocityFactor(double mhz, int half_waves, double feet);

}  // namespace analysis
