// What the page asks of the analysis about the analyzer's sweep files: the
// file's text is written into this module's memory, read, and its
// impedances, resonances and open/short figures handed back as rows of
// doubles, whose items the contract names (see analysis_exports.cpp).
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/one_port_calibration.h"
#include "analysis/sweep_analysis.h"
#include "analysis/time_response.h"
#include "analysis/touchstone.h"
#include "measurement/physical_constants.h"
#include "web/bridge/sweep_exports.h"

using namespace analysis;  // NOLINT: the file is all about it

namespace {

// The sweeps the page has loaded: the cable shorted, open, and terminated
// in the resistor, at its far end.
constexpr std::size_t kSlots = 3;
std::string text;
std::array<Sweep, kSlots> sweeps;
std::array<std::vector<ImpedancePoint>, kSlots> impedances;
std::array<std::string, kSlots> errors;  // of the file last read into each
// Each slot's resonances, found once a sweep is read: the page asks for
// them at every change of its boxes.
std::array<std::vector<SweepResonance>, kSlots> resonances;
// And what each says of the cable's far end, asked at every change too.
std::array<FarEnd, kSlots> far_ends = {FarEnd::kNotTold, FarEnd::kNotTold, FarEnd::kNotTold};

// The last rows handed back, and how many.
std::vector<double> rows;
std::size_t row_count = 0;
// What the last time response handed back beside its "time" row: its
// reflections before the end, what was wrong, and the response itself,
// whose curves are laid out for the page only as far as it asks.
std::vector<double> time_faults;
std::size_t time_fault_count = 0;
std::string time_error;
TimeResponse last_time;
// What last_time was worked out from: the slot (none for a made-up sweep)
// and that slot's sweep as it then was, its far end, window and threshold.
// Asked again the same, as with every length typed, it is not worked out
// again; only the distances are.
struct TimeAsked {
    int slot = -1;
    unsigned generation = 0;
    FarEnd far_end = FarEnd::kNotTold;
    double beta = 0;
    double threshold = 0;
    bool operator==(const TimeAsked&) const = default;
};
TimeAsked last_asked;
// Each slot's sweeps read so far, so that a new one is told from the last.
std::array<unsigned, kSlots> generations = {};
std::vector<double> time_curve;
// An analyzer's uncalibrated sweep and its port's standards, as the page
// writes them for coaxzo_calibrate.
std::vector<double> calibration;

bool ValidSlot(int slot)
{
    return slot >= 0 && static_cast<std::size_t>(slot) < kSlots;
}

// The time response of sweep as the page asks for it (see
// coaxzo_sweep_time), its far end shorted, open or not told, kept as the
// last one handed back; sweep is slot's (-1: a made-up one).
const double* TimeRows(const Sweep& sweep, int slot, FarEnd far_end, double beta, double threshold,
                       double feet, double velf, double velf_plus_minus)
{
    const TimeAsked asked{slot, ValidSlot(slot) ? generations[static_cast<std::size_t>(slot)] : 0,
                          far_end, beta, threshold};
    if (slot < 0 || !(asked == last_asked)) {
        TimeSettings settings;
        settings.far_end = far_end;
        settings.kaiser_beta = beta;
        settings.threshold = threshold;
        last_time = TimeResponseOf(sweep, settings);
        last_asked = slot < 0 ? TimeAsked{} : asked;
    }
    const TimeResponse& time = last_time;
    time_error = time.error;
    const Distance end = DistanceOf(time.end, time.end, feet, velf, velf_plus_minus);
    rows = {time.low_pass ? 1.0 : 0.0,
            time.bin_s,
            time.resolution_s,
            time.range_s,
            time.end.delay_s,
            time.end.plus_minus_s,
            time.end.rho,
            static_cast<double>(time.end_sign),
            end.feet,
            end.plus_minus_feet,
            static_cast<double>(time.faults.size()),
            time.loss_taken_out ? 1.0 : 0.0,
            static_cast<double>(time.impulse.size()),
            time.error.empty() ? 0.0 : 1.0};
    row_count = 1;
    time_faults.clear();
    for (const Reflection& fault : time.faults) {
        const Distance distance = DistanceOf(fault, time.end, feet, velf, velf_plus_minus);
        time_faults.insert(time_faults.end(),
                           {fault.delay_s, fault.plus_minus_s, fault.rho, fault.impedance_ratio,
                            distance.feet, distance.plus_minus_feet});
    }
    time_fault_count = time.faults.size();
    return rows.data();
}

}  // namespace

