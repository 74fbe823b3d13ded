// What the page asks of the analysis: plain C functions on a record that the
// page copies into this module's memory, and on the helpers' readings, with
// results handed back in static arrays of doubles. They are a module of
// their own (coaxzo_analysis_module), apart from the dialogue's.
//
// The page and this file meet on one contract, which coaxzo_contract()
// writes as JSON: the record's fields with their offsets and stages, each
// output array's items by name, the enumerations by name, and the limits.
// Every output array is written through Put, which also names its items,
// so that the names and the offsets cannot drift apart.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "analysis/cable_table.h"
#include "analysis/closeness.h"
#include "analysis/cut_lengths.h"
#include "analysis/line_model.h"
#include "analysis/minimum_finder.h"
#include "analysis/phase_velocity.h"
#include "analysis/placement.h"
#include "analysis/record_progress.h"
#include "measurement/attenuation.h"
#include "measurement/line_record.h"
#include "web/bridge/sweep_exports.h"

using namespace analysis;  // NOLINT: the file is all about it

namespace {

// ---------------------------------------------------------------------------
// Output arrays
// ---------------------------------------------------------------------------

// One output array: its values, and while the contract is written, the
// names of its items in order.
struct Outputs {
    double values[64] = {};
    std::size_t count = 0;
    std::string* names = nullptr;
};

// Appends one named value. An array given more items than it has room
// for is a fault of this file, stopped at once rather than cut short.
void Put(Outputs& out, const char* name, double value)
{
    if (out.count >= std::size(out.values))
        std::abort();
    out.values[out.count++] = value;
    if (out.names != nullptr) {
        out.names->append(out.names->empty() ? "\"" : ",\"").append(name).append("\"");
    }
}

// Starts an output array again; names, when given, receives its items'
// names.
Outputs& Begin(Outputs& out, std::string* names)
{
    out.count = 0;
    out.names = names;
    return out;
}

LineRecord scratch;

// An enumeration's names for the contract, each beside its enumerator.
template <typename E, std::size_t N>
using EnumNames = std::array<std::pair<E, const char*>, N>;

// True when names lists every one of count enumerators once, in order: the
// tables below are checked so when compiled.
template <typename E, std::size_t N>
constexpr bool InOrder(const EnumNames<E, N>& names, int count)
{
    if (static_cast<int>(N) != count)
        return false;
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(names[i].first) != i)
            return false;
    return true;
}

constexpr EnumNames<Placement, 5> kPlacementNames{{
    {Placement::kXSignChange, "x_sign_change"},
    {Placement::kBandMiddle, "band_middle"},
    {Placement::kFirstLowest, "first_lowest"},
    {Placement::kImpedanceMiddle, "impedance_middle"},
    {Placement::kParabolaVertex, "parabola_vertex"},
}};
static_assert(InOrder(kPlacementNames, kPlacementCount));

constexpr EnumNames<CountDoubt, 5> kCountDoubtNames{{
    {CountDoubt::kSure, "sure"},
    {CountDoubt::kNotNearEven, "not_near_even"},
    {CountDoubt::kSpreadTooWide, "spread_too_wide"},
    {CountDoubt::kPlacement, "placement"},
    {CountDoubt::kUnknown, "unknown"},
}};
static_assert(InOrder(kCountDoubtNames, kCountDoubtCount));

constexpr EnumNames<CutKind, 5> kCutKindNames{{
    {CutKind::kQuarterWave, "quarter_wave"},
    {CutKind::kHalfWave, "half_wave"},
    {CutKind::kQuarterWaves, "quarter_waves"},
    {CutKind::kDegrees, "degrees"},
    {CutKind::kWavelengths, "wavelengths"},
}};
static_assert(InOrder(kCutKindNames, kCutKindCount));

constexpr EnumNames<FinderWay, 3> kFinderWayNames{{
    {FinderWay::kBandMiddle, "band_middle"},
    {FinderWay::kXCrossing, "x_crossing"},
    {FinderWay::kParabola, "parabola"},
}};
static_assert(InOrder(kFinderWayNames, kFinderWayCount));

