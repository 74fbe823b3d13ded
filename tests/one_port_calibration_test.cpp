// A port's errors taken out: an analyzer seen through a real two-port
// (a pad, a length of line, a mismatched adapter), built here from its
// parts' ABCD matrices, measures each load as the two-port's cascade
// gives it; the short, open and load taken through the same two-port must
// give each load's reflection back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

#include "analysis/one_port_calibration.h"

using namespace analysis;  // NOLINT: the file is all about it

namespace {

using Complex = std::complex<double>;
using Abcd = std::array<Complex, 4>;  // A, B, C, D

constexpr double kZ0 = 50;

Abcd Times(const Abcd& x, const Abcd& y)
{
    return {x[0] * y[0] + x[1] * y[2], x[0] * y[1] + x[1] * y[3], x[2] * y[0] + x[3] * y[2],
            x[2] * y[1] + x[3] * y[3]};
}

Abcd Series(Complex z)
{
    return {1.0, z, 0.0, 1.0};
}
Abcd Shunt(Complex y)
{
    return {1.0, 0.0, y, 1.0};
}

// A lossy line of characteristic impedance zc and length gl (nepers and
// radians).
Abcd Line(Complex zc, Complex gl)
{
    return {std::cosh(gl), zc * std::sinh(gl), std::sinh(gl) / zc, std::cosh(gl)};
}

struct Scattering {
    Complex s11, s12, s21, s22;
};

// The two-port's S-parameters in kZ0 from its ABCD matrix.
Scattering ScatteringOf(const Abcd& m)
{
    const Complex a = m[0], b = m[1] / kZ0, c = m[2] * kZ0, d = m[3];
    const Complex below = a + b + c + d;
    return {(a + b - c - d) / below, 2.0 * (a * d - b * c) / below, 2.0 / below,
            (-a + b - c + d) / below};
}

// What the analyzer measures of a load of reflection g through the two-port.
Complex Through(const Scattering& s, Complex g)
{
    return s.s11 + s.s12 * s.s21 * g / (1.0 - s.s22 * g);
}

Complex ReflectionOf(Complex z)
{
    return (z - kZ0) / (z + kZ0);
}

// A 6 dB pad, 30 cm of 75 ohm line with a little loss at 432 MHz, and an
// adapter's stray capacitance and lead inductance.
Scattering Fixture()
{
    const double w = 2 * std::numbers::pi * 432e6;
    const Abcd pad = Times(Times(Shunt(1 / 150.48), Series(37.35)), Shunt(1 / 150.48));
    const Abcd line = Line(75.0, Complex(0.02, w * 0.3 / (0.7 * 299792458)));
    const Abcd adapter = Times(Shunt(Complex(0, w * 1.5e-12)), Series(Complex(0, w * 4e-9)));
    return ScatteringOf(Times(Times(pad, line), adapter));
}

TEST(OnePortCalibration, GivesEveryLoadBackThroughARealFixture)
{
    const Scattering fixture = Fixture();
    // The fixture really is in the way: it measures a matched load far from 0.
    ASSERT_GT(std::abs(Through(fixture, 0.0)), 0.05);
    const auto errors =
        ErrorsOf(Through(fixture, -1.0), Through(fixture, 1.0), Through(fixture, 0.0));
    ASSERT_TRUE(errors.has_value());
    const struct {
        const char* name;
        Complex reflection;
    } loads[] = {
        {"matched", 0.0},
        {"short", -1.0},
        {"open", 1.0},
        {"25 ohm", ReflectionOf(25.0)},
        {"100 + j50 ohm", ReflectionOf(Complex(100, 50))},
        {"a pure reactance", ReflectionOf(Complex(0, 31.4))},
        {"a lossy cable's input", Complex(-0.62, 0.41)},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.name);
        const auto corrected = Corrected(*errors, Through(fixture, load.reflection));
        ASSERT_TRUE(corrected.has_value());
        EXPECT_NEAR(corrected->real(), load.reflection.real(), 1e-12);
        EXPECT_NEAR(corrected->imag(), load.reflection.imag(), 1e-12);
    }
}

TEST(OnePortCalibration, ThePortsOwnTermsAreTheFixturesScattering)
{
    // The terms mean what their names say: e00 is the fixture's S11, e11 its
    // S22, e10e01 its S21 S12.
    const Scattering fixture = Fixture();
    const auto errors =
        ErrorsOf(Through(fixture, -1.0), Through(fixture, 1.0), Through(fixture, 0.0));
    ASSERT_TRUE(errors.has_value());
    EXPECT_NEAR(std::abs(errors->directivity - fixture.s11), 0, 1e-12);
    EXPECT_NEAR(std::abs(errors->source_match - fixture.s22), 0, 1e-12);
    EXPECT_NEAR(std::abs(errors->tracking - fixture.s12 * fixture.s21), 0, 1e-12);
}

TEST(OnePortCalibration, IdealStandardsChangeNothing)
{
    // An analyzer whose stream is already corrected measures the standards
    // as they are: correcting it again leaves every reading as it was.
    const auto errors = ErrorsOf(-1.0, 1.0, 0.0);
    ASSERT_TRUE(errors.has_value());
    for (const Complex g : {Complex(0.3, -0.2), Complex(-0.9, 0.1), Complex(0, 1)}) {
        const auto corrected = Corrected(*errors, g);
        ASSERT_TRUE(corrected.has_value());
        EXPECT_NEAR(std::abs(*corrected - g), 0, 1e-15);
    }
}

TEST(OnePortCalibration, StandardsThatFixNothingAreRefused)
{
    // The same reading for the short and the open: nothing was on the port,
    // or the port was not swept.
    EXPECT_FALSE(ErrorsOf(Complex(0.1, 0.1), Complex(0.1, 0.1), 0.0).has_value());
    EXPECT_FALSE(ErrorsOf(0.0, 0.0, 0.0).has_value());
    EXPECT_FALSE(ErrorsOf(std::nan(""), 1.0, 0.0).has_value());
    // An open that measures as the load did: no path through the port.
    EXPECT_FALSE(ErrorsOf(-0.5, 0.3, 0.3).has_value());
    // A measurement no load gives: where the model's denominator vanishes.
    const PortErrors errors{0.0, 0.5, 0.5};
    EXPECT_FALSE(Corrected(errors, -1.0).has_value());
    EXPECT_TRUE(Corrected(errors, -0.99).has_value());
}

}  // namespace