// The names of each kind of row's items, in order, for the contract.
const std::vector<const char*>& SweepRowNames(SweepRows kind)
{
    static const std::vector<const char*> read = {
        "points",        "first_mhz",        "last_mhz",
        "reference_ohm", "points_above_one", "first_line_above_one",
        "failed"};
    static const std::vector<const char*> impedance = {
        "mhz", "r", "x", "s11_re", "s11_im", "return_loss_db", "swr"};
    static const std::vector<const char*> resonance = {
        "mhz",      "r",          "r_plus_minus",       "plus_minus", "series",
        "doubtful", "half_waves", "counted_from_start", "count_velf"};
    static const std::vector<const char*> open_short = {
        "mhz", "ro", "xo", "db_per_100ft", "phase_velf", "ill_conditioned"};
    static const std::vector<const char*> at = {"inside", "r", "x", "r_plus_minus", "x_plus_minus"};
    static const std::vector<const char*> open_short_at = {"found",
                                                           "points",
                                                           "from_mhz",
                                                           "to_mhz",
                                                           "ro",
                                                           "xo",
                                                           "db_per_100ft",
                                                           "phase_velf",
                                                           "ro_plus_minus",
                                                           "xo_plus_minus",
                                                           "db_plus_minus",
                                                           "velf_plus_minus"};
    static const std::vector<const char*> time = {
        "low_pass",         "bin_s",          "resolution_s", "range_s",  "end_s",
        "end_plus_minus_s", "end_rho",        "end_sign",     "end_feet", "end_plus_minus_feet",
        "faults",           "loss_taken_out", "points",       "failed"};
    static const std::vector<const char*> time_fault = {
        "delay_s", "plus_minus_s", "rho", "impedance_ratio", "feet", "plus_minus_feet"};
    static const std::vector<const char*> time_curve_names = {"delay_s", "impulse", "step"};
    static const std::vector<const char*> time_over = {"delay_s", "plus_minus_s"};
    static const std::vector<const char*> time_plan = {"low_pass", "resolution_s", "range_s",
                                                       "resolution_feet", "range_feet"};
    switch (kind) {
        case SweepRows::kRead:
            return read;
        case SweepRows::kImpedance:
            return impedance;
        case SweepRows::kResonance:
            return resonance;
        case SweepRows::kOpenShort:
            return open_short;
        case SweepRows::kAt:
            return at;
        case SweepRows::kOpenShortAt:
            return open_short_at;
        case SweepRows::kTime:
            return time;
        case SweepRows::kTimeFault:
            return time_fault;
        case SweepRows::kTimeCurve:
            return time_curve_names;
        case SweepRows::kTimePlan:
            return time_plan;
        case SweepRows::kTimeOver:
            return time_over;
    }
    return read;
}

