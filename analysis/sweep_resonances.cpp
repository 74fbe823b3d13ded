// Where a sweep of the cable's impedance has its resonances.
#include "analysis/sweep_resonances.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "analysis/statistics.h"
#include "analysis/sweep_noise.h"
#include "measurement/physical_constants.h"

namespace analysis {

namespace {

// |X| within this many σ of its noise has not clearly left zero.
constexpr double kNoiseBand = 3;
// A line's slope this many of its own σ from zero says which way X goes.
constexpr double kClearSlope = 4;

// X's noise (one σ) at point i.
double XNoise(const std::vector<ImpedancePoint>& p, std::size_t i)
{
    const double noise = NoiseAbout(p, i) * p[i].z_per_s11;
    return std::isfinite(noise) ? noise : 0;
}

// How far linear interpolation of X between points i and i + 1 can put its
// zero from the true one: a chord's error, X's curvature times the product
// of the distances to the two ends over twice its slope (the larger
// curvature of either side of the pair, as it changes across it), and the
// noise on the two points, over the slope.
double InterpolationSpread(const std::vector<ImpedancePoint>& p, std::size_t i, double mhz)
{
    if (p.size() < 3)
        return 0;
    double curvature = 0;
    if (i > 0)
        curvature = std::fabs(CurvatureAt(p, i - 1));
    if (i + 2 < p.size())
        curvature = std::max(curvature, std::fabs(CurvatureAt(p, i)));
    const double step = p[i + 1].mhz - p[i].mhz;
    const double t = (mhz - p[i].mhz) / step;
    const double slope = std::fabs((p[i + 1].x - p[i].x) / step);
    const double chord = curvature * (mhz - p[i].mhz) * (p[i + 1].mhz - mhz) / 2 / slope;
    const double spread = chord + InterpolatedNoise(p, i, t) / slope;
    return std::isfinite(spread) ? spread : 0;
}

// A change of X's sign from point a to point b, the next point whose X is
// not zero; the points between, if any, hold X at exactly zero.
struct SignChange {
    std::size_t a = 0, b = 0;
};

// Every change of X's sign along the sweep, points whose X is not finite
// passed over.
std::vector<SignChange> SignChanges(const std::vector<ImpedancePoint>& p)
{
    std::vector<SignChange> changes;
    bool have = false;
    std::size_t last = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (!std::isfinite(p[i].x) || p[i].x == 0)
            continue;
        if (have && (p[last].x > 0) != (p[i].x > 0))
            changes.push_back({last, i});
        have = true;
        last = i;
    }
    return changes;
}

// Whether X stays within its noise of zero over points from to to: two
// sign changes with only such points between are the noise about one
// crossing, not two crossings.
bool WithinNoise(const std::vector<ImpedancePoint>& p, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i <= to; ++i)
        if (std::isfinite(p[i].x) && std::fabs(p[i].x) >= kNoiseBand * XNoise(p, i))
            return false;
    return true;
}

// A straight line through points lo to hi of R and of X against frequency:
// where X's line is zero, R's line there, and how far the zero may be off
// (95 %, from the points' scatter about the line). clear is false when the
// slope is too small beside its own scatter to say where X goes through.
struct LineZero {
    double mhz = 0, r = 0, plus_minus = 0;
    bool clear = false;
};
LineZero ZeroOfLine(const std::vector<ImpedancePoint>& p, std::size_t lo, std::size_t hi)
{
    std::vector<double> f, x, r;
    for (std::size_t i = lo; i <= hi; ++i) {
        if (std::isfinite(p[i].x) && std::isfinite(p[i].r)) {
            f.push_back(p[i].mhz);
            x.push_back(p[i].x);
            r.push_back(p[i].r);
        }
    }
    LineZero zero;
    const StraightLine along_x = FitLine(f, x);
    if (f.size() < 3 || !along_x.fitted || along_x.slope == 0)
        return zero;
    zero.mhz = along_x.mean_x - along_x.mean_y / along_x.slope;
    zero.r = FitLine(f, r).At(zero.mhz);
    zero.plus_minus = along_x.PlusMinusAt(zero.mhz) / std::fabs(along_x.slope);
    zero.clear = std::fabs(along_x.slope) > kClearSlope * along_x.SlopeError() &&
                 zero.mhz >= p[lo].mhz && zero.mhz <= p[hi].mhz;
    return zero;
}

// Whether X's change from point a to point b is within its noise: its
// two-point slope then says little, and a line through more points is
// needed.
bool NoisyPair(const std::vector<ImpedancePoint>& p, std::size_t a, std::size_t b)
{
    const double noise = std::max(XNoise(p, a), XNoise(p, b));
    return std::fabs(p[b].x - p[a].x) < 2 * kNoiseBand * noise;
}

