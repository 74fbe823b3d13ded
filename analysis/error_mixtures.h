// Errors as mixtures of uniform pieces, and how far a sum of them reaches:
// the arithmetic every ± the page shows is put together with.
//
// Pure functions: nothing is read, printed or stored.
#pragma once

#include <vector>

namespace analysis {

// An error spread evenly over centre ± half with probability weight; a
// mixture of them is one error that may fall in any of its pieces.
struct Piece {
    double weight = 1;
    double centre = 0;
    double half = 0;
};
using Mixture = std::vector<Piece>;

// The share of readings whose error a plus-or-minus covers.
constexpr double kCovered = 0.95;

// A mixture's error times by.
Mixture Scaled(const Mixture& mixture, double by);

// A normal error whose 95 % reach is plus_minus, as a mixture of uniforms.
Mixture NormalError(double plus_minus);

// How far from zero a mixture's error can lie; not a number if any of its
// pieces is unknown.
double Reach(const Mixture& mixture);

// How the middle of a run of display steps errs from the middle of the band
// it stands for, run wide, the steps falling anywhere: with probability
// phi = frac(run / step) one more step falls inside and the error lies
// within phi step / 2, else within (1 - phi) step / 2 (also when no step
// falls inside and the two around it are typed). A run known only to
// run_doubt (a fraction of it) blurs phi; blurred over a whole step, the
// two become a triangle of half-width step / 2.
Mixture RunMiddleError(double run, double step, double run_doubt);

// How far from zero the share (0.95 for 95 %) of a sum of independent
// errors, each a mixture, all moved by shift, lies.
double CoveringWidth(const std::vector<Mixture>& errors, double shift, double share);

// The same for a sum of uniform errors of these half-widths.
double CoveringWidth(const std::vector<double>& half_widths, double shift, double share);

}  // namespace analysis
