// The cable seen in time: a sweep's S11 turned into the response a step
// and an impulse sent down the cable would see coming back, against the
// round-trip delay, with the far end's delay, what it is (open or
// shorted), and each reflection before it.
//
// Low-pass when the sweep's frequencies are harmonic (its first as far
// from zero as each from the next): the spectrum is made whole with its DC
// point and its mirror, so the response is real and a step up in impedance
// reads as a positive reflection. Band-pass otherwise: the response's
// magnitude only, its sign lost and its resolution half.
//
// Pure functions of the sweep: nothing is read, printed or stored.
#pragma once

#include <string>
#include <vector>

#include "analysis/sweep_resonances.h"
#include "analysis/touchstone.h"

namespace analysis {

// The user's choices for the transform, with their checks in one place
// (TimeSettingsProblem).
struct TimeSettings {
    // What the far end of the cable is, where the sweep part has told it:
    // it sets the low-pass response's DC point (S11 at zero frequency, -1
    // shorted and +1 open); otherwise the DC point is drawn from the first
    // two points.
    FarEnd far_end = FarEnd::kNotTold;
    // The Kaiser window's beta: 0 is no window (the finest resolution, the
    // highest side lobes), 6 the usual, 13 the lowest side lobes.
    double kaiser_beta = 6;
    // Reflections before the far end of at least this size (|rho|) are
    // listed.
    double threshold = 0.05;
    // The analyzer's noise on S11 (one sigma, each part), when known.
    double noise = 0;
};

// What is wrong with the settings, or "" when nothing is.
std::string TimeSettingsProblem(const TimeSettings& settings);

// One reflection: when it came back (round trip, from the near end), how
// sure that is (95 %: the noise, and what the cable's dispersion leaves in
// the delay), and how large it is: a reflection coefficient (signed in low-pass, a
// magnitude in band-pass), the impulse's height there, and before the end
// of a cable shorted or open the cable's loss to it and back taken out;
// and the impedance beyond it over that before it that a single step of
// that size means.
//
// With the cable's loss known (its far end shorted or open), the delay is
// the group delay weighed over the band by the window and the loss, and
// dispersion_s how far that lies beyond the delay at infinite frequency
// (0 otherwise).
struct Reflection {
    double delay_s = 0;
    double plus_minus_s = 0;
    double rho = 0;
    double impedance_ratio = 0;
    double dispersion_s = 0;
};

struct TimeResponse {
    bool low_pass = false;  // the grid was harmonic
    double bin_s = 0;       // the delay from one point of the responses to the next
    // The impulse response (low-pass: real; band-pass: its magnitude) and,
    // low-pass only, the step response: the reflection a step sent in sees
    // by each delay.
    std::vector<double> impulse;
    std::vector<double> step;
    // Round-trip delays: two reflections closer than resolution_s are not
    // told apart; one later than range_s folds back on earlier ones.
    double resolution_s = 0;
    double range_s = 0;
    Reflection end;    // the far end: the largest reflection
    int end_sign = 0;  // +1 open, -1 shorted, 0 not told (band-pass)
    // The far end told shorted or open: each fault's size has the cable's
    // loss to it and back taken out, and is larger than the impulse there.
    bool loss_taken_out = false;
    // The skin effect's loss there and back, as the sweep shows it
    // (nepers per root hertz): 0 when the cable's loss is not known.
    double skin_loss = 0;
    std::vector<Reflection> faults;  // before the end, as large as the threshold or larger
    std::string error;               // empty when the response could be worked out
};

// What a sweep from first_hz to last_hz in points points will show in
// time, said before it is run: low-pass when it is harmonic, the
// resolution and the range (round trip, seconds; one way, feet at velf).
struct TimePlan {
    bool low_pass = false;
    double resolution_s = 0;
    double range_s = 0;
    double resolution_feet = 0;
    double range_feet = 0;
};
TimePlan TimePlanOf(double first_hz, double last_hz, int points, double kaiser_beta, double velf);

// The time response of a sweep of the cable's near end.
TimeResponse TimeResponseOf(const Sweep& sweep, const TimeSettings& settings);

// True when the sweep's frequencies are harmonic: the first as far from
// zero as each from the next, within a part in a million of the step or
// half a hertz (a file in whole hertz), whichever is more.
bool HarmonicGrid(const Sweep& sweep);

// True when they are evenly spaced, within a thousandth of the step or
// half a hertz, as the time view needs.
bool EvenlySpaced(const Sweep& sweep);

// The far end's group delay (round trip) taken evenly over from_hz to
// to_hz, as the cable's counted resonances take it: the delay at infinite
// frequency and the skin effect's, which grows as the frequency falls.
// With its ± (95 %). Without the cable's loss known, the far end's delay
// and ± as they are.
struct BandDelay {
    double delay_s = 0;
    double plus_minus_s = 0;
};
BandDelay GroupDelayOver(const TimeResponse& time, double from_hz, double to_hz);

// A reflection's one-way distance from the near end, in feet: with the
// cable's length typed (feet > 0), that length times the ratio of its
// delay to the far end's, needing no velocity factor; else the delay
// times c times velf, halved. Its ± (95 %) beside it, from the delays' ±
// and velf_plus_minus.
struct Distance {
    double feet = 0;
    double plus_minus_feet = 0;
};
Distance DistanceOf(const Reflection& reflection, const Reflection& end, double feet, double velf,
                    double velf_plus_minus);

}  // namespace analysis
