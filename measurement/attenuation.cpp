// Attenuation test.
//
// A shorted line k half wavelengths long presents Zin = Zo tanh(alpha l),
// nearly the pure resistance Ro alpha l for a low-loss line; so alpha in
// nepers is R / (Ro l), and kNepersPerDecibel nepers make one decibel.
#include "measurement/attenuation.h"

#include <cmath>

#include "console/console.h"
#include "measurement/physical_constants.h"

namespace {

// Frequency in MHz at which the line is k half wavelengths long.
double HalfWaveFrequency(const LineRecord& line, double k)
{
    return line.velf * kSpeedOfLight * k * kFeetPerMetre / (2000000 * line.Feet);
}

// True when the person was shown a Zo and a velocity factor that are not
// zero, every frequency the menu can name comes out finite, and the loss has
// a nonzero divisor. A Zo below 0.0005 ohm printed as 0.000, and a velocity
// factor below 0.00005 as 0.0000: the loss would divide by what the screen
// called zero.
bool CanCalculate(const LineRecord& line)
{
    if (line.Feet == 0 || std::fabs(line.velf) < 0.00005 || line.Ro < 0.0005)
        return false;
    for (int k = 1; k <= 9; ++k)
        if (!std::isfinite(HalfWaveFrequency(line, k)))
            return false;
    return true;
}

// Prints the introduction shared by the menu and the refusal.
void PrintIntroduction()
{
    Print("This test will determine the Attenuation Loss in dB per 100 ft.\n\n\n");
}

// Prints the menu of the first five half-wavelength frequencies and reads
// the answer into the record.
void AskChoice(LineRecord& line)
{
    PrintIntroduction();
    Print("The test must be made with a short circuited length of the coax\n");
    Print("that is an integer number of half wavelengths. Pick the number\n");
    Print("at which you will make the measurement, as follows:\n\n\n");
    Print("Enter 1 for  one    half wavelength  (Frequency =   %6.3f MHz)\n",
          HalfWaveFrequency(line, 1));
    Print("Enter 2 for  two    half wavelengths (Frequency =   %6.3f MHz)\n",
          HalfWaveFrequency(line, 2));
    Print("Enter 3 for  three  half wavelengths (Frequency =   %6.3f MHz)\n",
          HalfWaveFrequency(line, 3));
    Print("Enter 4 for  four   half wavelengths (Frequency =   %6.3f MHz)\n",
          HalfWaveFrequency(line, 4));
    Print("Enter 5 for  five   half wavelengths (Frequency =   %6.3f MHz), etc.\n",
          HalfWaveFrequency(line, 5));
    Print("\n\n\n\n\nEnter a number 1 through 9 or enter Q to Quit    ");
    GetLine(line.input_string);
}

}  // namespace

int MeasureAttenuation(LineRecord& line)
{
    line.icase = 0;
    if (!CanCalculate(line)) {
        PrintIntroduction();
        Print(
            "The Attenuation cannot be calculated without the line's Zo, length and velocity "
            "factor.\n");
        return 1;
    }

    // Only the first non-blank character counts; tabs are not blanks here.
    for (;;) {
        AskChoice(line);
        line.i = 0;
        while (line.input_string[line.i] == ' ')
            ++line.i;
        const char choice = line.input_string[line.i];
        if (choice == 'q' || choice == 'Q')
            return 0;
        if (choice >= '1' && choice <= '9') {
            line.icase = static_cast<std::int16_t>(choice - '0');
            line.waves = line.icase;
            break;
        }
        if (InputRanOut())
            return 1;
        ClrScreen();
    }
    ClrScreen();

    line.floss = HalfWaveFrequency(line, line.waves);
    Print("At frequency = %6.3f MHz, measure the RF resistance with cable shorted.\n", line.floss);
    Print("If measured X is > 0 then DECREASE frequency slightly\n");
    Print("Or if measured X is < 0 then INCREASE frequency slightly\n");
    Print("\n\n\n\n\nEnter the measured R in ohms   ");
    GetNumber(line.Ri);
    ClrScreen();

    const double loss = LossDbPer100Ft(line);
    if (!std::isfinite(loss)) {
        Print("\n\n\n\n\nThe Attenuation at %6.3f MHz cannot be calculated from this reading. \n",
              line.floss);
        return 1;
    }
    Print("\n\n\n\n\nThe Attenuation at %6.3f MHz is %6.3f dB per 100 ft. \n", line.floss, loss);
    return InputRanOut() ? 1 : 0;
}
