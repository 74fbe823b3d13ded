// The cable seen in time. The windowed spectrum, made whole in low-pass
// (its DC point and its mirror), goes through one inverse transform for
// the responses to plot; each reflection's delay is then refined on the
// response and its first two derivatives worked out directly at any delay,
// by Newton's steps to where its slope is zero, so that it falls between
// the plotted points exactly where the response peaks. Where the far end
// tells the cable's loss, the shift its dispersion makes in that peak is
// worked out on a model of the sweep and taken out.
#include "analysis/time_response.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "analysis/fft.h"
#include "analysis/fitted_rules.h"
#include "measurement/physical_constants.h"

namespace analysis {

namespace {

using Complex = std::complex<double>;

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// A cable sends back at most what it is sent, |S11| 1; an analyzer whose
// calibration is a little off reads somewhat above that near a short or
// an open. Twice it is no reading of a cable: one such point would fill
// the whole response with its ripple, taken for reflections, and a larger
// one overflow the figures.
constexpr double kMostReflection = 2;

// Why the sweep's reflections are not a cable's, naming the first point
// past kMostReflection; "" when none is.
std::string ReflectionProblem(const Sweep& sweep)
{
    for (const SweepPoint& p : sweep.points) {
        const double size = std::hypot(p.re, p.im);
        if (size <= kMostReflection)
            continue;
        char words[200];
        std::snprintf(words, sizeof words,
                      "The time view needs a cable's reflections: |S11| is %.3g at %.6g MHz, "
                      "where a cable gives 1 at most; the file or the analyzer's calibration "
                      "is wrong there.",
                      size, p.hz / 1e6);
        return words;
    }
    return "";
}

// The Kaiser window of one beta: I0(beta sqrt(1 - u^2)) / I0(beta), its
// Bessel function's series (sum of q^k / k!^2, q = x^2 / 4) taken as a
// polynomial in q to as many terms as beta needs, so that each point costs
// a few multiplications and no division.
class KaiserWindow {
public:
    explicit KaiserWindow(double beta) : quarter_beta_square_(beta * beta / 4)
    {
        // Every term is positive and the largest q is at the top, so the
        // terms left out at q there bound what they leave out anywhere.
        double term = 1, sum = 1;
        coefficients_.push_back(1);
        for (int k = 1; k < 200 && term >= 1e-17 * sum; ++k) {
            coefficients_.push_back(coefficients_.back() / (static_cast<double>(k) * k));
            term *= quarter_beta_square_ / (static_cast<double>(k) * k);
            sum += term;
        }
        // Zeros to a whole number of fours, for the four chains below.
        coefficients_.resize((coefficients_.size() + 3) / 4 * 4, 0);
        per_top_ = 1 / I0(quarter_beta_square_);
    }

    // The window at u, from -1 to 1 across it.
    double At(double u) const
    {
        const double inside = 1 - u * u;
        return inside <= 0 ? per_top_ : I0(quarter_beta_square_ * inside) * per_top_;
    }

private:
    // I0(x) for q = x^2 / 4: four Horner's rules in q^4, one for each
    // fourth coefficient, so that each waits on a quarter as many steps.
    double I0(double q) const
    {
        const double q2 = q * q, q4 = q2 * q2;
        double part0 = 0, part1 = 0, part2 = 0, part3 = 0;
        for (std::size_t k = coefficients_.size(); k > 0; k -= 4) {
            part0 = part0 * q4 + coefficients_[k - 4];
            part1 = part1 * q4 + coefficients_[k - 3];
            part2 = part2 * q4 + coefficients_[k - 2];
            part3 = part3 * q4 + coefficients_[k - 1];
        }
        return part0 + q * part1 + q2 * (part2 + q * part3);
    }

