// Electrical length from short-circuit resonances.
//
// A shorted line is resonant (X rises through zero, R near its lowest) close
// to every frequency at which it is a whole number of half wavelengths
// long, so the two resonances fn and fn+2 around f0 are one half wavelength
// (two quarter wavelengths) apart, and their spacing alone gives the
// frequency at which the line is one wavelength long.
#include "measurement/electrical_length.h"

#include <cmath>

#include "console/console.h"

namespace {

// Asks for the three frequencies, with the short-circuit set-up between.
void AskFrequencies(LineRecord& line)
{
    Print("\n\n\nEnter the nominal frequency of interest for the cable (in MHz): ");
    GetNumber(line.f0);
    ClrScreen();

    Print("The following steps are best carried out with an SWR Analyzer,\n");
    Print("such as the MFJ-259\n");
    Print("\n\nTerminate the cable in a short circuit.\n");
    GetAck();

    Print("Measure the first frequency below the nominal frequency of interest \n");
    Print("at which the cable presents a minimum R.\n");
    Print("\n\n\n\n\nEnter that frequency, fn (in MHz):  ");
    GetNumber(line.fn);
    ClrScreen();

    Print("\n\n\n\n\nMeasure the next higher frequency above the frequency \n");
    Print("of interest at which the cable presents a minimum R.\n");
    Print("\n\n\n\nEnter that frequency, fn+2 (in MHz):  ");
    GetNumber(line.fnplus2);
    ClrScreen();
}

}  // namespace

ResonanceVerdict MeasureElectricalLength(LineRecord& line)
{
    AskFrequencies(line);

    if (!(line.fn < line.f0 && line.f0 < line.fnplus2))
        return ResonanceVerdict::kNotStraddled;
    if (!(line.fn > 0))
        return ResonanceVerdict::kFnNotPositive;

    const double n = (2 * line.fn) / (line.fnplus2 - line.fn);
    const double flambda = (4 * line.fn) / n;
    const double length = line.f0 / flambda;
    const double degrees = length * 360;
    const double f1 = line.f0 - flambda / 8;
    const double f2 = flambda / 4 + f1;
    // The first R minimum lies at a half wavelength, so real readings put
    // f1 above zero; anything else would send the user to measure at zero
    // or a negative frequency.
    if (!(f1 > 0) || !std::isfinite(f1) || !std::isfinite(n) || !std::isfinite(flambda) ||
        !std::isfinite(length) || !std::isfinite(degrees) || !std::isfinite(f2))
        return ResonanceVerdict::kTooFarApart;

    line.n = n;
    line.flambda = flambda;
    line.length = length;
    line.degrees = degrees;
    line.f1 = f1;
    line.f2 = f2;

    Print("\n\n\nThe entries appear to be valid.\n");
    GetAck();
    Print("\n\n\nThe line is approximately %6.3f quarter wavelengths at %6.3f MHz\n", line.n,
          line.fn);
    Print("\nThis cable is one wavelength long at %6.3f MHz.\n", line.flambda);
    Print("\nThis cable is %6.3f wavelengths ( %6.3f degrees) long at %6.3f MHz.\n", line.length,
          line.degrees, line.f0);
    GetAck();
    return ResonanceVerdict::kAccepted;
}