// A placement from its enumeration's value; one out of range is X's sign
// change, which assumes nothing of the readings.
Placement PlacementOf(double value)
{
    const int at = static_cast<int>(value);
    return at >= 0 && at < kPlacementCount && at == value ? static_cast<Placement>(at)
                                                          : Placement::kXSignChange;
}

// An enumerator from the value the page gave, which it took from the
// contract by name: one out of range is the page's fault, and stops the
// module loudly rather than be read as some other.
template <typename E>
E Checked(int value, int count)
{
    if (value < 0 || value >= count)
        std::abort();
    return static_cast<E>(value);
}

// Room for the readings a parabola is fitted to: frequencies, then R.
constexpr std::size_t kMostPoints = 64;
double points[2 * kMostPoints];

// ---------------------------------------------------------------------------
// The questions
// ---------------------------------------------------------------------------

// A spread's plus-or-minus and what limits it.
void PutSpread(Outputs& out, const char* name, const Spread& spread)
{
    const std::string base = name;
    Put(out, (base + ".plus_minus").c_str(), spread.plus_minus);
    Put(out, (base + ".limited_by").c_str(), static_cast<double>(spread.limited_by));
}

Outputs closeness_out;

// The closeness's inputs by name: the page writes each at its place in
// closeness_in (the contract lists the names in order) before it asks.
// Placements are their enumeration's values; a resonance or reading not
// typed from a sweep has 0 for its "_from_sweep".
using SetInput = void (*)(Resolutions&, double);
const std::pair<const char*, SetInput> kClosenessInputs[] = {
    {"frequency_mhz", [](Resolutions& r, double v) { r.frequency_mhz = v; }},
    {"r_display_ohm", [](Resolutions& r, double v) { r.r_display_ohm = v; }},
    {"fn_placement", [](Resolutions& r, double v) { r.fn_placement = PlacementOf(v); }},
    {"fnplus2_placement", [](Resolutions& r, double v) { r.fnplus2_placement = PlacementOf(v); }},
    {"fn_band_mhz", [](Resolutions& r, double v) { r.fn_band_mhz = v; }},
    {"fnplus2_band_mhz", [](Resolutions& r, double v) { r.fnplus2_band_mhz = v; }},
    {"fn_found_mhz", [](Resolutions& r, double v) { r.fn_found_mhz = v; }},
    {"fnplus2_found_mhz", [](Resolutions& r, double v) { r.fnplus2_found_mhz = v; }},
    {"fn_found_reach_mhz", [](Resolutions& r, double v) { r.fn_found_reach_mhz = v; }},
    {"fnplus2_found_reach_mhz", [](Resolutions& r, double v) { r.fnplus2_found_reach_mhz = v; }},
    {"bridge_r_ohm", [](Resolutions& r, double v) { r.bridge_r_ohm = v; }},
    {"dial", [](Resolutions& r, double v) { r.dial = v; }},
    {"tape_ft", [](Resolutions& r, double v) { r.tape_ft = v; }},
    {"fn_from_sweep", [](Resolutions& r, double v) { r.from_sweep.fn = v; }},
    {"fnplus2_from_sweep", [](Resolutions& r, double v) { r.from_sweep.fnplus2 = v; }},
    {"Rf1_from_sweep", [](Resolutions& r, double v) { r.from_sweep.rf1 = v; }},
    {"Xf1raw_from_sweep", [](Resolutions& r, double v) { r.from_sweep.xf1raw = v; }},
    {"Rf2_from_sweep", [](Resolutions& r, double v) { r.from_sweep.rf2 = v; }},
    {"Xf2raw_from_sweep", [](Resolutions& r, double v) { r.from_sweep.xf2raw = v; }},
    {"Ri_from_sweep", [](Resolutions& r, double v) { r.from_sweep.ri = v; }},
};
double closeness_in[std::size(kClosenessInputs)];

// The resolutions the page wrote into closeness_in.
Resolutions ResolutionsIn()
{
    Resolutions resolutions;
    for (std::size_t i = 0; i < std::size(kClosenessInputs); ++i)
        kClosenessInputs[i].second(resolutions, closeness_in[i]);
    return resolutions;
}

