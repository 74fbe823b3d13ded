// One measurement run from the title screen to the attenuation result.
#pragma once

// Runs the dialogue on the open console and returns the exit status: 0 when
// the loss was printed and input never ran out, or on Q at the menu; 1 at
// every other end.
int RunMeasurement();
