// A sweep as a vector network analyzer saves it: a Touchstone file (.s1p,
// .s2p), version 1 or 2, with S or Z parameters written as RI, MA or DB, of
// which the reflection at port 1, S11, is kept.
//
// Pure: the file's text comes in, the sweep or one message naming the line
// goes out; nothing is read, printed or stored.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace analysis {

// No more points than this are read; a larger file is refused, and says so.
constexpr std::size_t kMostSweepPoints = 100000;

// One frequency of the sweep, with the reflection coefficient there.
struct SweepPoint {
    double hz = 0;
    double re = 0;  // S11, referred to the file's reference resistance
    double im = 0;
};

struct Sweep {
    std::vector<SweepPoint> points;  // frequencies rising
    double reference_ohm = 50;       // the option line's R
    // |S11| above 1 at some point: kept, as the analyzer wrote it, but a
    // passive cable cannot give it; its calibration is off there.
    std::size_t points_above_one = 0;
    std::size_t first_line_above_one = 0;
    // Empty when the whole file was read; else what is wrong, naming the
    // line, and no points at all.
    std::string error;
};

// Reads a Touchstone file's text. ports is what the file's name says (1 for
// .s1p, 2 for .s2p); a version 2 file's [Number of Ports] takes its place.
Sweep ReadTouchstone(const std::string& text, int ports);

}  // namespace analysis
