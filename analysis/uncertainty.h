// How close each result of a measurement comes to the cable: the spread each
// reading carries into each result, from the resolution of the instrument
// it was read on and from where the resonances were placed, and the biases
// of the method itself, stated as corrections.
//
// Pure functions of the record and the resolutions: nothing is read,
// printed or stored.
#pragma once

#include <complex>
#include <vector>

#include "measurement/line_record.h"

namespace analysis {

// Where the user read a resonance on the analyzer.
enum class Placement {
    kXSignChange,      // the middle of the frequencies where X shows zero: sharp, and unbiased
    kBandMiddle,       // the middle of the band that shows the lowest R
    kFirstLowest,      // the first frequency that showed the lowest R (or |Z|)
    kImpedanceMiddle,  // the middle of the band that shows the lowest |Z|
    kParabolaVertex,   // the vertex of a parabola through R readings around its lowest
};

// The resolution of each reading, in its own units, and where each
// resonance was read.
struct Resolutions {
    double frequency_mhz = 0.001;  // the analyzer's frequency display step
    double r_display_ohm = 1;      // the analyzer's R (and X) display step
    Placement fn_placement = Placement::kXSignChange;
    Placement fnplus2_placement = Placement::kXSignChange;
    // The width of the band of lowest R the finder was given for fn and for
    // fn+2 (its two readings, the first steps on each side that showed R
    // above its lowest), MHz; 0 when the resonance was not read that way.
    double fn_band_mhz = 0;
    double fnplus2_band_mhz = 0;
    // How far the finder's answer for fn and for fn+2 may lie from where its
    // way places the resonance (95 %), when it was found from X on each side
    // of its sign change or as a parabola's vertex, MHz; 0 otherwise. It
    // takes the place of the display's error for that resonance.
    double fn_found_mhz = 0;
    double fnplus2_found_mhz = 0;
    // For a parabola's vertex, how far its readings reach from their mean
    // (the square root of their fourth moment over their second), MHz:
    // it tells how far the vertex leans above R's lowest.
    double fn_found_reach_mhz = 0;
    double fnplus2_found_reach_mhz = 0;
    double bridge_r_ohm = 0.1;  // the bridge's resistance reading
    double dial = 0.1;          // the bridge's reactance dial
    double tape_ft = 0.1;       // the tape measure
    // Answers typed from the analyzer's sweep files carry their own ± (95
    // %: the sweep's noise, its step, the interpolation), which takes the
    // place of their instrument's resolution; 0 for an answer typed by
    // hand. A resonance from a sweep is X's zero.
    struct FromSweep {
        double fn = 0, fnplus2 = 0;     // MHz
        double rf1 = 0, rf2 = 0;        // ohm
        double xf1raw = 0, xf2raw = 0;  // the dial's units
        double ri = 0;                  // ohm
    } from_sweep;
};

// Both resonances read the same way.
inline Resolutions ReadBoth(Resolutions resolutions, Placement placement)
{
    resolutions.fn_placement = resolutions.fnplus2_placement = placement;
    return resolutions;
}

// True when either resonance was read at the first lowest R: the velocity
// factor, the electrical length and everything cut by them are then off by
// an amount that swings with the display's step, and no correction holds.
inline bool EitherFirstLowest(const Resolutions& resolutions)
{
    return resolutions.fn_placement == Placement::kFirstLowest ||
           resolutions.fnplus2_placement == Placement::kFirstLowest;
}

// True when the corrections for where the resonances were read do not hold:
// either read at the first lowest R, or at R's lowest (a band's middle) with
// fn the first resonance, where R's lowest lies 8 % below X's zero and that
// offset is not known closely enough to correct by.
bool CorrectionsFail(const LineRecord& line, const Resolutions& resolutions);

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

// How far R's lowest sits below X = 0 near the k-th resonance, in MHz, for
// R's lowest read at mhz, worked out on a model of the line there (see
// uncertainty.cpp): about 0.075 of X's zero over k^2, more on a lossy line
// and at the first resonance.
double LowestROffset(const LineRecord& line, double mhz, int k);

// The same over a dielectric of loss tangent tan_delta.
double LowestROffset(const LineRecord& line, double mhz, int k, double tan_delta);

// The rule fitted to the model cables that LowestROffset falls back on
// where its model of the line cannot be worked out: c f / k^2, within
// 2.7 % of the model cables' offsets.
double LowestROffsetRule(const LineRecord& line, double mhz, int k);

// An error spread evenly over centre ± half with probability weight; a
// mixture of them is one error that may fall in any of its pieces.
struct Piece {
    double weight = 1;
    double centre = 0;
    double half = 0;
};
using Mixture = std::vector<Piece>;

// A mixture's error times by.
Mixture Scaled(const Mixture& mixture, double by);

// How the middle of a run of display steps errs from the middle of the band
// it stands for, run wide, the steps falling anywhere: with probability
// phi = frac(run / step) one more step falls inside and the error lies
// within phi step / 2, else within (1 - phi) step / 2 (also when no step
// falls inside and the two around it are typed). A run known only to
// run_doubt (a fraction of it) blurs phi; blurred over a whole step, the
// two become a triangle of half-width step / 2.
Mixture RunMiddleError(double run, double step, double run_doubt);

// How a resonance reading near mhz, read as placement says, lies from
// where it was meant to be read (the lowest R or |Z|, or X's zero): the
// display's error and the lean's, both moved by shift, in MHz. Not a
// number for the first lowest R.
struct ReadingError {
    Mixture display;  // from the frequency display's step
    Mixture lean;     // from how R's rise leans a band's middle, about its mean
    double shift = 0;
    // The lean is the band's own, worked out from the width the finder was
    // given: a bias of the way the resonance was read, like R's lowest
    // lying below X's zero, not an error of the readings (the corrected
    // figures take it out, with what its rule may leave in lean).
    bool lean_known = false;
};
ReadingError ResonanceError(const LineRecord& line, double mhz, Placement placement,
                            const Resolutions& resolutions);

// A skin-effect conductor's share of the line's impedance at one frequency,
// y = R / (2 omega L), from Zo there over a dielectric of loss tangent
// tan_delta: Zo^2 (1 - j tan_delta) = Zinf^2 (1 + 2y (1 - j)), so the
// dielectric's loss turns Zo's angle the other way from the conductor's.
// The phase velocity there is v_inf / (1 + y). Not a number unless the
// conductor's share is positive and small.
double SkinShare(double ro, double xo, double tan_delta);

// The other way: Zo where the conductor's share is y, from the line's
// lossless impedance zinf and the dielectric's loss tangent.
std::complex<double> SkinZo(double zinf, double y, double tan_delta);

// The loss tangent of a cable's dielectric, from its velocity factor: that
// of polyethylene in the share of the line's field that runs in it, all of
// it in solid polyethylene (VF 0.66), half in a foam of VF 0.85, a third in
// window line, a tenth on open wire. Nothing the user reads tells it.
double LossTangentFor(double velf);

// How far the loss tangent of a real cable's dielectric may stand from
// LossTangentFor's, as a share of it: polyethylenes run from 1 to 3e-4.
constexpr double kLossTangentDoubt = 0.5;

// How far from zero the share (0.95 for 95 %) of a sum of independent
// errors, each a mixture, all moved by shift, lies.
double CoveringWidth(const std::vector<Mixture>& errors, double shift, double share);

// The same for a sum of uniform errors of these half-widths.
double CoveringWidth(const std::vector<double>& half_widths, double shift, double share);

// The share of readings whose error a plus-or-minus covers.
constexpr double kCovered = 0.95;

// How far below X's zero, in MHz, the k-th resonance near mhz lies on
// average when read as placement says: R's lowest lies below it by
// LowestROffset, a band's middle above R's lowest (ResonanceError's
// shift), |Z|'s lowest a few kHz below X's zero.
double BelowXZero(const LineRecord& line, double mhz, int k, Placement placement,
                  const Resolutions& resolutions);

// How far BelowXZero may be off, in MHz: what the rule for R's lowest
// leaves of itself, 5 % of a band's lean typed by hand and 15 % of |Z|'s
// offset. Most of it errs alike at every resonance of one cable (the same
// model, fed the same readings), and so largely cancels on the spacing of
// two; a little is each resonance's own. Not a number for the first
// lowest R.
struct PlacementDoubt {
    double alike = 0;  // alike at every resonance
    double own = 0;    // this resonance's alone
};
PlacementDoubt BelowXZeroDoubt(const LineRecord& line, double mhz, int k, Placement placement,
                               const Resolutions& resolutions);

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
