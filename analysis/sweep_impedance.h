// A sweep's impedance at each of its frequencies, as the rest of the
// sweep's analysis takes it.
#pragma once

#include <vector>

#include "analysis/touchstone.h"

namespace analysis {

// The impedance at one frequency of the sweep.
struct ImpedancePoint {
    double mhz = 0;
    double r = 0;
    double x = 0;
    double s11 = 0;        // |Γ|
    double z_per_s11 = 0;  // |dZ / dΓ| = 2 R0 / |1 − Γ|^2: how far Γ's noise moves Z
};

// Z = R0 (1 + Γ) / (1 − Γ) at each point of the sweep.
std::vector<ImpedancePoint> ImpedancesOf(const Sweep& sweep);

// How far the sweep's |Z| swings: its largest over its smallest (infinite
// with a zero, 0 with no points).
double ImpedanceSwing(const std::vector<ImpedancePoint>& points);

// The return loss in dB of a reflection of size s11 (|Γ|): −20 log10 |Γ|.
double ReturnLossDb(double s11);

// The standing wave ratio of a reflection of size s11: (1 + |Γ|) / (1 −
// |Γ|); infinite for |Γ| of 1 or more.
double StandingWaveRatio(double s11);

}  // namespace analysis