extern "C" {

// Room for a file's text of size bytes, which the page writes before
// coaxzo_sweep_read.
EMSCRIPTEN_KEEPALIVE char* coaxzo_sweep_text(int size)
{
    text.assign(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    return text.data();
}

// Reads the text written as the sweep of slot (0 shorted, 1 open, 2
// terminated), ports as the file's name says: one "read" row. A file read
// whole takes the slot's place; one that is refused leaves the slot's
// earlier sweep as it was, and its message is the slot's error.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_sweep_read(int slot, int ports)
{
    rows.assign(SweepRowNames(SweepRows::kRead).size(), 0);
    row_count = 1;
    if (!ValidSlot(slot))
        return rows.data();
    const std::size_t at = static_cast<std::size_t>(slot);
    Sweep sweep = ReadTouchstone(text, ports);
    text.clear();
    text.shrink_to_fit();
    errors[at] = sweep.error;
    const bool failed = !sweep.error.empty();
    rows = {static_cast<double>(sweep.points.size()),
            failed ? 0 : sweep.points.front().hz / 1e6,
            failed ? 0 : sweep.points.back().hz / 1e6,
            sweep.reference_ohm,
            static_cast<double>(sweep.points_above_one),
            static_cast<double>(sweep.first_line_above_one),
            failed ? 1.0 : 0.0};
    if (!failed) {
        ++generations[at];
        impedances[at] = ImpedancesOf(sweep);
        resonances[at] = FindResonances(impedances[at]);
        far_ends[at] = SweepFarEnd(impedances[at], resonances[at]);
        sweeps[at] = std::move(sweep);
    }
    return rows.data();
}

// What was wrong with the file last read into slot, naming the line (""
// when nothing was).
EMSCRIPTEN_KEEPALIVE const char* coaxzo_sweep_error(int slot)
{
    return ValidSlot(slot) ? errors[static_cast<std::size_t>(slot)].c_str() : "";
}

// What slot's sweep says of the cable's far end: 0 not told, 1 shorted, 2
// open, 3 flat (a terminated line's).
EMSCRIPTEN_KEEPALIVE int coaxzo_sweep_far_end(int slot)
{
    if (!ValidSlot(slot))
        return 0;
    const std::size_t at = static_cast<std::size_t>(slot);
    switch (far_ends[at]) {
        case FarEnd::kShorted:
            return 1;
        case FarEnd::kOpen:
            return 2;
        case FarEnd::kFlat:
            return 3;
        case FarEnd::kNotTold:
            break;
    }
    return 0;
}

// Forgets slot's sweep.
EMSCRIPTEN_KEEPALIVE void coaxzo_sweep_clear(int slot)
{
    if (ValidSlot(slot)) {
        ++generations[static_cast<std::size_t>(slot)];
        sweeps[static_cast<std::size_t>(slot)] = Sweep{};
        impedances[static_cast<std::size_t>(slot)].clear();
        resonances[static_cast<std::size_t>(slot)].clear();
        far_ends[static_cast<std::size_t>(slot)] = FarEnd::kNotTold;
        errors[static_cast<std::size_t>(slot)].clear();
    }
}

// How many rows the last question handed back.
EMSCRIPTEN_KEEPALIVE int coaxzo_sweep_rows()
{
    return static_cast<int>(row_count);
}

// slot's impedances, with S11, its return loss and SWR: "impedance" rows.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_sweep_impedances(int slot)
{
    rows.clear();
    row_count = 0;
    if (!ValidSlot(slot))
        return rows.data();
    const std::size_t at = static_cast<std::size_t>(slot);
    for (std::size_t i = 0; i < impedances[at].size(); ++i) {
        const ImpedancePoint& z = impedances[at][i];
        const SweepPoint& s = sweeps[at].points[i];
        rows.insert(rows.end(),
                    {z.mhz, z.r, z.x, s.re, s.im, ReturnLossDb(z.s11), StandingWaveRatio(z.s11)});
        ++row_count;
    }
    return rows.data();
}

// The shorted sweep's resonances, with the count's velocity factor on a
// cable of feet (0 when feet is not known): "resonance" rows.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_sweep_resonances(double feet)
{
    rows.clear();
    row_count = 0;
    for (const SweepResonance& r : resonances[0]) {
        const double velf = r.series && r.half_waves > 0 && feet > 0
                                ? CountVelocityFactor(r.mhz, r.half_waves, feet)
                                : 0;
        rows.insert(rows.end(), {r.mhz, r.r, r.r_plus_minus, r.plus_minus, r.series ? 1.0 : 0.0,
                                 r.doubtful ? 1.0 : 0.0, static_cast<double>(r.half_waves),
                                 r.counted_from_start ? 1.0 : 0.0, velf});
        ++row_count;
    }
    return rows.data();
}

// slot's impedance at mhz: one "at" row.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_sweep_at(int slot, double mhz)
{
    InterpolatedImpedance at;
    if (ValidSlot(slot))
        at = ImpedanceAt(impedances[static_cast<std::size_t>(slot)], mhz);
    rows = {at.inside ? 1.0 : 0.0, at.r, at.x, at.r_plus_minus, at.x_plus_minus};
    row_count = 1;
    return rows.data();
}

// The open/short cross-check on a cable of feet, one half wave long at
// half_wave_mhz: "open_short" rows.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_sweep_open_short(double feet, double half_wave_mhz)
{
    rows.clear();
    row_count = 0;
    for (const OpenShortPoint& p : OpenShort(impedances[1], impedances[0], feet, half_wave_mhz)) {
        rows.insert(rows.end(), {p.mhz, p.ro, p.xo, p.db_per_100ft, p.phase_velf,
                                 p.ill_conditioned ? 1.0 : 0.0});
        ++row_count;
    }
    return rows.data();
}

// The open/short figures at mhz, from a line through the well-conditioned
// points near it (see OpenShortAt): one "open_short_at" row.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_sweep_open_short_at(double feet, double half_wave_mhz,
                                                              double mhz)
{
    const OpenShortFit fit =
        OpenShortAt(OpenShort(impedances[1], impedances[0], feet, half_wave_mhz), mhz);
    rows = {fit.found ? 1.0 : 0.0,
            static_cast<double>(fit.points),
            fit.from_mhz,
            fit.to_mhz,
            fit.at.ro,
            fit.at.xo,
            fit.at.db_per_100ft,
            fit.at.phase_velf,
            fit.ro_plus_minus,
            fit.xo_plus_minus,
            fit.db_plus_minus,
            fit.velf_plus_minus};
    row_count = 1;
    return rows.data();
}

// Works out the time response of a made-up sweep of points points,
// low-pass or band-pass, handed back as coaxzo_sweep_time hands back a
// sweep's: called while the page is idle, so that the browser has compiled
// this code and the page's own that reads it, and readied their faster
// forms, before the first sweep of a cable needs them.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_time_warm_up(int points, int low_pass)
{
    Sweep sweep;
    const double first_step = low_pass != 0 ? 1 : 3;
    for (int k = 0; k < points; ++k) {
        const double hz = 1e4 * (first_step + k);
        const double turn = -2 * kPi * hz * 1e-7;
        sweep.points.push_back({hz, -0.9 * std::cos(turn), -0.9 * std::sin(turn)});
    }
    return TimeRows(sweep, -1, FarEnd::kShorted, 6, 0.05, 0, 0, 0);
}

// The cable seen in time from slot's sweep (the far end as its resonances
// tell it), the Kaiser window's beta and the threshold for listing
// reflections; distances by the length typed (feet), else by velf (0 for
// none) and its ±: one "time" row; its reflections before the end and its
// curves follow by coaxzo_sweep_time_faults and coaxzo_sweep_time_curve.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_sweep_time(int slot, double beta, double threshold,
                                                     double feet, double velf,
                                                     double velf_plus_minus)
{
    if (!ValidSlot(slot)) {
        Sweep none;
        const double* answer =
            TimeRows(none, -1, FarEnd::kNotTold, beta, threshold, feet, velf, velf_plus_minus);
        time_error = "There is no such sweep.";
        rows.back() = 1;  // failed
        return answer;
    }
    const std::size_t at = static_cast<std::size_t>(slot);
    // Where the resonances do not tell the far end (a cable that changes
    // along its length may not show the regular spacing they need), the
    // box the sweep was put in does: the shorted one or the open one. A
    // sweep that hardly swings is neither.
    const FarEnd told = far_ends[at] == FarEnd::kFlat      ? FarEnd::kNotTold
                        : far_ends[at] != FarEnd::kNotTold ? far_ends[at]
                        : at == 0                          ? FarEnd::kShorted
                        : at == 1                          ? FarEnd::kOpen
                                                           : FarEnd::kNotTold;
    return TimeRows(sweeps[at], slot, told, beta, threshold, feet, velf, velf_plus_minus);
}

