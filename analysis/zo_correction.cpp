// Zo from the two bridge readings by a model of the line: the line's Zo at
// f0 and the resistor at its end are the two unknowns that the two
// readings, complex each, fix. The resistor is eliminated with the first
// reading, and Zo found by Newton's method on the second, started from the
// program's own Zo.
#include "analysis/zo_correction.h"

#include <cmath>
#include <limits>

#include "analysis/line_model.h"
#include "measurement/physical_constants.h"

namespace analysis {

namespace {

using Complex = std::complex<double>;

// The line as the model has it, for a trial Zo at f0.
struct Line {
    Complex zo0;  // at f0
    double f0 = 0;
    double theta0 = 0;     // phase length at f0, radians
    double per_mhz = 0;    // how fast it grows with frequency (from the resonances' spacing)
    double alpha_l0 = 0;   // loss at f0, nepers
    double tan_delta = 0;  // the dielectric's
};

// Zo at mhz: a skin-effect conductor's share y grows as 1 / sqrt(f), the
// dielectric's loss tangent stays, and Zo(f)^2 (1 - j tan_delta) =
// Zinf^2 (1 + 2y (1 - j)).
Complex ZoAt(const Line& line, double mhz)
{
    const double y0 = SkinShare(line.zo0.real(), line.zo0.imag(), line.tan_delta);
    if (!std::isfinite(y0))
        return line.zo0;
    const double infinite_squared =
        (line.zo0 * line.zo0 * Complex(1, -line.tan_delta)).real() / (1 + 2 * y0);
    return SkinZo(std::sqrt(infinite_squared), y0 * std::sqrt(line.f0 / mhz), line.tan_delta);
}

// tanh of the propagation constant times the length at mhz.
Complex TanhAt(const Line& line, double mhz)
{
    const double alpha_l = line.alpha_l0 * std::sqrt(mhz / line.f0);
    const double theta = line.theta0 + line.per_mhz * (mhz - line.f0);
    return std::tanh(Complex(alpha_l, theta));
}

// What the second reading would be for this trial Zo, with the load that
// the first reading then says is at the end.
Complex SecondReading(const Line& line, double f1, Complex z1, double f2)
{
    const Complex zo1 = ZoAt(line, f1);
    const Complex t1 = TanhAt(line, f1);
    const Complex load = zo1 * (z1 - zo1 * t1) / (zo1 - z1 * t1);
    const Complex zo2 = ZoAt(line, f2);
    const Complex t2 = TanhAt(line, f2);
    return zo2 * (load + zo2 * t2) / (zo2 + load * t2);
}

}  // namespace

Complex CorrectedZo(const LineRecord& line, double spacing_bias, double tan_delta)
{
    const Complex unknown(std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::quiet_NaN());
    if (!(line.Ro > 0 && line.f1 > 0 && line.f2 > line.f1 && line.flambda > 0 && line.f0 > 0 &&
          line.degrees > 0))
        return unknown;
    const Complex z1(line.Rf1, line.Xf1);
    const Complex z2(line.Rf2, line.Xf2);
    Line model;
    model.f0 = line.f0;
    model.tan_delta = tan_delta;
    model.per_mhz = 2 * kPi * (1 + spacing_bias) / line.flambda;
    // The phase length: the group length from the spacing, made the phase
    // one by Zo's angle; only its place within a half turn matters here.
    const double xo_over_ro = line.Xo / line.Ro;
    model.theta0 = line.degrees * (1 + spacing_bias) * kPi / 180 / (1 + xo_over_ro / 2);
    auto loss = [&](Complex zo) {
        if (line.Ri > 0 && line.floss > 0 && line.Ri < zo.real())
            return std::atanh(line.Ri / zo.real()) * std::sqrt(line.f0 / line.floss);
        return -zo.imag() / zo.real() * model.theta0;
    };
    Complex zo(line.Ro, line.Xo);
    for (int round = 0; round < 20; ++round) {
        model.zo0 = zo;
        model.alpha_l0 = loss(zo);
        const Complex miss = SecondReading(model, line.f1, z1, line.f2) - z2;
        if (!std::isfinite(miss.real()) || !std::isfinite(miss.imag()))
            return unknown;
        // The Jacobian by small steps in Ro and in Xo.
        const double h = 1e-6 * std::abs(zo);
        Complex by_r, by_x;
        for (int which = 0; which < 2; ++which) {
            Line moved = model;
            moved.zo0 = zo + (which == 0 ? Complex(h, 0) : Complex(0, h));
            moved.alpha_l0 = loss(moved.zo0);
            (which == 0 ? by_r : by_x) =
                (SecondReading(moved, line.f1, z1, line.f2) - z2 - miss) / h;
        }
        // Solve [by_r by_x] (dr, dx) = -miss in real terms.
        const double det = by_r.real() * by_x.imag() - by_x.real() * by_r.imag();
        if (!(std::fabs(det) > 0))
            return unknown;
        const double dr = (-miss.real() * by_x.imag() + by_x.real() * miss.imag()) / det;
        const double dx = (-by_r.real() * miss.imag() + by_r.imag() * miss.real()) / det;
        zo += Complex(dr, dx);
        if (std::hypot(dr, dx) < 1e-9 * std::abs(zo))
            return zo;
    }
    return unknown;
}

}  // namespace analysis