// The points about a crossing from a to b that a line through the noise
// takes: out to where X has clearly left zero (twice the noise band), then
// two more, never reaching the crossings before (floor) and after
// (ceiling).
std::pair<std::size_t, std::size_t> LineReach(const std::vector<ImpedancePoint>& p, std::size_t a,
                                              std::size_t b, std::size_t floor, std::size_t ceiling)
{
    constexpr std::size_t kMostEachSide = 64;
    const auto noisy = [&p](std::size_t i) {
        return !std::isfinite(p[i].x) || std::fabs(p[i].x) < 2 * kNoiseBand * XNoise(p, i);
    };
    std::size_t lo = a, hi = b;
    while (lo > floor && a - lo < kMostEachSide && noisy(lo))
        --lo;
    while (hi < ceiling && hi - b < kMostEachSide && noisy(hi))
        ++hi;
    lo = std::max(floor, lo >= 2 ? lo - 2 : 0);
    hi = std::min(ceiling, hi + 2);
    return {lo, hi};
}

// The crossing that sign changes first to last (of changes) make: one
// sign change between neighbouring points clear of the noise by linear
// interpolation, one onto points of X exactly zero at their middle, and
// one within the noise, or a run of them, by a line through the points
// about it, that line's zero taken only at or above the crossing found
// before (lines about two crossings close together may share points and
// put their zeros the wrong way round). Its R and its noise on R are set,
// series not yet.
struct Crossing {
    SweepResonance at;
    double r_noise = 0;  // 95 % of R's noise there
    bool clear = true;
};
Crossing CrossingOf(const std::vector<ImpedancePoint>& p, const std::vector<SignChange>& changes,
                    std::size_t first, std::size_t last, double above)
{
    const std::size_t a = changes[first].a, b = changes[last].b;
    Crossing c;
    const bool alone = first == last && !NoisyPair(p, a, b);
    if (alone && b == a + 1) {
        const double x0 = p[a].x, x1 = p[b].x;
        const double t = -x0 / (x1 - x0);
        c.at.mhz = p[a].mhz + t * (p[b].mhz - p[a].mhz);
        c.at.r = p[a].r + t * (p[b].r - p[a].r);
        c.at.plus_minus = InterpolationSpread(p, a, c.at.mhz);
        c.r_noise = InterpolatedNoise(p, a, t);
        return c;
    }
    if (alone) {
        const std::size_t middle = (a + b) / 2;
        c.at.mhz = p[middle].mhz;
        c.at.r = p[middle].r;
        c.at.plus_minus = InterpolationSpread(p, middle, c.at.mhz);
        c.r_noise = InterpolatedNoise(p, middle, 0);
        return c;
    }
    const std::size_t floor = first > 0 ? changes[first - 1].b : 0;
    const std::size_t ceiling = last + 1 < changes.size() ? changes[last + 1].a : p.size() - 1;
    const auto [lo, hi] = LineReach(p, a, b, floor, ceiling);
    const LineZero zero = ZeroOfLine(p, lo, hi);
    c.clear = zero.clear && zero.mhz >= above;
    c.at.mhz = c.clear ? zero.mhz : (p[a].mhz + p[b].mhz) / 2;
    c.at.r = c.clear ? zero.r : (p[a].r + p[b].r) / 2;
    c.at.plus_minus = c.clear ? zero.plus_minus : (p[b].mhz - p[a].mhz) / 2;
    c.r_noise = InterpolatedNoise(p, (a + b) / 2, 0);
    return c;
}

// The middle of the sweep's |Z|: a line's |Z| swings between Zo tanh(αl)
// and Zo coth(αl), a lossless line's |tan| has a median of one, so the
// series resonances lie below it and the parallel ones above.
double MiddleImpedance(const std::vector<ImpedancePoint>& p)
{
    std::vector<double> sizes;
    sizes.reserve(p.size());
    for (const ImpedancePoint& z : p) {
        const double size = std::hypot(z.r, z.x);
        if (std::isfinite(size))
            sizes.push_back(size);
    }
    return Median(std::move(sizes));
}

// Which a crossing is: a series resonance (rising, R below the middle
// |Z|), a parallel one (falling, R above it), or noise (false). A series
// one whose R lies within its noise of the middle is doubtful; so is a
// crossing whose line cannot say where X goes through.
bool Classify(Crossing& c, bool rising, double middle)
{
    const double r = c.at.r, noise = c.r_noise;
    c.at.r_plus_minus = noise;
    if (rising) {
        if (!(r > -noise) || !(r - noise < middle))
            return false;
        c.at.series = true;
        c.at.doubtful = !c.clear || !(r + noise < middle);
        return true;
    }
    c.at.series = false;
    return r > middle || r < -noise;
}

// The spacing of the clear series resonances, the median of the gaps
// between neighbours (a resonance left out does not double it); 0 with
// fewer than two.
double MedianSpacing(const std::vector<const SweepResonance*>& series)
{
    std::vector<double> gaps;
    for (std::size_t k = 1; k < series.size(); ++k)
        gaps.push_back(series[k]->mhz - series[k - 1]->mhz);
    return Median(std::move(gaps));
}