    double quarter_beta_square_;
    std::vector<double> coefficients_;
    double per_top_ = 1;
};

// The spectrum the transform works on: each frequency (Hz), evenly spaced
// step_hz apart, its windowed S11, and the windowed DC point for low-pass.
struct Spectrum {
    double step_hz = 0;
    std::vector<double> hz;
    std::vector<double> window;  // at each frequency
    std::vector<Complex> weighted;
    double dc = 0;     // windowed, low-pass only
    double total = 0;  // the window's sum over the whole band (both sides in low-pass)
    // How far the noise on S11 (one sigma each part, per unit) moves the
    // response's slope: the root sum of squares of each point's share.
    double slope_per_noise = 0;
    bool low_pass = false;
};

// How far a frequency may sit off its place on the grid: a part of the
// step, or half a hertz, whichever is more. A file written in whole hertz
// holds a grid whose step is no whole number of hertz that far off; the
// phase that moves at the cable's delay (pi 1e-6 rad per microsecond) is
// far below any sweep's noise.
double OffGrid(double step, double part)
{
    return std::max(part * step, 0.5 + 1e-9);
}

// True when the first n points' frequencies are harmonic (see
// HarmonicGrid).
bool Harmonic(const SweepPoint* p, std::size_t n)
{
    if (n < 2)
        return false;
    // The last point fixes the step best: each point's own rounding is the
    // least part of it there.
    const double step = p[n - 1].hz / static_cast<double>(n);
    if (!(step > 0))
        return false;
    for (std::size_t k = 0; k < n; ++k)
        if (std::fabs(p[k].hz - static_cast<double>(k + 1) * step) > OffGrid(step, 1e-6))
            return false;
    return true;
}

// S11 at zero frequency: -1 or +1 as the far end is told, else drawn
// straight through the first two points and taken as the real value it
// must be, within -1 to 1.
double DcPoint(const SweepPoint* p, FarEnd far_end)
{
    if (far_end == FarEnd::kShorted)
        return -1;
    if (far_end == FarEnd::kOpen)
        return 1;
    return std::clamp(2 * p[0].re - p[1].re, -1.0, 1.0);
}

// The spectrum of the sweep's first n points, windowed: the lower half's
// as the whole's, without a copy of the sweep. Its loop writes plain
// arrays, so that it calls none of the library's code for vectors, which
// the page's module may hold compiled for size.
Spectrum SpectrumOf(const Sweep& sweep, std::size_t n, const TimeSettings& settings)
{
    const SweepPoint* const p = sweep.points.data();
    Spectrum spectrum;
    spectrum.low_pass = Harmonic(p, n);
    const double first = p[0].hz, last = p[n - 1].hz;
    spectrum.step_hz = (last - first) / static_cast<double>(n - 1);
    spectrum.hz = std::vector<double>(n);
    spectrum.window = std::vector<double>(n);
    spectrum.weighted = std::vector<Complex>(n);
    double* const hz = spectrum.hz.data();
    double* const weights = spectrum.window.data();
    // std::complex is laid out as its real part and then its imaginary.
    double* const weighted = reinterpret_cast<double*>(spectrum.weighted.data());
    const KaiserWindow window(settings.kaiser_beta);
    for (std::size_t k = 0; k < n; ++k) {
        // Low-pass: half a window, its top at zero frequency; band-pass:
        // a whole one across the band.
        const double u =
            spectrum.low_pass ? p[k].hz / last : 2 * (p[k].hz - first) / (last - first) - 1;
        const double w = window.At(u);
        hz[k] = p[k].hz;
        weights[k] = w;
        weighted[2 * k] = w * p[k].re;
        weighted[2 * k + 1] = w * p[k].im;
        spectrum.total += spectrum.low_pass ? 2 * w : w;
        const double each = 2 * kPi * p[k].hz * w;
        spectrum.slope_per_noise += (spectrum.low_pass ? 4 : 1) * each * each;
    }
    if (spectrum.low_pass) {
        spectrum.dc = DcPoint(p, settings.far_end);
        spectrum.total += 1;  // the window's top, at zero frequency
    }
    spectrum.slope_per_noise = std::sqrt(spectrum.slope_per_noise) / spectrum.total;
    return spectrum;
}

// The response at a round-trip delay, with its slope and its curvature
// there (per second and per second squared).
struct Local {
    double value = 0, slope = 0, curve = 0;
};

// The response at a round-trip delay of t seconds, worked out directly:
// low-pass real, band-pass its magnitude. The frequencies are evenly
// spaced, so each point's phasor is the last one's turned by one step,
// set exactly again every 64 points. The sums weighed by each angular
// frequency and its square give the derivatives.
Local LocalAt(const Spectrum& spectrum, double t)
{
    // The products written out: std::complex's own checks each one for
    // infinities, several times slower.
    double s0_re = 0, s0_im = 0, s1_re = 0, s1_im = 0, s2_re = 0, s2_im = 0;
    const Complex turn = std::polar(1.0, 2 * kPi * spectrum.step_hz * t);
    double p_re = 1, p_im = 0;
    for (std::size_t k = 0; k < spectrum.hz.size(); ++k) {
        const double omega = 2 * kPi * spectrum.hz[k];
        if (k % 64 == 0) {
            const Complex exact = std::polar(1.0, omega * t);
            p_re = exact.real();
            p_im = exact.imag();
        }
        const Complex w = spectrum.weighted[k];
        const double re = w.real() * p_re - w.imag() * p_im;
        const double im = w.real() * p_im + w.imag() * p_re;
        s0_re += re;
        s0_im += im;
        s1_re += omega * re;
        s1_im += omega * im;
        s2_re += omega * omega * re;
        s2_im += omega * omega * im;
        const double next_re = p_re * turn.real() - p_im * turn.imag();
        p_im = p_re * turn.imag() + p_im * turn.real();
        p_re = next_re;
    }
    const double total = spectrum.total;
    Local local;
    if (spectrum.low_pass) {
        // The mirror's half doubles the real part: S' = j S1, S'' = -S2.
        local.value = (spectrum.dc + 2 * s0_re) / total;
        local.slope = -2 * s1_im / total;
        local.curve = -2 * s2_re / total;
        return local;
    }
    // |S|' = Re(conj(S) S') / |S|, and |S|'' from it.
    const double size = std::hypot(s0_re, s0_im);
    if (!(size > 0))
        return local;
    const double along = s0_re * -s1_im + s0_im * s1_re;   // Re(conj(S) j S1)
    const double bend = -(s0_re * s2_re + s0_im * s2_im);  // Re(conj(S) -S2)
    const double speed = s1_re * s1_re + s1_im * s1_im;    // |S'|^2
    local.value = size / total;
    local.slope = along / size / total;
    local.curve = ((speed + bend) / size - along * along / (size * size * size)) / total;
    return local;
}

// A peak of |response|: where, and the response there.
struct Peak {
    double t = 0;
    Local local;
};

// The delay near t, within bin either way, where |response| peaks: Newton's
// steps to where its slope is zero, each a whole step while the response
// bends down there (as it does near a peak's top) and a quarter bin uphill
// otherwise. Near the top each step leaves about the square of the last
// one's error, so once a step is below a thousandth of a bin, what it
// leaves is below a millionth and no more are taken: from a start within
// a tenth of a bin, two or three steps.
Peak PeakNear(const Spectrum& spectrum, double t, double bin)
{
    Peak peak;
    peak.t = t;
    for (int round = 0; round < 12; ++round) {
        peak.local = LocalAt(spectrum, peak.t);
        const double sign = peak.local.value < 0 ? -1 : 1;
        const double slope = sign * peak.local.slope, curve = sign * peak.local.curve;
        const double move = curve < 0   ? -slope / curve
                            : slope > 0 ? bin / 4
                            : slope < 0 ? -bin / 4
                                        : 0;
        const double next = std::clamp(peak.t + move, t - bin, t + bin);
        const bool settled = curve < 0 && std::fabs(next - peak.t) < 1e-3 * bin;
        peak.t = next;
        if (settled)
            break;
    }
    return peak;
}

// Where between bins i - 1 and i + 1 of the plotted |impulse| its peak
// near i lies, from the parabola through the three: a start for PeakNear.
double BinPeak(const std::vector<double>& impulse, std::size_t i, double bin)
{
    const double t = static_cast<double>(i) * bin;
    if (i == 0 || i + 1 >= impulse.size())
        return t;
    const double before = std::fabs(impulse[i - 1]), middle = std::fabs(impulse[i]),
                 after = std::fabs(impulse[i + 1]);
    const double curve = before - 2 * middle + after;
    if (!(curve < 0))
        return t;
    return t + std::clamp((before - after) / (2 * curve), -0.5, 0.5) * bin;
}

// The noise on S11 (one sigma, each part) the sweep itself shows: |S11|
// changes slowly along a sweep, and its third differences are the noise's,
// twenty times its variance.
double NoiseOf(const Sweep& sweep)
{
    const std::vector<SweepPoint>& p = sweep.points;
    if (p.size() < 8)
        return 0;
    std::vector<double> sizes(p.size()), squares;
    for (std::size_t i = 0; i < p.size(); ++i)
        sizes[i] = std::sqrt(p[i].re * p[i].re + p[i].im * p[i].im);
    const auto size = [&](std::size_t i) { return sizes[i]; };
    squares.reserve(p.size());
    for (std::size_t i = 0; i + 3 < p.size(); ++i) {
        const double third = size(i + 3) - 3 * size(i + 2) + 3 * size(i + 1) - size(i);
        squares.push_back(third * third);
    }
    // The median, over 0.455 (a chi-square of one degree's median), stands
    // off the rare point a resonance's sharp dip moves.
    const auto middle = squares.begin() + static_cast<std::ptrdiff_t>(squares.size() / 2);
    // A comparison of this file's own, so that the selection is this
    // file's too, compiled as it is, whatever else the page's module holds.
    std::nth_element(squares.begin(), middle, squares.end(),
                     [](double a, double b) { return a < b; });
    return std::sqrt(*middle / 0.455 / 20);
}

// How far a reflection's delay may lie from where its peak would be
// without the noise (95 %): the noise moves the response's slope at the
// peak, and the peak's curvature turns that into a delay. Band-pass peaks
// on the magnitude alike.
double DelayPlusMinus(const Spectrum& spectrum, const Local& at_peak, double noise, double bin)
{
    const double slope_noise = noise * spectrum.slope_per_noise;
    // What Newton's steps leave is far below a thousandth of a bin.
    const double floor = 1e-3 * bin;
    if (!(std::fabs(at_peak.curve) > 0))
        return kUnknown;
    return std::hypot(1.96 * slope_noise / std::fabs(at_peak.curve), floor);
}

// The cable's loss there and back as a sweep of it shorted or open shows
// it: such an end reflects all that reaches it, so -ln|S11| is the loss of
// the whole way, skin sqrt(f) + dielectric f (f in hertz), fitted by least
// squares, neither below zero. Points of |S11| 1 or more tell nothing.
struct LossFit {
    double skin = 0;        // nepers per root hertz
    double dielectric = 0;  // nepers per hertz
};

LossFit LossOf(const Sweep& sweep)
{
    double xx = 0, xy = 0, yy = 0, xz = 0, yz = 0;  // x = sqrt f, y = f, z = -ln|S11|
    // A thousand points or so fit two figures as well as ten thousand.
    const std::size_t every = std::max<std::size_t>(1, sweep.points.size() / 1024);
    for (std::size_t k = 0; k < sweep.points.size(); k += every) {
        const SweepPoint& p = sweep.points[k];
        const double size = std::hypot(p.re, p.im);
        if (!(size > 0 && size < 1 && p.hz > 0))
            continue;
        const double x = std::sqrt(p.hz), y = p.hz, z = -std::log(size);
        xx += x * x;
        xy += x * y;
        yy += y * y;
        xz += x * z;
        yz += y * z;
    }
    LossFit fit;
    const double det = xx * yy - xy * xy;
    if (!(det > 0))
        return fit;
    fit.skin = (xz * yy - yz * xy) / det;
    fit.dielectric = (xx * yz - xy * xz) / det;
    if (fit.dielectric < 0)
        fit = {std::max(xz / xx, 0.0), 0};
    else if (fit.skin < 0)
        fit = {0, std::max(yz / yy, 0.0)};
    return fit;
}

// How the cable's dispersion places a reflection's peak: its skin effect
// delays each frequency by a phase equal to the loss it causes (nepers
// as radians), so the low frequencies come back later, and the peak
// falls at a mean of the delays that is not the group delay weighed over
// the band. shift is where the peak falls less that weighed group delay;
// excess how far that weighed group delay lies beyond the delay at
// infinite frequency, the size of the dispersion there.
struct Dispersed {
    double shift = 0;
    double excess = 0;
};

// Dispersed for a reflection at t of the sign given (low-pass), whose way
// there and back has lost the share given of the sweep's loss: worked out
// on a model of the sweep, a line of that loss and its skin effect's
// phase on the same frequencies and window, its peak found as the
// sweep's is. The model's own delay is set so that its peak falls near t.
Dispersed DispersedAt(const Spectrum& spectrum, const LossFit& fit, double share, double t,
                      double sign, double bin)
{
    Dispersed dispersed;
    const double skin = share * fit.skin, dielectric = share * fit.dielectric;
    if (!(skin > 0 && t > 0))
        return dispersed;
    const std::size_t n = spectrum.hz.size();
    Spectrum model;
    model.step_hz = spectrum.step_hz;
    model.hz = spectrum.hz;
    model.weighted = std::vector<Complex>(n);
    model.low_pass = spectrum.low_pass;
    model.dc = sign;
    model.total = spectrum.total;
    const double* const hz = model.hz.data();
    const double* const window = spectrum.window.data();
    std::vector<double> sizes(n), roots(n);
    // A first estimate of how far the peak lies beyond the model's delay:
    // low-pass, where the real part peaks, the phase delay weighed by the
    // window, the loss and the square of the frequency; band-pass, where
    // the envelope does, the group delay weighed by the window and the
    // loss. The group delay's excess is the weighed mean beside it.
    double lead = 0, lead_weights = 0, excess = 0, weights = 0;
    for (std::size_t k = 0; k < n; ++k) {
        roots[k] = std::sqrt(hz[k]);
        sizes[k] = window[k] * std::exp(-skin * roots[k] - dielectric * hz[k]);
        const double group = skin / (4 * kPi * roots[k]);
        excess += sizes[k] * group;
        weights += sizes[k];
        const double f2 = spectrum.low_pass ? hz[k] * hz[k] : 1;
        lead += sizes[k] * f2 * (spectrum.low_pass ? 2 * group : group);
        lead_weights += sizes[k] * f2;
    }
    dispersed.excess = excess / weights;
    const double delay = t - lead / lead_weights;
    double* const weighted = reinterpret_cast<double*>(model.weighted.data());
    for (std::size_t k = 0; k < n; ++k) {
        const double phase = 2 * kPi * hz[k] * delay + skin * roots[k];
        weighted[2 * k] = sign * sizes[k] * std::cos(phase);
        weighted[2 * k + 1] = -sign * sizes[k] * std::sin(phase);
    }
    dispersed.shift = PeakNear(model, t, bin).t - (delay + dispersed.excess);
    return dispersed;
}

// What the transform works from: the whole band's spectrum and its lower
// half's (for how far a delay moves with the band, worked out only where
// it is needed), the cable's loss when the far end is told shorted or
// open, the noise on S11, and the responses' bin.
struct Spectra {
    Spectrum whole, lower;
    bool loss_known = false;
    LossFit loss;
    double noise = 0;
    double bin = 0;
    double resolution = 0;
};

// How far a reflection's delay moves when only the lower half of the band
// is transformed: the cable's dispersion and its loss make each
// frequency's delay its own, and the peak's delay is some mean of them
// that the window and the loss weigh; a reflection near it moves it too.
// The whole move is kept as doubt: on the model cables it was never
// passed.
double HalfBandSpread(const Spectra& spectra, double t)
{
    return std::fabs(PeakNear(spectra.lower, t, spectra.resolution).t - t);
}

// The impedance beyond a single step that reflects rho over that before
// it; told in low-pass only, where rho has its sign.
double ImpedanceRatio(double rho, bool low_pass)
{
    return low_pass && std::fabs(rho) < 1 ? (1 + rho) / (1 - rho) : kUnknown;
}

// The reflection at a peak of the response, whose way there and back has
// lost the share given of the whole way's loss. With the cable's loss
// known, its delay is the group delay weighed over the band by the
// window and the loss: the peak's, less the shift the dispersion makes
// (DispersedAt); its ± the noise's and what the model of the cable leaves
// out, which grows as the square of the dispersion's size
// (fitted::TimeDelay); and before the end, where other reflections lie
// near and their lobes move the peak, the half band's move as well.
// Otherwise the peak's delay, its ± the noise's and the half band's move.
Reflection ReflectionAt(const Spectra& spectra, const Peak& peak, double share)
{
    const Spectrum& spectrum = spectra.whole;
    Reflection reflection;
    reflection.rho = peak.local.value;
    reflection.impedance_ratio = ImpedanceRatio(reflection.rho, spectrum.low_pass);
    const double noise = DelayPlusMinus(spectrum, peak.local, spectra.noise, spectra.bin);
    if (!spectra.loss_known) {
        reflection.delay_s = peak.t;
        reflection.plus_minus_s = std::hypot(noise, HalfBandSpread(spectra, peak.t));
        return reflection;
    }
    const Dispersed dispersed =
        DispersedAt(spectrum, spectra.loss, share, peak.t,
                    spectrum.low_pass && reflection.rho < 0 ? -1 : 1, spectra.bin);
    reflection.delay_s = peak.t - dispersed.shift;
    reflection.dispersion_s = dispersed.excess;
    reflection.plus_minus_s = std::hypot(
        noise, fitted::TimeDelay::kSecondOrder * dispersed.excess * dispersed.excess / peak.t);
    if (share < 1)
        reflection.plus_minus_s =
            std::hypot(reflection.plus_minus_s, HalfBandSpread(spectra, peak.t));
    return reflection;
}

// The responses to plot, one inverse transform for both: low-pass the
// real one of the spectrum made whole (its mirror implied), band-pass a
// complex one of the band from 0 on. Each reflection's delay is refined
// between their points, so one point of the sweep each (before the length
// is rounded up to a power of two) is enough.
void Transform(const Spectrum& spectrum, TimeResponse& response)
{
    const std::size_t n = spectrum.hz.size();
    const std::size_t length = FftLength(spectrum.low_pass ? 2 * n + 1 : n);
    response.bin_s = 1 / (static_cast<double>(length) * spectrum.step_hz);
    response.impulse = std::vector<double>(length);
    if (spectrum.low_pass) {
        // A harmonic grid's k-th point at k + 1, the DC point at 0.
        std::vector<Complex> half(length / 2 + 1, 0);
        half[0] = spectrum.dc;
        for (std::size_t k = 0; k < n; ++k)
            half[k + 1] = spectrum.weighted[k];
        const std::vector<double> real = InverseRealFft(half);
        response.step = std::vector<double>(length);
        // Multiplied by the reciprocals: a division each took as long as
        // the transform's last stage.
        const double per_total = 1 / spectrum.total, per_length = 1 / static_cast<double>(length);
        double step = 0;
        for (std::size_t i = 0; i < length; ++i) {
            response.impulse[i] = real[i] * per_total;
            step += real[i] * per_length;
            response.step[i] = step;
        }
        return;
    }
    std::vector<Complex> data(length, 0);
    for (std::size_t k = 0; k < n; ++k)
        data[k] = spectrum.weighted[k];
    Fft(data, true);
    const double per_total = 1 / spectrum.total;
    for (std::size_t i = 0; i < length; ++i)
        response.impulse[i] =
            std::sqrt(data[i].real() * data[i].real() + data[i].imag() * data[i].imag()) *
            per_total;
}

// What the cable's loss leaves of a reflection by the time it is back
// at the near end, at each delay. A shorted or an open far end reflects
// all that reaches it, so its own height is what the loss leaves of the
// whole way there and back, and a reflection at a share of its delay has
// lost that share of it in dB. A 75 ohm splice 30 ft into 100 ft of RG-58
// class cable reads 1.36 times the line's impedance from the impulse's
// height alone, and 1.51 with the loss taken out, where it is 1.5.
struct EchoLoss {
    double end_size = 1;
    double end_delay_s = 0;  // 0 when the far end is not told: nothing is taken out