// What was wrong with the last time response, or "".
EMSCRIPTEN_KEEPALIVE const char* coaxzo_sweep_time_error()
{
    return time_error.c_str();
}

// The last time response's reflections before the end: "time_fault" rows,
// as many as its "time" row's faults.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_sweep_time_faults()
{
    row_count = time_fault_count;
    return time_faults.data();
}

// The last time response's curves from the first delay, as many points
// as asked for or as it has: the "time_curve" items, one per delay, laid
// out as columns (every delay, then every impulse value, then every step
// value, 0 in band-pass). The page plots a few hundred of a long sweep's
// tens of thousands, and asks for them all only for a CSV.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_sweep_time_curve(int points)
{
    const std::size_t count =
        std::min(last_time.impulse.size(), static_cast<std::size_t>(std::max(points, 0)));
    time_curve.assign(3 * count, 0.0);
    double* const delays = time_curve.data();
    for (std::size_t i = 0; i < count; ++i)
        delays[i] = static_cast<double>(i) * last_time.bin_s;
    std::copy_n(last_time.impulse.begin(), count, delays + count);
    std::copy_n(last_time.step.begin(), std::min(count, last_time.step.size()), delays + 2 * count);
    row_count = count;
    return time_curve.data();
}

// The last time response's far end as a group delay taken evenly over
// from_mhz to to_mhz (see GroupDelayOver): one "time_over" row.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_sweep_time_over(double from_mhz, double to_mhz)
{
    const BandDelay band = GroupDelayOver(last_time, from_mhz * 1e6, to_mhz * 1e6);
    rows = {band.delay_s, band.plus_minus_s};
    row_count = 1;
    return rows.data();
}

