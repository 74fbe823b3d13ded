// Lengths to cut a line to.
//
// A line's electrical length is set by the phase velocity, the speed of a
// single frequency along it: a physical length L is L f / (VF c)
// wavelengths at f. The speed of light and the feet per metre are the
// program's own, so that a length worked out from the program's velocity
// factor gives back the electrical length that was measured.
#include "analysis/cut_lengths.h"

#include <cmath>

#include "measurement/physical_constants.h"

namespace analysis {

double WavelengthsOf(CutKind kind, double count)
{
    switch (kind) {
        case CutKind::kQuarterWave:
            return 0.25;
        case CutKind::kHalfWave:
            return 0.5;
        case CutKind::kQuarterWaves:
            return count / 4;
        case CutKind::kDegrees:
            return count / 360;
        case CutKind::kWavelengths:
            return count;
    }
    return 0;
}

Cut WorkOutCut(double phase_velf, double mhz, CutKind kind, double count, double margin,
               double measured_feet)
{
    Cut cut;
    cut.wavelengths = WavelengthsOf(kind, count);
    const double wavelength = phase_velf * kSpeedOfLight / (mhz * 1e6);  // on the line, m
    cut.metres = cut.wavelengths * wavelength;
    cut.cut_first_metres = cut.metres * (1 + margin);
    const double measured_metres = measured_feet / kFeetPerMetre;
    if (measured_metres > 0) {
        cut.now_mhz = cut.wavelengths * phase_velf * kSpeedOfLight / measured_metres / 1e6;
        cut.remove_metres = measured_metres - cut.metres;
    }
    // The frequency goes as one over the length: taking off dL raises it by
    // f dL / L.
    cut.mhz_per_inch = mhz * (1 / (12 * kFeetPerMetre)) / cut.metres;
    cut.mhz_per_cm = mhz * 0.01 / cut.metres;
    return cut;
}

FeetAndInches ToFeetAndInches(double metres)
{
    const double eighths = std::round(std::fabs(metres) * kFeetPerMetre * 12 * 8);
    FeetAndInches length;
    if (!std::isfinite(eighths) || eighths > 1e15)
        return length;
    const long total = static_cast<long>(eighths);
    constexpr long kEighthsPerFoot = 96;
    length.feet = total / kEighthsPerFoot;
    length.inches = total / 8 % 12;
    length.eighths = total % 8;
    return length;
}

}  // namespace analysis