void WriteCloseness(const Resolutions& resolutions, std::string* names)
{
    Outputs& out = Begin(closeness_out, names);
    const Closeness close = EstimateCloseness(scratch, resolutions);
    PutSpread(out, "n", close.n);
    PutSpread(out, "flambda", close.flambda);
    PutSpread(out, "length", close.length);
    PutSpread(out, "degrees", close.degrees);
    PutSpread(out, "Ro", close.Ro);
    PutSpread(out, "Xo", close.Xo);
    PutSpread(out, "velf", close.velf);
    PutSpread(out, "loss", close.loss);
    Put(out, "placement_bias", close.placement_bias);
    Put(out, "group_bias", close.group_bias);
    Put(out, "loss_bias", close.loss_bias);
    Put(out, "phase_velf", close.phase_velf);
    Put(out, "phase_degrees", close.phase_degrees);
    Put(out, "loss_corrected", close.loss_corrected);
    Put(out, "phase_velf.plus_minus", close.phase_velf_plus_minus);
    Put(out, "phase_degrees.plus_minus", close.phase_degrees_plus_minus);
    Put(out, "loss_corrected.plus_minus", close.loss_corrected_plus_minus);
    Put(out, "Ro_corrected", close.Ro_corrected);
    Put(out, "Xo_corrected", close.Xo_corrected);
    Put(out, "Xo_corrected.plus_minus", close.Xo_corrected_plus_minus);
    Put(out, "corrections_fail", CorrectionsFail(scratch, resolutions) ? 1 : 0);
    const CountVelocity count = VelocityFromCount(scratch, resolutions, close);
    Put(out, "count.doubt", static_cast<double>(count.doubt));
    Put(out, "count.half_waves", count.half_waves);
    Put(out, "count.at_fn", count.at_fn);
    Put(out, "count.at_fnplus2", count.at_fnplus2);
    Put(out, "count.plus_minus", count.plus_minus);
    Put(out, "count.plus_minus_fnplus2", count.plus_minus_fnplus2);
    const Dispersion fit = FitDispersion(scratch, resolutions, close, count);
    Put(out, "dispersion.known", fit.known ? 1 : 0);
    Put(out, "dispersion.from_count", fit.from_count ? 1 : 0);
    Put(out, "phase_velf_at_f0", PhaseVelocityAt(fit, scratch.f0));
    Put(out, "loss", LossDbPer100Ft(scratch));
    Put(out, "resonance", static_cast<double>(ResonanceNumber(scratch)));
    Put(out, "band", FlatBandHalfWidth(scratch, scratch.fn, resolutions.r_display_ohm));
}

Outputs cut_velocity_out;

// The velocity factor the cut helper cuts by at mhz, for the record and the
// resolutions given: worked out from them each time, so that it never rests
// on another question's answer.
void WriteCutVelocity(const Resolutions& resolutions, double mhz, std::string* names)
{
    Outputs& out = Begin(cut_velocity_out, names);
    const Closeness close = EstimateCloseness(scratch, resolutions);
    const CountVelocity count = VelocityFromCount(scratch, resolutions, close);
    const Dispersion fit = FitDispersion(scratch, resolutions, close, count);
    const CutVelocity cut = CutVelocityAt(scratch, resolutions, close, count, fit, mhz);
    Put(out, "known", cut.known ? 1 : 0);
    Put(out, "velf", cut.velf);
    Put(out, "plus_minus", cut.plus_minus);
    Put(out, "moved", cut.moved);
}

Outputs progress_out;

// Which fields the screens have shown, and what they said cannot be
// calculated.
void WriteProgress(bool ended, std::string* names)
{
    Outputs& out = Begin(progress_out, names);
    for (std::size_t i = 0; i < RecordFieldCount(); ++i) {
        const RecordField& field = RecordFieldAt(i);
        Put(out, field.name, FieldKnown(scratch, field, ended) ? 1 : 0);
    }
    Put(out, "zo_cannot", ZoCannotBeCalculated(scratch, ended) ? 1 : 0);
    Put(out, "velf_cannot", VelocityFactorCannotBeCalculated(scratch, ended) ? 1 : 0);
    Put(out, "loss_cannot", LossCannotBeCalculated(scratch, ended) ? 1 : 0);
}