// The spacing about series resonance k: the gap to its neighbour (the next
// one, or for the last the one before) over the number of spacings it
// spans.
double LocalSpacing(const std::vector<const SweepResonance*>& series, std::size_t k, double median)
{
    const std::size_t other = k + 1 < series.size() ? k + 1 : k - 1;
    const double gap = std::fabs(series[other]->mhz - series[k]->mhz);
    const double spans = std::max(1.0, std::round(gap / median));
    return gap / spans;
}

// The clear series resonances among found, lowest first.
std::vector<const SweepResonance*> ClearSeries(const std::vector<SweepResonance>& found)
{
    std::vector<const SweepResonance*> series;
    for (const SweepResonance& r : found)
        if (r.series && !r.doubtful)
            series.push_back(&r);
    return series;
}

}  // namespace

FarEnd FarEndOf(const std::vector<SweepResonance>& found)
{
    const std::vector<const SweepResonance*> series = ClearSeries(found);
    const double median = MedianSpacing(series);
    if (!(median > 0))
        return FarEnd::kNotTold;
    // Whole numbers of the spacing give cos(2π f / Δf) near 1, odd
    // quarter waves (half numbers) near −1.
    double sum = 0;
    for (std::size_t k = 0; k < series.size(); ++k)
        sum += std::cos(2 * kPi * series[k]->mhz / LocalSpacing(series, k, median));
    const double mean = sum / static_cast<double>(series.size());
    return mean > 0.5 ? FarEnd::kShorted : mean < -0.5 ? FarEnd::kOpen : FarEnd::kNotTold;
}

FarEnd SweepFarEnd(const std::vector<ImpedancePoint>& points,
                   const std::vector<SweepResonance>& found)
{
    // A shorted or open line's |Z| swings from Zo tanh(αl) to Zo coth(αl),
    // more than four to one below 0.9 dB each way; a terminated one's far
    // less.
    constexpr double kResonantSwing = 4;
    return ImpedanceSwing(points) > kResonantSwing ? FarEndOf(found) : FarEnd::kFlat;
}

std::vector<SweepResonance> FindResonances(const std::vector<ImpedancePoint>& p)
{
    std::vector<SweepResonance> found;
    const std::vector<SignChange> changes = SignChanges(p);
    const double middle = MiddleImpedance(p);
    for (std::size_t first = 0; first < changes.size();) {
        std::size_t last = first;
        while (last + 1 < changes.size() && WithinNoise(p, changes[last].b, changes[last + 1].a))
            ++last;
        const double before = p[changes[first].a].x, after = p[changes[last].b].x;
        if ((before > 0) != (after > 0)) {
            const double above = found.empty() ? -HUGE_VAL : found.back().mhz;
            Crossing c = CrossingOf(p, changes, first, last, above);
            if (Classify(c, after > 0, middle))
                found.push_back(c.at);
        }
        first = last + 1;
    }
    std::vector<SweepResonance*> series, parallel;
    for (SweepResonance& r : found) {
        if (!r.series)
            parallel.push_back(&r);
        else if (!r.doubtful)
            series.push_back(&r);
    }
    if (series.empty() || FarEndOf(found) == FarEnd::kOpen)
        return found;
    // Counted from the start: a sweep that begins below the first quarter
    // wave (the line inductive there) shows the quarter wave's parallel
    // resonance first, and the first half wave at about twice it (the
    // second half wave would stand at 4/3 of the three-quarter wave).
    const double ratio = parallel.empty() ? 0 : series[0]->mhz / parallel[0]->mhz;
    const bool from_start = p.front().x > 0 && !parallel.empty() &&
                            parallel[0]->mhz < series[0]->mhz && ratio > 1.6 && ratio < 2.4;
    // Else from the spacing: the series resonances stand at whole numbers
    // of the half-wave frequency.
    const std::vector<const SweepResonance*> clear(series.begin(), series.end());
    const double median = MedianSpacing(clear);
    for (std::size_t k = 0; k < series.size(); ++k) {
        if (from_start) {
            // One more for each spacing past the first; a doubtful one left
            // out between does not shift the rest.
            series[k]->half_waves =
                1 + (median > 0
                         ? static_cast<int>(std::lround((series[k]->mhz - series[0]->mhz) / median))
                         : static_cast<int>(k));
            series[k]->counted_from_start = true;
        } else if (series.size() >= 2) {
            series[k]->half_waves =
                static_cast<int>(std::lround(series[k]->mhz / LocalSpacing(clear, k, median)));
        }
    }
    return found;
}

double CountVelocityFactor(double mhz, int half_waves, double feet)
{
    // 2 L f / (k c), L in metres and f in Hz.
    return 2 * (feet / kFeetPerMetre) * (mhz * 1e6) / (half_waves * kSpeedOfLight);
}

}  // namespace analysis
