// Where a resonance lies, from what the analyzer showed around it: the
// frequency to type at the fn or fn+2 prompt, with how far it can be off.
#pragma once

#include <cstddef>

namespace analysis {

// The ways the finder takes readings: the edges of the band of lowest R,
// X on each side of its sign change, or three or more R readings.
enum class FinderWay { kBandMiddle, kXCrossing, kParabola };
constexpr int kFinderWayCount = static_cast<int>(FinderWay::kParabola) + 1;

// Why a reading of a resonance was refused.
enum class FinderRefusal {
    kNone,
    kBandReversed,   // the band's upper edge is not above its lower one
    kSameSign,       // the two X readings do not lie on both sides of zero
    kSameFrequency,  // the two X readings were taken at one frequency
    kTooFewPoints,   // fewer than three readings at different frequencies
    kNotAMinimum,    // R does not curve upward through the readings
    kNotBracketed,   // the lowest R lies outside the readings
};
constexpr int kFinderRefusalCount = static_cast<int>(FinderRefusal::kNotBracketed) + 1;

struct Resonance {
    double mhz = 0;         // the frequency to type
    double plus_minus = 0;  // how far it can lie from where the way places the
                            // resonance (95 % of readings), MHz
    FinderRefusal refusal = FinderRefusal::kNone;
    // For a parabola, how far its readings reach from their mean, MHz (the
    // square root of their fourth moment over their second).
    double reach = 0;
};

// The middle of the band over which R showed its lowest: low and high are
// the frequencies on each side where R first rose one display step above
// it, the first steps outside the band. The middle errs from the band's own
// middle within half a frequency step (95 % within 0.39 of a step); how far
// that middle lies above R's lowest, and R's lowest below X's zero, the
// results take out once both resonances are read.
Resonance FindBandMiddle(double low, double high, double frequency_step);

// Where X changes sign, by linear interpolation between a reading on each
// side of zero; each X to half an X display step, each frequency to half a
// frequency step.
Resonance FindXCrossing(double f1, double x1, double f2, double x2, double x_step,
                        double frequency_step);

// The vertex of the least-squares parabola through three or more (f, R)
// readings; refused when R does not curve upward or the vertex lies beyond
// the readings. Each R to half an R display step.
Resonance FindParabolaVertex(const double* mhz, const double* ohms, std::size_t count,
                             double r_step, double frequency_step);

// The user's words for a refusal.
const char* FinderRefusalText(FinderRefusal refusal);

}  // namespace analysis
