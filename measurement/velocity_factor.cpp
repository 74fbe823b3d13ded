// Velocity factor: the wave's speed on the line over the speed of light.
#include "measurement/velocity_factor.h"

#include <cmath>

#include "console/console.h"
#include "measurement/physical_constants.h"

void MeasureVelocityFactor(LineRecord& line)
{
    Print("\n\n\n\n\nEnter the length of the line (in feet) to calculate VF:   ");
    GetNumber(line.Feet);

    // Metres (Feet / kFeetPerMetre) times 360 times f0 in Hz, over c times the
    // electrical length in degrees. 2 x 3.141592654 x 57.29577950560105 is
    // 360 exactly in double arithmetic, but the product is formed left to
    // right, each step rounded, and its last bit differs from
    // Feet x 360 x f0 x 1e6 for about half of all readings: the formula is
    // kept as written, for the bits the program has always printed.
    line.velf = line.Feet * 2 * 3.141592654 * line.f0 * 1000000 * 57.29577950560105 /
                (kSpeedOfLight * line.degrees * kFeetPerMetre);

    if (!std::isfinite(line.velf)) {
        line.velf = 0;
        Print("\n\n\n\n\nThe Velocity Factor cannot be calculated from this length.\n\n\n\n");
    } else {
        Print("\n\n\n\n\nThe Velocity Factor = %4.4f \n\n\n\n", line.velf);
    }
}