Outputs find_out;

void WriteFind(FinderWay way, const double* a, int count, double display_step,
               double frequency_step, std::string* names)
{
    Outputs& out = Begin(find_out, names);
    Resonance found;
    if (way == FinderWay::kBandMiddle) {
        found = FindBandMiddle(a[0], a[1], frequency_step);
    } else if (way == FinderWay::kXCrossing) {
        found = FindXCrossing(a[0], a[1], a[2], a[3], display_step, frequency_step);
    } else {
        const std::size_t n =
            count < 0 ? 0 : std::min(static_cast<std::size_t>(count), kMostPoints);
        found = FindParabolaVertex(points, points + kMostPoints, n, display_step, frequency_step);
    }
    Put(out, "mhz", found.mhz);
    Put(out, "plus_minus", found.plus_minus);
    Put(out, "refusal", static_cast<double>(found.refusal));
    Put(out, "reach", found.reach);
}

Outputs cut_out;

// Feet, inches and eighths of a length in metres.
void PutTape(Outputs& out, const char* name, double metres)
{
    const FeetAndInches tape = ToFeetAndInches(metres);
    const std::string base = name;
    Put(out, (base + ".feet").c_str(), static_cast<double>(tape.feet));
    Put(out, (base + ".inches").c_str(), static_cast<double>(tape.inches));
    Put(out, (base + ".eighths").c_str(), static_cast<double>(tape.eighths));
}

void WriteCut(double phase_velf, double mhz, CutKind kind, double count, double margin, double feet,
              std::string* names)
{
    Outputs& out = Begin(cut_out, names);
    const Cut cut = WorkOutCut(phase_velf, mhz, kind, count, margin, feet);
    Put(out, "wavelengths", cut.wavelengths);
    Put(out, "metres", cut.metres);
    Put(out, "cut_first_metres", cut.cut_first_metres);
    Put(out, "now_mhz", cut.now_mhz);
    Put(out, "remove_metres", cut.remove_metres);
    Put(out, "mhz_per_inch", cut.mhz_per_inch);
    Put(out, "mhz_per_cm", cut.mhz_per_cm);
    PutTape(out, "metres", cut.metres);
    PutTape(out, "cut_first_metres", cut.cut_first_metres);
    PutTape(out, "remove_metres", cut.remove_metres);
}

constexpr std::size_t kMostMatches = 3;
Outputs identify_out;

void WriteIdentify(double zo, double velf, double loss_db, double loss_mhz, std::string* names)
{
    Outputs& out = Begin(identify_out, names);
    const std::vector<CableMatch> matches =
        NearestCables(zo, velf, loss_db, loss_mhz, kMostMatches);
    Put(out, "count", static_cast<double>(matches.size()));
    for (std::size_t i = 0; i < kMostMatches; ++i) {
        const CableMatch match = i < matches.size() ? matches[i] : CableMatch{};
        const std::string base = "match" + std::to_string(i);
        Put(out, (base + ".row").c_str(), static_cast<double>(match.row));
        Put(out, (base + ".zo_off").c_str(), match.zo_off);
        Put(out, (base + ".velf_off").c_str(), match.velf_off);
        Put(out, (base + ".loss_off").c_str(), match.loss_off);
        Put(out, (base + ".close").c_str(), match.close ? 1 : 0);
    }
}

Outputs cable_out;

void WriteCableFigures(int row, double mhz, std::string* names)
{
    Outputs& out = Begin(cable_out, names);
    CableRow cable{"", 0, 0, 0, 0, 0, false, ""};
    if (row >= 0 && static_cast<std::size_t>(row) < CableCount())
        cable = CableAt(static_cast<std::size_t>(row));
    Put(out, "zo", ZoMeasured(cable));
    Put(out, "nominal_zo", cable.zo);
    Put(out, "measured_zo", cable.measured_zo);
    Put(out, "velf", cable.velf);
    Put(out, "loss", TableLoss(cable, mhz));
    Put(out, "copper_clad_steel", cable.copper_clad_steel ? 1 : 0);
}

// ---------------------------------------------------------------------------
// The contract
// ---------------------------------------------------------------------------

