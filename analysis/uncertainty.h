// How close each result of a measurement comes to the cable: the spread each
// reading carries into each result, from the resolution of the instrument
// it was read on and from where the resonances were placed, and the biases
// of the method itself, stated as corrections.
//
// Pure functions of the record and the resolutions: nothing is read,
// printed or stored.
#pragma once

#include "measurement/line_record.h"

namespace analysis {

// Where the user read fn and fn+2 on the analyzer.
enum class Placement {
    kXSignChange,  // where X changes sign: sharp, and unbiased
    kBandMiddle,   // the middle of the band that shows the lowest R
    kFirstLowest,  // the first frequency that showed the lowest R
};

// The resolution of each reading, in its own units.
struct Resolutions {
    double frequency_mhz = 0.001;  // the analyzer's frequency display step
    double r_display_ohm = 1;      // the analyzer's R (and X) display step
    Placement placement = Placement::kXSignChange;
    double bridge_r_ohm = 0.1;  // the bridge's resistance reading
    double dial = 0.1;          // the bridge's reactance dial
    double tape_ft = 0.1;       // the tape measure
};

// The readings a result can depend on.
enum class Input { kFn, kFnplus2, kRf1, kXf1raw, kRf2, kXf2raw, kFeet, kRi };

// The results the program prints, and the loss.
enum class Output { kN, kFlambda, kLength, kDegrees, kRo, kXo, kVelf, kLoss };

// What sets a spread: the instrument reading whose resolution moves the
// result most.
enum class Limit {
    kNone,
    kFrequencyDisplay,    // the analyzer's frequency display, at fn and fn+2
    kResonancePlacement,  // where fn and fn+2 were placed (X or R display)
    kBridgeResistance,    // the bridge's R at f1 and f2
    kBridgeDial,          // the bridge's dial at f1 and f2
    kTape,                // the length in feet
    kRiReading,           // the analyzer's R display at the loss frequency
};
constexpr int kLimitCount = static_cast<int>(Limit::kRiReading) + 1;

// A result's spread: the value lies within plus_minus of what the readings
// would give read exactly (not a number when it cannot be told).
struct Spread {
    double plus_minus = 0;
    Limit limited_by = Limit::kNone;
};

// Everything the page shows beside the program's results.
struct Closeness {
    Spread n, flambda, length, degrees, Ro, Xo, velf, loss;
    // Biases of the method, as fractions of the value shown (positive: the
    // value shown is high by that much).
    double placement_bias = 0;  // of the velocity factor, from where the
                                // resonances were read
    double group_bias = 0;      // of the velocity factor: group over phase
    double loss_bias = 0;       // of the loss: the low-loss formula
    // The corrected figures: the phase velocity factor and electrical
    // length, which stubs and phasing lines are cut by, and the loss with
    // the low-loss formula's bias taken out.
    double phase_velf = 0;
    double phase_degrees = 0;
    double loss_corrected = 0;
};

// How far R's lowest sits below X = 0 near the k-th resonance, as a
// fraction of the frequency, times k^2.
constexpr double kLowestROffset = 0.076;

// How far one resonance reading near mhz may lie from where it was meant to
// be read: where it was placed, and the frequency display's step.
double ResonanceReadingSpread(const LineRecord& line, double mhz, const Resolutions& resolutions);

// The change of output per unit change of input, at the record's readings:
// the program's own arithmetic, differentiated.
double Partial(const LineRecord& line, Input input, Output output);

// The lowest R of the shorted line near mhz, in ohms, as the record tells
// it: from Ri when the loss was measured, else from Zo's reactance (the
// conductor's loss sets both). Not a number when neither tells.
double ResonanceResistance(const LineRecord& line, double mhz);

// Half the width, in MHz, of the band around the resonance near mhz over
// which R shows its lowest on a display of step_ohm.
double FlatBandHalfWidth(const LineRecord& line, double mhz, double step_ohm);

// Which resonance fn is: 1 for the first (the line a half wave long).
int ResonanceNumber(const LineRecord& line);

// The spreads and corrections for a whole record.
Closeness EstimateCloseness(const LineRecord& line, const Resolutions& resolutions);

// The user's words for what limits a spread.
const char* LimitName(Limit limit);

}  // namespace analysis
