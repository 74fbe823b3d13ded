// The shorted line near a resonance: a model of the line there (a
// skin-effect conductor over a lossy dielectric) for where R and |Z| are
// lowest, and what the record tells of its loss.
#include "analysis/line_model.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "analysis/fitted_rules.h"
#include "measurement/physical_constants.h"

namespace analysis {

namespace {

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// How far below X's zero the shorted line's R and |Z| are lowest, in MHz.
struct LocalOffsets {
    double lowest_r = std::numeric_limits<double>::quiet_NaN();
    double lowest_z = std::numeric_limits<double>::quiet_NaN();
};

// Bisection for a sign change of f on [low, high].
template <typename F>
double SignChange(F f, double low, double high)
{
    const bool low_positive = f(low) > 0;
    for (int round = 0; round < 60; ++round) {
        const double middle = (low + high) / 2;
        ((f(middle) > 0) == low_positive ? low : high) = middle;
    }
    return (low + high) / 2;
}

// Golden section for the lowest f on [low, high].
template <typename F>
double Lowest(F f, double low, double high)
{
    const double g = (std::sqrt(5.0) - 1) / 2;
    double c = high - g * (high - low), d = low + g * (high - low);
    double fc = f(c), fd = f(d);
    for (int round = 0; round < 60; ++round) {
        if (fc < fd) {
            high = d;
            d = c;
            fd = fc;
            c = high - g * (high - low);
            fc = f(c);
        } else {
            low = c;
            c = d;
            fc = fd;
            d = low + g * (high - low);
            fd = f(d);
        }
    }
    return (low + high) / 2;
}

// Where the shorted line's X is zero and its R and |Z| are lowest near the
// k-th resonance, read at mhz (at |Z|'s lowest if read_at_impedance, else
// at R's), from a model of the line there: a skin-effect conductor whose
// share y of the impedance falls as 1 / sqrt(f), over a dielectric of the
// loss tangent LossTangentFor gives, Zo(f)^2 (1 - j tan_delta) =
// Zinf^2 (1 + 2y (1 - j)); the loss alpha l its conductor's part rising as
// sqrt(f) and its dielectric's as the phase; the phase as f (1 + y). The
// conductor's loss is y k pi (1 - 2y) at the half wave, so the lowest R
// tells y and nothing else is needed. On the model cables R's offset comes
// within 0.2 % (with the shortfall below made up for), and |Z|'s within 2 %.
LocalOffsets OffsetsOnModel(const LineRecord& line, double mhz, int k, bool read_at_impedance,
                            double tan_delta)
{
    using Complex = std::complex<double>;
    LocalOffsets offsets;
    const double number = static_cast<double>(k);
    // Ri was read at X's zero of the resonance the loss menu named: the
    // conductor's loss rises as the square root of the half waves, which,
    // unlike the frequencies, do not carry the spacing's bias.
    const double rx = line.Ri > 0 && line.icase >= 1 ? line.Ri * std::sqrt(number / line.icase)
                                                     : ResonanceResistance(line, mhz);
    if (!(k >= 1 && line.Ro > 0 && rx > 0 && rx < line.Ro && mhz > 0))
        return offsets;
    const double t = tan_delta;
    const double alpha_l = std::atanh(rx / line.Ro);
    const double conductor = alpha_l - t / 2 * number * kPi;
    const double x = conductor / (number * kPi);
    if (!(x > 0 && x < 0.2))
        return offsets;
    const double yk = x * (1 + 2 * x);
    const double zinf = line.Ro / (1 + yk);
    // The phase is k pi at the reading first, then at X's zero, above it by
    // the model's own offset of what was read (the half wave lies a little
    // below X's zero, y alpha l of phase, which moves the offsets far less
    // than what they are known to).
    double anchor = mhz;
    const double low = mhz * (1 - 0.3 / number), high = mhz * (1 + 0.3 / number);
    for (int round = 0; round < 3; ++round) {
        const double at = anchor;
        const auto impedance = [&](double f) {
            const double y = yk * std::sqrt(at / f);
            const Complex zo = SkinZo(zinf, y, t);
            const double phase = number * kPi * f * (1 + y) / (at * (1 + yk));
            return zo * std::tanh(Complex(conductor * std::sqrt(f / at) + t / 2 * phase, phase));
        };
        const double x_zero = SignChange([&](double f) { return impedance(f).imag(); }, low, high);
        const double r_lowest = Lowest([&](double f) { return impedance(f).real(); }, low, high);
        const double z_lowest = Lowest([&](double f) { return std::abs(impedance(f)); }, low, high);
        offsets = {x_zero - r_lowest, x_zero - z_lowest};
        anchor = mhz + (read_at_impedance ? offsets.lowest_z : offsets.lowest_r);
    }
    if (!std::isfinite(offsets.lowest_r) || !std::isfinite(offsets.lowest_z))
        return {};
    // Against the model cables this R offset falls short of theirs by a
    // share of itself that grows smoothly with the loss and falls with k
    // (fitted::LowestRShortfall); made up for, what is left is under a tenth
    // of that.
    offsets.lowest_r *= 1 + alpha_l * (fitted::LowestRShortfall::kOverK / number +
                                       fitted::LowestRShortfall::kOverKSquared / (number * number));
    return offsets;
}

}  // namespace

// How far below X = 0 |Z| is lowest near the k-th resonance at mhz, in MHz,
// on the model of the line there. Without one, the third-order theory: R
// is still rising there, so |Z|^2 = R^2 + X^2 is lowest where X X' = -R R',
// and with R = Ro alpha l (1 + delta^2) + |Xo| delta that is
// 3 (alpha l)^2 spacing / (2 k pi^2): the same few kHz at every resonance
// of a cable, whatever its length.
double ImpedanceOffset(const LineRecord& line, double mhz, double k)
{
    const LocalOffsets model =
        OffsetsOnModel(line, mhz, static_cast<int>(k), true, LossTangentFor(line.velf));
    if (std::isfinite(model.lowest_z))
        return model.lowest_z;
    const double alpha_l = ResonanceResistance(line, mhz) / line.Ro;
    const double offset = 3 * alpha_l * alpha_l * (line.fnplus2 - line.fn) / (2 * k * kPi * kPi);
    return std::isfinite(offset) ? offset : 0;
}

double LowestROffset(const LineRecord& line, double mhz, int k)
{
    return LowestROffset(line, mhz, k, LossTangentFor(line.velf));
}

double LowestROffset(const LineRecord& line, double mhz, int k, double tan_delta)
{
    const LocalOffsets model = OffsetsOnModel(line, mhz, k, false, tan_delta);
    if (std::isfinite(model.lowest_r))
        return model.lowest_r;
    return LowestROffsetRule(line, mhz, k);
}

// R's lowest lies below X's zero by what the model of the line there
// (OffsetsOnModel) says. Without Ri or Zo's angle to set that model, the
// third-order theory: near the k-th resonance, beta l = k pi + delta and
// Z = Zo tanh(alpha l + j delta); R = Ro (alpha l (1 + delta^2) + y delta),
// y the conductor's share -Xo / Ro = alpha l / (k pi). Alpha l grows as
// sqrt(f), delta by k pi / f, so R is lowest at delta = -3 / (4 k pi),
// where X's zero stands at delta = y alpha l: about f (3/4 + (alpha l)^2) /
// (k pi)^2 apart. Fitted to the model cables, with alpha l = R / Ro there,
// it is c f / k^2, f being X's zero (fitted::LowestRRule).
double LowestROffsetRule(const LineRecord& line, double mhz, int k)
{
    const double number = static_cast<double>(k);
    double alpha_l = ResonanceResistance(line, mhz) / line.Ro;
    if (!std::isfinite(alpha_l) || alpha_l < 0)
        alpha_l = 0;
    using Rule = fitted::LowestRRule;
    const double share = (Rule::kConstant + Rule::kLossSquared * alpha_l * alpha_l +
                          Rule::kOverKSquared / (number * number)) /
                         (number * number);
    return share * mhz / (1 - share);  // mhz = X's zero (1 - share)
}

double ResonanceResistance(const LineRecord& line, double mhz)
{
    if (line.Ri > 0 && line.floss > 0)
        return line.Ri * std::sqrt(mhz / line.floss);
    if (line.Xo < 0 && line.f0 > 0 && line.degrees > 0)
        return -line.Xo * line.degrees * kPi / 180 * std::sqrt(mhz / line.f0);
    return kUnknown;
}

double FlatBandHalfWidth(const LineRecord& line, double mhz, double step_ohm)
{
    const double s = line.fnplus2 - line.fn;
    return s / kPi * std::sqrt(step_ohm / ResonanceResistance(line, mhz));
}

int ResonanceNumber(const LineRecord& line)
{
    // n counts quarter waves at fn; each resonance is two more.
    const double k = std::round(line.n / 2);
    if (!(k >= 1))
        return 1;
    return k > 1e6 ? 1000000 : static_cast<int>(k);
}

double SkinShare(double ro, double xo, double tan_delta)
{
    if (!(ro > 0 && std::isfinite(xo) && std::isfinite(tan_delta)))
        return kUnknown;
    const std::complex<double> w = std::complex<double>(ro, xo) * std::complex<double>(ro, xo) *
                                   std::complex<double>(1, -tan_delta);
    // w = Zinf^2 (1 + 2y) - 2j y Zinf^2, so -Im w / Re w = 2y / (1 + 2y).
    // Below zero, Zo's angle lies past the dielectric's alone: no line's,
    // but within the readings' reach of zero it may be (the caller decides).
    const double r = -w.imag() / w.real();
    if (!(r > -0.2 && r < 0.2))
        return kUnknown;
    return r / (2 * (1 - r));
}

std::complex<double> SkinZo(double zinf, double y, double tan_delta)
{
    using Complex = std::complex<double>;
    return std::sqrt(zinf * zinf * Complex(1 + 2 * y, -2 * y) / Complex(1, -tan_delta));
}

double LossTangentFor(double velf)
{
    // Polyethylene: permittivity 2.25, loss tangent 2e-4. A line's
    // effective permittivity 1/VF^2 mixes it with air; the share of the
    // field's energy in the polyethylene is (e - 1) e_pe / (e (e_pe - 1)).
    constexpr double kPolyethylene = 2.25;
    constexpr double kPolyethyleneTangent = 2e-4;
    if (!(velf > 0 && velf <= 1))
        return kPolyethyleneTangent;
    const double e = 1 / (velf * velf);
    const double share = (e - 1) * kPolyethylene / (e * (kPolyethylene - 1));
    return kPolyethyleneTangent * std::clamp(share, 0.0, 1.0);
}

}  // namespace analysis