// A JSON string; the texts here hold no quote or backslash of their own,
// but a table row's might.
std::string Quoted(const char* text)
{
    std::string quoted = "\"";
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at == '"' || *at == '\\')
            quoted += '\\';
        quoted += *at;
    }
    return quoted + "\"";
}

// "name":value pairs of an enumeration, in its order.
template <typename E, std::size_t N>
std::string EnumObject(const EnumNames<E, N>& names)
{
    std::string object = "{";
    for (std::size_t i = 0; i < N; ++i)
        object += (i > 0 ? "," : "") + Quoted(names[i].second) + ":" + std::to_string(i);
    return object + "}";
}

std::string ContractText()
{
    std::string text =
        "{\"record\":{\"size\":" + std::to_string(sizeof(LineRecord)) + ",\"fields\":[";
    for (std::size_t i = 0; i < RecordFieldCount(); ++i) {
        const RecordField& field = RecordFieldAt(i);
        text += (i > 0 ? "," : "");
        text += "{\"name\":" + Quoted(field.name) + ",\"offset\":" + std::to_string(field.offset) +
                ",\"kind\":\"" + (field.is_double ? "d" : "s") +
                "\",\"stage\":" + std::to_string(static_cast<int>(field.stage)) + "}";
    }
    text += "]},\"outputs\":{";
    std::string names;
    const auto outputs = [&](const char* which, bool first) {
        text += std::string(first ? "" : ",") + Quoted(which) + ":[" + names + "]";
        names.clear();
    };
    WriteCloseness(Resolutions{}, &names);
    outputs("closeness", true);
    WriteCutVelocity(Resolutions{}, 0, &names);
    outputs("cut_velocity", false);
    WriteProgress(false, &names);
    outputs("progress", false);
    const double none[4] = {};
    WriteFind(FinderWay::kBandMiddle, none, 0, 1, 0.001, &names);
    outputs("find", false);
    WriteCut(0, 0, CutKind::kQuarterWave, 0, 0, 0, &names);
    outputs("cut", false);
    WriteIdentify(0, 0, 0, 0, &names);
    outputs("identify", false);
    WriteCableFigures(-1, 10, &names);
    outputs("cable", false);
    text += "},\"enums\":{\"placement\":" + EnumObject(kPlacementNames) +
            ",\"count_doubt\":" + EnumObject(kCountDoubtNames) +
            ",\"cut_kind\":" + EnumObject(kCutKindNames) +
            ",\"finder_way\":" + EnumObject(kFinderWayNames) + "}";
    text += ",\"sweep_rows\":{";
    const std::pair<const char*, SweepRows> kinds[] = {{"read", SweepRows::kRead},
                                                       {"impedance", SweepRows::kImpedance},
                                                       {"resonance", SweepRows::kResonance},
                                                       {"open_short", SweepRows::kOpenShort},
                                                       {"at", SweepRows::kAt},
                                                       {"open_short_at", SweepRows::kOpenShortAt},
                                                       {"time", SweepRows::kTime},
                                                       {"time_fault", SweepRows::kTimeFault},
                                                       {"time_curve", SweepRows::kTimeCurve},
                                                       {"time_plan", SweepRows::kTimePlan},
                                                       {"time_over", SweepRows::kTimeOver}};
    for (std::size_t kind = 0; kind < std::size(kinds); ++kind) {
        text += (kind > 0 ? ",\"" : "\"") + std::string(kinds[kind].first) + "\":[";
        const std::vector<const char*>& items = SweepRowNames(kinds[kind].second);
        for (std::size_t i = 0; i < items.size(); ++i)
            text += (i > 0 ? "," : "") + Quoted(items[i]);
        text += "]";
    }
    text += "}";
    text += ",\"limit_words\":[";
    for (int limit = 0; limit < kLimitCount; ++limit)
        text += (limit > 0 ? "," : "") + Quoted(LimitName(static_cast<Limit>(limit)));
    text += "],\"count_doubt_words\":[";
    for (int doubt = 0; doubt < kCountDoubtCount; ++doubt)
        text += (doubt > 0 ? "," : "") + Quoted(CountDoubtText(static_cast<CountDoubt>(doubt)));
    text += "],\"refusal_words\":[";
    for (int refusal = 0; refusal < kFinderRefusalCount; ++refusal)
        text += (refusal > 0 ? "," : "") +
                Quoted(FinderRefusalText(static_cast<FinderRefusal>(refusal)));
    text += "],\"closeness_inputs\":[";
    for (std::size_t i = 0; i < std::size(kClosenessInputs); ++i)
        text += (i > 0 ? "," : "") + Quoted(kClosenessInputs[i].first);
    text += "],\"most_points\":" + std::to_string(kMostPoints) +
            ",\"most_matches\":" + std::to_string(kMostMatches) + "}";
    return text;
}

}  // namespace

