// The phase velocity factor, which stubs and phasing lines are cut by: from
// the count of resonances, and at any frequency from the dispersion of a
// skin-effect line fitted to what was measured.
//
// Pure functions of the record and the resolutions: nothing is read,
// printed or stored.
#pragma once

#include "analysis/closeness.h"
#include "measurement/line_record.h"

namespace analysis {

// Whether the count of half waves at fn can be trusted, and if not, why.
enum class CountDoubt {
    kSure,           // n lies within a quarter of an even number 2k, to better than ±0.5
    kNotNearEven,    // n lies farther from an even number than its ± allows: the readings
                     // do not fit a shorted line's resonances
    kSpreadTooWide,  // n's ± reaches 0.5: the count could be one off
    kPlacement,      // fn and fn+2 were read at the first lowest R: no count from them
    kUnknown,        // the electrical length is not measured yet
};
constexpr int kCountDoubtCount = static_cast<int>(CountDoubt::kUnknown) + 1;

// The phase velocity factor from the count: fn is k half waves long, so the
// velocity factor there is 2 L fn / (k c), and at fn+2 (k + 1 half waves)
// likewise. A frequency error moves it by 1/k of what it moves the spacing.
struct CountVelocity {
    CountDoubt doubt = CountDoubt::kUnknown;
    int half_waves = 0;     // k, the nearest whole number to n / 2
    double at_fn = 0;       // the phase velocity factor at fn
    double at_fnplus2 = 0;  // and at fn+2
    // Where at_fn belongs: fn moved to X's zero, where the count holds.
    double fn_at_x_zero = 0;
    double plus_minus = 0;          // of at_fn, from the tape and where fn was read
    double plus_minus_fnplus2 = 0;  // of at_fnplus2, from the tape and fn+2
};

// close is EstimateCloseness(line, resolutions).
CountVelocity VelocityFromCount(const LineRecord& line, const Resolutions& resolutions,
                                const Closeness& close);

// A skin-effect line's phase velocity rises with frequency as
// v(f) = v_inf / (1 + a / sqrt(f)) (its group velocity as
// v_inf / (1 + a / (2 sqrt(f)))); a / sqrt(f) is -Xo / Ro at the same
// frequency.
struct Dispersion {
    bool known = false;
    double v_infinite = 0;    // the velocity factor the line tends to at high frequency
    double a = 0;             // per square root of a MHz
    bool from_count = false;  // the level set by the count, not by Zo
};

// The dispersion fitted to the record: its slope from the corrected Zo's
// angle at f0, its level from the count when it is sure, else from the
// program's velocity factor made the phase one (the bias of where fn and
// fn+2 were read taken out). Not known without Zo, or where no correction
// holds (see CorrectionsFail). close and count are the record's.
Dispersion FitDispersion(const LineRecord& line, const Resolutions& resolutions,
                         const Closeness& close, const CountVelocity& count);

// The phase velocity factor at mhz.
double PhaseVelocityAt(const Dispersion& dispersion, double mhz);

// What a stub or a phasing line cut for one frequency is cut by: the
// measurement's phase velocity factor there, and how far it may lie from
// the cable's.
struct CutVelocity {
    bool known = false;
    double velf = 0;
    double plus_minus = 0;
    double moved = 0;  // from the value at f0, as a fraction of it (0 at f0)
};

// The velocity factor to cut by at mhz: the count's when it is sure, else
// the spacing's phase velocity factor, carried to mhz by the dispersion
// fitted to them (fit), each with its own ±, a share of the move from f0
// added for the dispersion's model. Without a fit, the value at f0 as it
// is. Not known where the readings give none: no correction holds, or n
// says they do not fit a shorted line's resonances.
CutVelocity CutVelocityAt(const LineRecord& line, const Resolutions& resolutions,
                          const Closeness& close, const CountVelocity& count, const Dispersion& fit,
                          double mhz);

// The user's words for why a count is not given.
const char* CountDoubtText(CountDoubt doubt);

}  // namespace analysis