// What a sweep from first_hz to last_hz in points points will show in
// time, at a velocity factor of velf: one "time_plan" row.
EMSCRIPTEN_KEEPALIVE const double* coaxzo_time_plan(double first_hz, double last_hz, int points,
                                                    double beta, double velf)
{
    const TimePlan plan = TimePlanOf(first_hz, last_hz, points, beta, velf);
    rows = {plan.low_pass ? 1.0 : 0.0, plan.resolution_s, plan.range_s, plan.resolution_feet,
            plan.range_feet};
    row_count = 1;
    return rows.data();
}

// Room for four sweeps of points points each, as re, im pairs: the short,
// the open and the load swept on the analyzer's port, then the sweep to
// correct, all at the same frequencies.
EMSCRIPTEN_KEEPALIVE double* coaxzo_calibration_room(int points)
{
    calibration.assign(8 * static_cast<std::size_t>(std::max(points, 0)), 0.0);
    return calibration.data();
}

// Takes the port's own errors out of the fourth sweep, in place: 0, or
// the first point (from 1) where the standards fix nothing or the reading
// cannot be corrected, the sweep then left unused.
EMSCRIPTEN_KEEPALIVE int coaxzo_calibrate(int points)
{
    const std::size_t n = calibration.size() / 8;
    if (points < 0 || static_cast<std::size_t>(points) != n)
        return 1;
    const auto at = [](std::size_t i) {
        return std::complex<double>(calibration[i], calibration[i + 1]);
    };
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = 2 * k;
        const auto port = ErrorsOf(at(i), at(2 * n + i), at(4 * n + i));
        const auto corrected = port ? Corrected(*port, at(6 * n + i)) : std::nullopt;
        if (!corrected)
            return static_cast<int>(k + 1);
        calibration[6 * n + i] = corrected->real();
        calibration[6 * n + i + 1] = corrected->imag();
    }
    return 0;
}

}  // extern "C"
