// Lengths to cut a line to for a stub, a phasing line or a matching section,
// by the phase velocity factor, and how to trim a measured cable to a new
// resonance.
#pragma once

namespace analysis {

// The electrical length wanted.
enum class CutKind {
    kQuarterWave,   // a quarter-wave stub
    kHalfWave,      // a half-wave line
    kQuarterWaves,  // count quarter waves
    kDegrees,       // a phasing line of count degrees
    kWavelengths,   // count wavelengths
};
constexpr int kCutKindCount = static_cast<int>(CutKind::kWavelengths) + 1;

// A length as a tape shows it, rounded to the nearest eighth of an inch.
struct FeetAndInches {
    long feet = 0;
    long inches = 0;
    long eighths = 0;
};

struct Cut {
    double wavelengths = 0;       // the electrical length wanted
    double metres = 0;            // the physical length that gives it
    double cut_first_metres = 0;  // cut this first: long by the margin
    // The measured cable, as it is: the frequency at which it is that
    // electrical length now, how much to take off to bring that frequency
    // to the one wanted (negative: it is that much short), and how far the
    // frequency rises for each inch and each centimetre taken off at the
    // final length.
    double now_mhz = 0;
    double remove_metres = 0;
    double mhz_per_inch = 0;
    double mhz_per_cm = 0;
};

// How many wavelengths a kind of line is; count is the number of quarter
// waves, the degrees or the wavelengths it asks for.
double WavelengthsOf(CutKind kind, double count);

// The cut for a line of phase velocity factor phase_velf at mhz; margin is
// a fraction (0.02 for 2 %); measured_feet is the measured cable's length
// (0 when there is none).
Cut WorkOutCut(double phase_velf, double mhz, CutKind kind, double count, double margin,
               double measured_feet);

// Metres as feet and inches to the nearest eighth of an inch.
FeetAndInches ToFeetAndInches(double metres);

}  // namespace analysis
