// The driver: title, electrical length, and on accepted entries Zo, velocity
// factor and attenuation. Rejected entries start a fresh pass.
#include "measurement/measurement_run.h"

#include "console/console.h"
#include "measurement/attenuation.h"
#include "measurement/characteristic_impedance.h"
#include "measurement/electrical_length.h"
#include "measurement/line_record.h"
#include "measurement/velocity_factor.h"

namespace {

// Clears the screen and prints the title over a rule.
void PrintTitle()
{
    ClrScreen();
    Print("* Quorl's Program to Measure and Calculate the Zo of a Line - Ver 1.1 *\n");
    Print("---------------------------------------------------------------------------\n");
}

// Says why the resonance entries were turned down.
void PrintRejection(ResonanceVerdict verdict)
{
    if (verdict == ResonanceVerdict::kFnNotPositive) {
        Print("\n\n\nThe entries are in error. The frequency fn must be above zero.\n");
        return;
    }
    Print("\n\n\nThe entries are in error. The two frequencies where R is minimum \n");
    if (verdict == ResonanceVerdict::kNotStraddled)
        Print("should straddle the frequency of interest.\n");
    else
        Print("are too far apart for the frequency of interest.\n");
}

}  // namespace

int RunMeasurement(LineRecord& line)
{
    for (;;) {
        line = LineRecord{};
        PrintTitle();
        const ResonanceVerdict verdict = MeasureElectricalLength(line);
        if (verdict == ResonanceVerdict::kAccepted) {
            MeasureCharacteristicImpedance(line);
            MeasureVelocityFactor(line);
            GetAck();
            return MeasureAttenuation(line);
        }
        PrintRejection(verdict);
        GetAck();
        if (InputRanOut())
            return 1;
    }
}