extern "C" {

// The contract, as JSON: see the top of this file.
EMSCRIPTEN_KEEPALIVE const char* coaxzo_contract()
{
    static const std::string text = ContractText();
    return text.c_str();
}

// The record the page fills before each question.
EMSCRIPTEN_KEEPALIVE LineRecord* coaxzo_scratch_record()
{
    return &scratch;
}

// Where the page writes the closeness's inputs, by the contract's names.
EMSCRIPTEN_KEEPALIVE double* coaxzo_closeness_inputs()
{
    return closeness_in;
}

// How close each result of the scratch record comes, for the inputs
// written: the "closeness" outputs.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_closeness()
{
    WriteCloseness(ResolutionsIn(), nullptr);
    return closeness_out.values;
}

// Which fields of the scratch record the screens have shown: the
// "progress" outputs.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_progress(int ended)
{
    WriteProgress(ended != 0, nullptr);
    return progress_out.values;
}

// A value with the given number of decimals, rounded as the screens round
// it (the C library's correctly rounded conversion).
EMSCRIPTEN_KEEPALIVE const char* coaxzo_format(double value, int decimals)
{
    static char text[400];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 20), value);
    return text;
}

// Where the page writes the (f, R) readings for a parabola: most_points
// frequencies, then as many resistances.
EMSCRIPTEN_KEEPALIVE double* coaxzo_points()
{
    return points;
}

// A resonance from readings around it, by one of the finder's ways: the
// band's edges (a, b), the X crossing's two readings ((a, b) and (c, d)),
// or the parabola through count readings in coaxzo_points. The "find"
// outputs.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_find(int way, double a, double b, double c, double d,
                                               int count, double display_step,
                                               double frequency_step)
{
    const double readings[4] = {a, b, c, d};
    WriteFind(Checked<FinderWay>(way, kFinderWayCount), readings, count, display_step,
              frequency_step, nullptr);
    return find_out.values;
}

// The velocity factor to cut by at mhz and its ±, for the scratch record
// and the closeness's inputs the page wrote, as for coaxzo_closeness: the
// "cut_velocity" outputs.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_cut_velocity(double mhz)
{
    WriteCutVelocity(ResolutionsIn(), mhz, nullptr);
    return cut_velocity_out.values;
}

// A cut: the "cut" outputs.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_cut(double phase_velf, double mhz, int kind, double count,
                                              double margin, double feet)
{
    WriteCut(phase_velf, mhz, Checked<CutKind>(kind, kCutKindCount), count, margin, feet, nullptr);
    return cut_out.values;
}

// The cables nearest the measured figures: the "identify" outputs.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_identify(double zo, double velf, double loss_db,
                                                   double loss_mhz)
{
    WriteIdentify(zo, velf, loss_db, loss_mhz, nullptr);
    return identify_out.values;
}

// A table row's name (what 0) or the source of its figures (what 1).
EMSCRIPTEN_KEEPALIVE const char* coaxzo_cable_text(int row, int what)
{
    if (row < 0 || static_cast<std::size_t>(row) >= CableCount())
        return "";
    const CableRow& cable = CableAt(static_cast<std::size_t>(row));
    return what == 0 ? cable.name : cable.source;
}

// A table row's Zo, velocity factor, and loss at mhz: the "cable" outputs.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_cable_figures(int row, double mhz)
{
    WriteCableFigures(row, mhz, nullptr);
    return cable_out.values;
}

}  // extern "C"
