// Where each way of reading a resonance puts it, and how sure that is: X's
// zero, a band's middle typed by hand or found from its edges, the first
// lowest R, |Z|'s lowest, a parabola's vertex; how the reading errs from
// where its way aims, and how far that aim lies below X's zero.
//
// Pure functions of the record and the resolutions: nothing is read,
// printed or stored.
#pragma once

#include "analysis/error_mixtures.h"
#include "analysis/resolutions.h"
#include "measurement/line_record.h"

namespace analysis {

// How a resonance reading lies from where it was meant to be read (the
// lowest R or |Z|, or X's zero): the display's error and the lean's, both
// moved by shift, in MHz. Not a number for the first lowest R.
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

// One resonance as it was read, gathered once from the record and the
// resolutions: where it was typed and by what way, what the finder or a
// sweep said of it, and how the reading errs that follows from them.
struct ResonanceReading {
    double mhz = 0;  // as typed
    Placement placement = Placement::kXSignChange;
    double sweep_mhz = 0;  // the sweep's ±, when typed from one; else 0
    // The finder's band of lowest R (its two readings' span), when it was
    // given the band's edges; else 0.
    double band_mhz = 0;
    // The finder's own ±, when it found the resonance from X or as a
    // parabola's vertex, and the parabola's readings' reach; else 0.
    double found_mhz = 0;
    double found_reach_mhz = 0;
    ReadingError error;
};

// fn as it was read (upper false), or fn+2.
ResonanceReading ReadResonance(const LineRecord& line, const Resolutions& resolutions, bool upper);

// A resonance read near mhz as placement says, on the displays alone (no
// finder, no sweep): for asking of a frequency other than fn and fn+2.
ResonanceReading ReadingAt(const LineRecord& line, double mhz, Placement placement,
                           const Resolutions& resolutions);

// True when the corrections for where the resonances were read do not hold:
// either read at the first lowest R, or at R's lowest (a band's middle) with
// fn the first resonance, where R's lowest lies 8 % below X's zero and that
// offset is not known closely enough to correct by.
bool CorrectionsFail(const LineRecord& line, const Resolutions& resolutions);

// How far below X's zero, in MHz, the reading lies on average, taken as the
// k-th resonance: R's lowest lies below it by LowestROffset, a band's
// middle above R's lowest (its error's shift), |Z|'s lowest a few kHz
// below X's zero.
double BelowXZero(const LineRecord& line, const ResonanceReading& reading, int k);

// How far BelowXZero may be off, in MHz: what the rule for R's lowest
// leaves of itself, what the rule for a band's lean typed by hand leaves,
// and what the rule for |Z|'s offset leaves. Most of it errs alike at
// every resonance of one cable (the same model, fed the same readings),
// and so largely cancels on the spacing of two; a little is each
// resonance's own. Not a number for the first lowest R.
struct PlacementDoubt {
    double alike = 0;  // alike at every resonance
    double own = 0;    // this resonance's alone
};
PlacementDoubt BelowXZeroDoubt(const LineRecord& line, const ResonanceReading& reading, int k,
                               const Resolutions& resolutions);

}  // namespace analysis
