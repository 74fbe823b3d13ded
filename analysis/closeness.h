// How close each result of a measurement comes to the cable: the spread each
// reading carries into each result, from the resolution of the instrument
// it was read on and from where the resonances were placed, and the biases
// of the method itself, stated as corrections.
//
// Pure functions of the record and the resolutions: nothing is read,
// printed or stored.
#pragma once

#include "analysis/resolutions.h"
#include "measurement/line_record.h"

namespace analysis {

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
    kSweep,               // the sweep files the answers were typed from
};
constexpr int kLimitCount = static_cast<int>(Limit::kSweep) + 1;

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
    double loss_bias = 0;       // of the loss: the low-loss formula (the corrected
                                // loss also takes Ro where Ri was read)
    // The corrected figures: the phase velocity factor and electrical
    // length, which stubs and phasing lines are cut by, and the loss with
    // the low-loss formula's bias taken out.
    double phase_velf = 0;
    double phase_degrees = 0;
    double loss_corrected = 0;
    // How far each corrected figure may lie from the cable's own: the
    // readings' spread and what the corrections leave.
    double phase_velf_plus_minus = 0;
    double phase_degrees_plus_minus = 0;
    double loss_corrected_plus_minus = 0;
    // Zo with the bridge method's own leavings taken out (see
    // zo_correction.h), and how far its Xo may lie from the cable's.
    double Ro_corrected = 0;
    double Xo_corrected = 0;
    double Xo_corrected_plus_minus = 0;
    // The dispersion's a in v(f) = v_inf / (1 + a / sqrt(f)), f in MHz,
    // from the corrected Zo's angle (see phase_velocity.h).
    double dispersion_a = 0;
};

// The change of output per unit change of input, at the record's readings:
// the program's own arithmetic, differentiated.
double Partial(const LineRecord& line, Input input, Output output);

// The spreads and corrections for a whole record.
Closeness EstimateCloseness(const LineRecord& line, const Resolutions& resolutions);

// The user's words for what limits a spread.
const char* LimitName(Limit limit);

}  // namespace analysis
