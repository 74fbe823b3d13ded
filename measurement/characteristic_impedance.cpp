// Characteristic impedance from two bridge readings.
//
// Whatever the termination, the input impedances of a lossless line at two
// electrical lengths a quarter wavelength apart multiply to Zo squared, so Zo
// is the principal square root of Zf1 x Zf2.
#include "measurement/characteristic_impedance.h"

#include <cfloat>
#include <cmath>

#include "console/console.h"

namespace {

// Turns a reactance dial reading into ohms; the bridge's dial reads
// reactance times the frequency in MHz. Held within the double range, as an
// entered number is.
double CorrectedReactance(double dial_reading, double mhz)
{
    const double ohms = dial_reading / mhz;
    if (std::isinf(ohms))
        return std::signbit(ohms) ? -DBL_MAX : DBL_MAX;
    return ohms;
}

// Asks for the resistance at one bridge frequency.
void AskResistance(double mhz, const char* prompt, double& resistance)
{
    Print("At a frequency of %6.3f MHz, measure the input impedance of the cable.\n", mhz);
    Print("%s", prompt);
    GetNumber(resistance);
    ClrScreen();
}

// Asks for the reactance dial reading at one bridge frequency.
void AskDialReading(double mhz, const char* trailing_blanks, double& dial_reading)
{
    Print("Enter the Reactance Dial reading (uncorrected and with sign): \n");
    Print("\n\n\n\n\n(Note that the program will do the division by %6.3f Mhz)%s", mhz,
          trailing_blanks);
    GetNumber(dial_reading);
    ClrScreen();
}

}  // namespace

void MeasureCharacteristicImpedance(LineRecord& line)
{
    Print("Terminate the cable in its nominal impedance (pure resistance).\n");
    GetAck();
    Print("The following steps are best carried out with a professional R-F Bridge,\n");
    Print("such as the General Radio Model 1606.\n");
    GetAck();

    AskResistance(line.f1, "\n\n\n\n\n\nEnter the Resistance portion of the measurement in ohms:  ",
                  line.Rf1);
    AskDialReading(line.f1, "   ", line.Xf1raw);
    line.Xf1 = CorrectedReactance(line.Xf1raw, line.f1);

    AskResistance(line.f2,
                  "\n\n\n\n\nEnter the Resistance portion of the measurement in ohms:  ", line.Rf2);
    AskDialReading(line.f2, "    ", line.Xf2raw);
    line.Xf2 = CorrectedReactance(line.Xf2raw, line.f2);
    Print("\n\nZf1=%6.3f +j %6.3f     Zf2=%6.3f +j %6.3f    \n", line.Rf1, line.Xf1, line.Rf2,
          line.Xf2);

    line.R = line.Rf1 * line.Rf2 - line.Xf1 * line.Xf2;
    line.X = line.Rf1 * line.Xf2 + line.Xf1 * line.Rf2;
    line.Z = std::sqrt(line.R * line.R + line.X * line.X);

    // Principal square root in polar form: the half angle lies in
    // [-pi/2, pi/2], so Ro is never negative.
    const double theta = std::atan2(line.X, line.R);
    line.Ro = std::sqrt(line.Z) * std::cos(theta * 0.5);
    line.Xo = std::sqrt(line.Z) * std::sin(theta * 0.5);

    // A zero product has no angle, hence no Zo.
    if ((line.R == 0 && line.X == 0) || !std::isfinite(line.Ro) || !std::isfinite(line.Xo)) {
        line.Ro = 0;
        line.Xo = 0;
        Print("\n\nAt %6.3f MHz the Zo of the line cannot be calculated from these readings.\n",
              line.f0);
    } else {
        Print("\n\nAt %6.3f MHz the Zo of the line is %6.3f +j %6.3f\n", line.f0, line.Ro, line.Xo);
    }
    GetAck();
}
