// What the page asks of the analysis: plain C functions on a record that the
// page copies into this module's memory, and on the helpers' readings, with
// results handed back in static arrays of doubles and strings. They are a
// module of their own (coaxzo_analysis_module), apart from the dialogue's.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "analysis/cable_table.h"
#include "analysis/cut_lengths.h"
#include "analysis/minimum_finder.h"
#include "analysis/uncertainty.h"
#include "measurement/attenuation.h"
#include "measurement/line_record.h"

namespace {

LineRecord scratch;

// Room for the readings a parabola is fitted to: frequencies, then R.
constexpr std::size_t kMostPoints = 64;
double points[2 * kMostPoints];

// The description of the record's fields, and where it has got to.
char fields[1024];
std::size_t fields_length = 0;

// Appends one field's name, byte offset and kind (d: double, s: 16-bit).
void Describe(const char* name, std::size_t offset, char kind)
{
    const int wrote = std::snprintf(fields + fields_length, sizeof fields - fields_length,
                                    "%s:%zu:%c,", name, offset, kind);
    if (wrote > 0)
        fields_length =
            std::min(sizeof fields - 1, fields_length + static_cast<std::size_t>(wrote));
}

// Two doubles per spread: its plus-or-minus and what limits it.
double* PutSpread(double* at, const Spread& spread)
{
    at[0] = spread.plus_minus;
    at[1] = static_cast<double>(spread.limited_by);
    return at + 2;
}

}  // namespace

extern "C" {

// The record's fields as "name:offset:kind,..." and its size as the last
// item ("size:N:-").
EMSCRIPTEN_KEEPALIVE const char* coaxzo_record_fields()
{
    if (fields_length == 0) {
#define COAXZO_DOUBLE(name) Describe(#name, offsetof(LineRecord, name), 'd')
        COAXZO_DOUBLE(f0);
        COAXZO_DOUBLE(fn);
        COAXZO_DOUBLE(fnplus2);
        COAXZO_DOUBLE(n);
        COAXZO_DOUBLE(flambda);
        COAXZO_DOUBLE(length);
        COAXZO_DOUBLE(degrees);
        COAXZO_DOUBLE(f1);
        COAXZO_DOUBLE(f2);
        COAXZO_DOUBLE(Rf1);
        COAXZO_DOUBLE(Xf1raw);
        COAXZO_DOUBLE(Xf1);
        COAXZO_DOUBLE(Rf2);
        COAXZO_DOUBLE(Xf2raw);
        COAXZO_DOUBLE(Xf2);
        COAXZO_DOUBLE(R);
        COAXZO_DOUBLE(X);
        COAXZO_DOUBLE(Z);
        COAXZO_DOUBLE(Ro);
        COAXZO_DOUBLE(Xo);
        COAXZO_DOUBLE(Feet);
        COAXZO_DOUBLE(velf);
        COAXZO_DOUBLE(waves);
        COAXZO_DOUBLE(floss);
        COAXZO_DOUBLE(Ri);
#undef COAXZO_DOUBLE
        Describe("icase", offsetof(LineRecord, icase), 's');
        Describe("size", sizeof(LineRecord), '-');
    }
    return fields;
}

// The record the page fills before each question.
EMSCRIPTEN_KEEPALIVE LineRecord* coaxzo_scratch_record()
{
    return &scratch;
}

// How close each result of the scratch record comes, for these resolutions:
// eight spreads (n, flambda, length, degrees, Ro, Xo, velf, loss) as pairs,
// then the placement, group and loss biases, the
// phase velocity factor and degrees, the corrected loss, the loss itself,
// the number of the resonance fn is, and the half-width of fn's band of
// lowest R on the R display.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_closeness(double frequency_mhz, double r_display_ohm,
                                                    int placement, double bridge_r_ohm, double dial,
                                                    double tape_ft)
{
    static double out[25];
    Resolutions resolutions;
    resolutions.frequency_mhz = frequency_mhz;
    resolutions.r_display_ohm = r_display_ohm;
    resolutions.placement = static_cast<Placement>(placement);
    resolutions.bridge_r_ohm = bridge_r_ohm;
    resolutions.dial = dial;
    resolutions.tape_ft = tape_ft;
    const Closeness close = EstimateCloseness(scratch, resolutions);
    double* at = out;
    for (const Spread* spread : {&close.n, &close.flambda, &close.length, &close.degrees, &close.Ro,
                                 &close.Xo, &close.velf, &close.loss})
        at = PutSpread(at, *spread);
    for (double value : {close.placement_bias, close.group_bias, close.loss_bias, close.phase_velf,
                         close.phase_degrees, close.loss_corrected, LossDbPer100Ft(scratch),
                         static_cast<double>(ResonanceNumber(scratch)),
                         FlatBandHalfWidth(scratch, scratch.fn, r_display_ohm)})
        *at++ = value;
    return out;
}

