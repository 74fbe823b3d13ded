// The physical constants built into the program, and π. Every velocity factor
// and every test frequency it prints depends on their exact bits, so they
// are named once here and used in the order the formulas write them.
#pragma once

// The speed of light as the program has always used it, in m/s: a rounded
// figure 3,542 m/s above the defined 299792458. It is kept so that a cable
// measured today prints what it printed before; the difference is 12 parts
// per million, far below what the instruments resolve.
constexpr double kSpeedOfLight = 299796000;

// Feet in a metre: 3.2808333, the US survey foot (1200/3937 m) to eight
// figures, in which American cable lengths were long given; the
// international foot would be 3.28084.
constexpr double kFeetPerMetre = 3.2808333;

// π, to the digits a double holds.
constexpr double kPi = 3.14159265358979323846;
