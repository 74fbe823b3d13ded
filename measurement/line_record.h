// The one record of a measurement run: every quantity entered or computed,
// in double precision, plus the answer to the attenuation menu.
#pragma once

#include <cstdint>

#include "console/console.h"

struct LineRecord {
    // Electrical length (frequencies in MHz).
    double f0 = 0;       // nominal frequency of interest
    double fn = 0;       // R minimum of the shorted line below f0
    double fnplus2 = 0;  // next R minimum above f0
    double n = 0;        // length in quarter wavelengths at fn
    double flambda = 0;  // frequency at which the line is one wavelength long
    double length = 0;   // length in wavelengths at f0
    double degrees = 0;  // electrical length in degrees at f0
    double f1 = 0;       // bridge frequencies, flambda/8 below and above f0
    double f2 = 0;

    // Characteristic impedance (ohms).
    double Rf1 = 0;
    double Xf1raw = 0;  // reactance dial readings, signed and uncorrected
    double Xf1 = 0;     // dial reading divided by the frequency in MHz
    double Rf2 = 0;
    double Xf2raw = 0;
    double Xf2 = 0;
    double R = 0;  // product Zf1 x Zf2
    double X = 0;
    double Z = 0;   // its magnitude
    double Ro = 0;  // Zo = Ro + j Xo
    double Xo = 0;

    // Velocity factor.
    double Feet = 0;  // physical length in feet
    double velf = 0;

    // Attenuation.
    double waves = 0;  // chosen number of half wavelengths
    double floss = 0;  // frequency the loss is measured and reported at
    double Ri = 0;     // R of the shorted line there
    std::int16_t icase = 0;
    std::int16_t i = 0;
    LineBuffer input_string = "";
};