// The user's words for what limits a spread.
EMSCRIPTEN_KEEPALIVE const char* coaxzo_limit_name(int limit)
{
    return LimitName(static_cast<Limit>(limit));
}

// A value with the given number of decimals, rounded as the screens round
// it (the C library's correctly rounded conversion).
EMSCRIPTEN_KEEPALIVE const char* coaxzo_format(double value, int decimals)
{
    static char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Where the page writes the (f, R) readings for a parabola: kMostPoints
// frequencies, then as many resistances.
EMSCRIPTEN_KEEPALIVE double* coaxzo_points()
{
    return points;
}

// A resonance from readings around it: how 0 is the band of lowest R (a, b
// its edges), 1 the X crossing ((a, b) and (c, d) the two readings), 2 the
// parabola through count readings in coaxzo_points. Gives the frequency,
// its plus-or-minus and the refusal's number.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_find(int how, double a, double b, double c, double d,
                                               int count, double display_step,
                                               double frequency_step)
{
    static double out[3];
    Resonance found;
    if (how == 0) {
        found = FindBandMiddle(a, b, frequency_step);
    } else if (how == 1) {
        found = FindXCrossing(a, b, c, d, display_step, frequency_step);
    } else {
        const std::size_t n =
            count < 0 ? 0 : std::min(static_cast<std::size_t>(count), kMostPoints);
        found = FindParabolaVertex(points, points + kMostPoints, n, display_step, frequency_step);
    }
    out[0] = found.mhz;
    out[1] = found.plus_minus;
    out[2] = static_cast<double>(found.refusal);
    return out;
}

EMSCRIPTEN_KEEPALIVE const char* coaxzo_finder_refusal(int refusal)
{
    return FinderRefusalText(static_cast<FinderRefusal>(refusal));
}

// A cut: the wavelengths, the length and the length to cut first in
// metres, the measured cable's frequency now, what to take off it (m), the
// change per inch and per centimetre taken off, then feet, inches and
// eighths of the length, of the first cut and of what to take off.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_cut(double phase_velf, double mhz, int kind, double count,
                                              double margin, double feet)
{
    static double out[16];
    const Cut cut = WorkOutCut(phase_velf, mhz, static_cast<CutKind>(kind), count, margin, feet);
    double* at = out;
    for (double value : {cut.wavelengths, cut.metres, cut.cut_first_metres, cut.now_mhz,
                         cut.remove_metres, cut.mhz_per_inch, cut.mhz_per_cm})
        *at++ = value;
    for (double metres : {cut.metres, cut.cut_first_metres, cut.remove_metres}) {
        const FeetAndInches tape = ToFeetAndInches(metres);
        *at++ = static_cast<double>(tape.feet);
        *at++ = static_cast<double>(tape.inches);
        *at++ = static_cast<double>(tape.eighths);
    }
    return out;
}

// The three cables nearest the measured figures: their number, then for
// each its row, the differences of Zo, velocity factor and loss as
// fractions, and 1 when all lie within the tolerances.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_identify(double zo, double velf, double loss_db,
                                                   double loss_mhz)
{
    static double out[1 + 3 * 5];
    const std::vector<CableMatch> matches = NearestCables(zo, velf, loss_db, loss_mhz, 3);
    out[0] = static_cast<double>(matches.size());
    double* at = out + 1;
    for (const CableMatch& match : matches) {
        *at++ = static_cast<double>(match.row);
        *at++ = match.zo_off;
        *at++ = match.velf_off;
        *at++ = match.loss_off;
        *at++ = match.close ? 1 : 0;
    }
    return out;
}

// A table row's name (what 0) or the source of its figures (what 1).
EMSCRIPTEN_KEEPALIVE const char* coaxzo_cable_text(int row, int what)
{
    if (row < 0 || static_cast<std::size_t>(row) >= CableCount())
        return "";
    const CableRow& cable = CableAt(static_cast<std::size_t>(row));
    return what == 0 ? cable.name : cable.source;
}

// A table row's Zo, velocity factor, and loss at mhz.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_cable_figures(int row, double mhz)
{
    static double out[3];
    if (row < 0 || static_cast<std::size_t>(row) >= CableCount())
        return out;
    const CableRow& cable = CableAt(static_cast<std::size_t>(row));
    out[0] = cable.zo;
    out[1] = cable.velf;
    out[2] = TableLoss(cable, mhz);
    return out;
}

}  // extern "C"
