// What the page asks of the analysis: plain C functions on a record that the
// page copies into this module's memory, with results handed back in static
// arrays of doubles and strings. The page keeps a module instance of its own
// for these calls, which never runs the dialogue.
#include <emscripten.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "analysis/uncertainty.h"
#include "measurement/attenuation.h"
#include "measurement/line_record.h"

namespace {

LineRecord scratch;

// Appends one field's name, byte offset and kind (d: double, s: 16-bit).
void Describe(std::string& into, const char* name, std::size_t offset, char kind)
{
    into += name;
    into += ':' + std::to_string(offset) + ':' + kind + ',';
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
    static std::string fields;
    if (fields.empty()) {
#define COAXZO_DOUBLE(name) Describe(fields, #name, offsetof(LineRecord, name), 'd')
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
        Describe(fields, "icase", offsetof(LineRecord, icase), 's');
        Describe(fields, "size", sizeof(LineRecord), '-');
    }
    return fields.c_str();
}

// The record the page fills before each question.
EMSCRIPTEN_KEEPALIVE LineRecord* coaxzo_scratch_record()
{
    return &scratch;
}

// How close each result of the scratch record comes, for these resolutions:
// eight spreads (n, flambda, length, degrees, Ro, Xo, velf, loss) as pairs,
// then fn's and fn+2's spread, the placement, group and loss biases, the
// phase velocity factor and degrees, the corrected loss, the loss itself,
// the number of the resonance fn is, and the half-width of fn's band of
// lowest R on the R display.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_closeness(double frequency_mhz, double r_display_ohm,
                                                    int placement, double bridge_r_ohm, double dial,
                                                    double tape_ft)
{
    static double out[27];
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
    for (double value :
         {close.fn_plus_minus, close.fnplus2_plus_minus, close.placement_bias, close.group_bias,
          close.loss_bias, close.phase_velf, close.phase_degrees, close.loss_corrected,
          LossDbPer100Ft(scratch), static_cast<double>(ResonanceNumber(scratch)),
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

}  // extern "C"
