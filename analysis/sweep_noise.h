// How far an analyzer's noise and a sweep's own curvature move what is read
// between its points: the noise on Γ from the sweep itself, what it leaves
// on R or X, and X's curvature over three points.
//
// Pure functions of the sweep's impedances.
#pragma once

#include <cstddef>
#include <vector>

#include "analysis/sweep_impedance.h"

namespace analysis {

// X's second derivative from the three points starting at a.
double CurvatureAt(const std::vector<ImpedancePoint>& p, std::size_t a);

// The scatter (one σ) of the analyzer's noise on each part of Γ about
// point i, from |Γ|'s third differences over the points around it.
double NoiseAbout(const std::vector<ImpedancePoint>& p, std::size_t i);

// Twice the scatter that the noise on points i and i + 1 leaves on R or X
// interpolated t of the way between them.
double InterpolatedNoise(const std::vector<ImpedancePoint>& p, std::size_t i, double t);

}  // namespace analysis
