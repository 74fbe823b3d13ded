// What the page knows of how each reading was taken: the resolution of
// each instrument, where each resonance was placed and by what way, and
// the ± of answers typed from sweeps.
#pragma once

namespace analysis {

// Where the user read a resonance on the analyzer.
enum class Placement {
    kXSignChange,      // the middle of the frequencies where X shows zero: sharp, and unbiased
    kBandMiddle,       // the middle of the band that shows the lowest R
    kFirstLowest,      // the first frequency that showed the lowest R (or |Z|)
    kImpedanceMiddle,  // the middle of the band that shows the lowest |Z|
    kParabolaVertex,   // the vertex of a parabola through R readings around its lowest
};
constexpr int kPlacementCount = static_cast<int>(Placement::kParabolaVertex) + 1;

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

}  // namespace analysis