    double At(double t) const
    {
        return end_delay_s > 0 ? std::pow(end_size, t / end_delay_s) : 1;
    }
};

EchoLoss EchoLossOf(const Reflection& end, FarEnd far_end)
{
    EchoLoss loss;
    const double size = std::fabs(end.rho);
    if ((far_end == FarEnd::kShorted || far_end == FarEnd::kOpen) && size > 0 && size <= 1 &&
        end.delay_s > 0) {
        loss.end_size = size;
        loss.end_delay_s = end.delay_s;
    }
    return loss;
}

// The reflections before the end, as large as they are where they happen
// (the loss taken out): each peak of |impulse| at least the threshold
// there, a resolution from the near end, from the end, and from any larger
// one.
std::vector<Reflection> FaultsOf(Spectra& spectra, const Sweep& sweep, const TimeSettings& settings,
                                 const TimeResponse& response, const EchoLoss& loss)
{
    const double threshold = settings.threshold;
    std::vector<Reflection> found;
    const double bin = response.bin_s;
    const auto at = [&](std::size_t i) { return std::fabs(response.impulse[i]); };
    const double last = response.end.delay_s - response.resolution_s;
    for (std::size_t i = 1; i + 1 < response.impulse.size(); ++i) {
        const double t = static_cast<double>(i) * bin;
        if (t > last)
            break;
        if (t < response.resolution_s || at(i) < threshold * loss.At(t) || at(i) < at(i - 1) ||
            at(i) < at(i + 1))
            continue;
        // The lower half's spectrum only once a reflection needs it.
        if (spectra.lower.hz.empty())
            spectra.lower = SpectrumOf(sweep, sweep.points.size() / 2, settings);
        const Peak peak = PeakNear(spectra.whole, BinPeak(response.impulse, i, bin), bin);
        Reflection reflection = ReflectionAt(spectra, peak, peak.t / response.end.delay_s);
        reflection.rho /= loss.At(reflection.delay_s);
        reflection.impedance_ratio = ImpedanceRatio(reflection.rho, spectra.whole.low_pass);
        if (!found.empty() && reflection.delay_s - found.back().delay_s < response.resolution_s) {
            if (std::fabs(reflection.rho) > std::fabs(found.back().rho))
                found.back() = reflection;
            continue;
        }
        found.push_back(reflection);
    }
    return found;
}

}  // namespace

std::string TimeSettingsProblem(const TimeSettings& settings)
{
    if (!(settings.kaiser_beta >= 0 && settings.kaiser_beta <= 20))
        return "The window's beta must lie from 0 to 20.";
    if (!(settings.threshold > 0 && settings.threshold < 1))
        return "The threshold must lie above 0 and below 1.";
    if (!(settings.noise >= 0 && std::isfinite(settings.noise)))
        return "The noise must be 0 or more.";
    return "";
}

bool EvenlySpaced(const Sweep& sweep)
{
    const std::vector<SweepPoint>& p = sweep.points;
    if (p.size() < 2)
        return false;
    const double step = (p.back().hz - p.front().hz) / static_cast<double>(p.size() - 1);
    for (std::size_t k = 0; k < p.size(); ++k)
        if (std::fabs(p[k].hz - (p.front().hz + static_cast<double>(k) * step)) >
            OffGrid(step, 1e-3))
            return false;
    return step > 0;
}

bool HarmonicGrid(const Sweep& sweep)
{
    return Harmonic(sweep.points.data(), sweep.points.size());
}

TimePlan TimePlanOf(double first_hz, double last_hz, int points, double kaiser_beta, double velf)
{
    TimePlan plan;
    if (!(points >= 2 && last_hz > first_hz && first_hz > 0))
        return plan;
    const double step = (last_hz - first_hz) / (points - 1);
    plan.low_pass = std::fabs(first_hz - step) <= 1e-6 * step;
    // The window widens the response's lobes: Kaiser's main lobe grows
    // about as sqrt(1 + (beta / pi)^2).
    const double widening = std::sqrt(1 + (kaiser_beta / kPi) * (kaiser_beta / kPi));
    plan.resolution_s = widening / (plan.low_pass ? 2 * last_hz : last_hz - first_hz);
    plan.range_s = 1 / step;
    const double feet_per_second = kSpeedOfLight * velf / 2 * kFeetPerMetre;
    plan.resolution_feet = plan.resolution_s * feet_per_second;
    plan.range_feet = plan.range_s * feet_per_second;
    return plan;
}

TimeResponse TimeResponseOf(const Sweep& sweep, const TimeSettings& settings)
{
    TimeResponse response;
    response.error = TimeSettingsProblem(settings);
    if (!response.error.empty())
        return response;
    const std::size_t n = sweep.points.size();
    const double step_hz =
        n >= 2 ? (sweep.points.back().hz - sweep.points.front().hz) / static_cast<double>(n - 1)
               : 0;
    if (n < 8 || !(step_hz > 0)) {
        response.error = "The time view needs a sweep of 8 points or more.";
        return response;
    }
    if (!EvenlySpaced(sweep)) {
        response.error = "The time view needs a sweep whose frequencies are evenly spaced.";
        return response;
    }
    response.error = ReflectionProblem(sweep);
    if (!response.error.empty())
        return response;
    Spectra spectra;
    spectra.whole = SpectrumOf(sweep, n, settings);
    spectra.loss_known = settings.far_end == FarEnd::kShorted || settings.far_end == FarEnd::kOpen;
    if (spectra.loss_known)
        spectra.loss = LossOf(sweep);
    else
        spectra.lower = SpectrumOf(sweep, n / 2, settings);
    const Spectrum& spectrum = spectra.whole;
    response.low_pass = spectrum.low_pass;
    Transform(spectrum, response);
    const TimePlan planned = TimePlanOf(sweep.points.front().hz, sweep.points.back().hz,
                                        static_cast<int>(n), settings.kaiser_beta, 0);
    response.resolution_s = planned.resolution_s;
    response.range_s = planned.range_s;

    spectra.bin = response.bin_s;
    spectra.resolution = response.resolution_s;
    // The far end: the largest reflection a resolution or more from the
    // near end.
    std::size_t largest = 0;
    for (std::size_t i = 0; i < response.impulse.size(); ++i) {
        const double t = static_cast<double>(i) * response.bin_s;
        if (t >= response.resolution_s &&
            std::fabs(response.impulse[i]) > std::fabs(response.impulse[largest]))
            largest = i;
    }
    const double rough = BinPeak(response.impulse, largest, response.bin_s);
    const Peak end = PeakNear(spectrum, rough, response.bin_s);
    spectra.noise = settings.noise > 0 ? settings.noise : NoiseOf(sweep);
    response.end = ReflectionAt(spectra, end, 1);
    response.end_sign = !spectrum.low_pass ? 0 : response.end.rho > 0 ? 1 : -1;
    const EchoLoss loss = EchoLossOf(response.end, settings.far_end);
    response.loss_taken_out = loss.end_delay_s > 0;
    response.skin_loss = spectra.loss_known ? spectra.loss.skin : 0;
    response.faults = FaultsOf(spectra, sweep, settings, response, loss);
    return response;
}

BandDelay GroupDelayOver(const TimeResponse& time, double from_hz, double to_hz)
{
    BandDelay band{time.end.delay_s, time.end.plus_minus_s};
    if (!(time.skin_loss > 0 && from_hz > 0 && to_hz > from_hz && time.end.delay_s > 0))
        return band;
    // The skin effect's phase is its loss, skin sqrt(f) radians, so its
    // group delay is skin / (4 pi sqrt(f)); taken evenly over the band,
    // skin (sqrt(to) - sqrt(from)) / (2 pi (to - from)).
    const double excess =
        time.skin_loss * (std::sqrt(to_hz) - std::sqrt(from_hz)) / (2 * kPi * (to_hz - from_hz));
    band.delay_s = time.end.delay_s - time.end.dispersion_s + excess;
    band.plus_minus_s = std::hypot(
        time.end.plus_minus_s, fitted::TimeDelay::kSecondOrder * excess * excess / band.delay_s);
    return band;
}

Distance DistanceOf(const Reflection& reflection, const Reflection& end, double feet, double velf,
                    double velf_plus_minus)
{
    Distance distance;
    if (feet > 0 && end.delay_s > 0) {
        const double ratio = reflection.delay_s / end.delay_s;
        distance.feet = feet * ratio;
        distance.plus_minus_feet = feet * std::hypot(reflection.plus_minus_s / end.delay_s,
                                                     ratio * end.plus_minus_s / end.delay_s);
        return distance;
    }
    if (!(velf > 0)) {
        distance.feet = distance.plus_minus_feet = kUnknown;
        return distance;
    }
    const double metres_per_second = kSpeedOfLight * velf / 2;
    distance.feet = reflection.delay_s * metres_per_second * kFeetPerMetre;
    distance.plus_minus_feet =
        std::hypot(reflection.plus_minus_s * metres_per_second,
                   reflection.delay_s * kSpeedOfLight * velf_plus_minus / 2) *
        kFeetPerMetre;
    return distance;
}

}  // namespace analysis
