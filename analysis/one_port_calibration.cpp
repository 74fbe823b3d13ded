// The three error terms from the three standards, solved in closed form.
// Written as measured = e00 + G measured e11 + G (e10e01 - e00 e11), the
// model is linear in e00, e11 and their difference term; the load gives
// e00 at once, and the short and the open, G = -1 and +1, the other two.
#include "analysis/one_port_calibration.h"

#include <cmath>

namespace analysis {

namespace {

using Complex = std::complex<double>;

bool Finite(Complex z)
{
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

}  // namespace

std::optional<PortErrors> ErrorsOf(Complex short_measured, Complex open_measured,
                                   Complex load_measured)
{
    const Complex apart = open_measured - short_measured;
    if (!Finite(apart) || !Finite(load_measured) || std::abs(apart) == 0)
        return std::nullopt;
    PortErrors errors;
    errors.directivity = load_measured;
    errors.source_match = (open_measured + short_measured - 2.0 * load_measured) / apart;
    // The open's equation gives e10e01 - e00 e11; the tracking adds e00 e11 back.
    const Complex difference = open_measured - load_measured - open_measured * errors.source_match;
    errors.tracking = difference + errors.directivity * errors.source_match;
    if (!Finite(errors.source_match) || !Finite(errors.tracking) || std::abs(errors.tracking) == 0)
        return std::nullopt;
    return errors;
}

std::optional<Complex> Corrected(const PortErrors& errors, Complex measured)
{
    // G = (measured - e00) / (measured e11 + e10e01 - e00 e11)
    const Complex below =
        measured * errors.source_match + errors.tracking - errors.directivity * errors.source_match;
    const Complex reflection = (measured - errors.directivity) / below;
    if (!Finite(reflection) || std::abs(below) == 0)
        return std::nullopt;
    return reflection;
}

}  // namespace analysis
