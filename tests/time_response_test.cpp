// The transform and the time response's rules, on cases worked out by
// other means: a direct sum for the transform, single reflections of known
// size and delay for the response; the model cables' responses are in
// time_response_test.py.
#include "analysis/time_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "analysis/fft.h"
#include "analysis/touchstone.h"

namespace {

using analysis::Fft;
using analysis::FftLength;
using Complex = std::complex<double>;

constexpr double kTwoPi = 6.283185307179586;

TEST(Fft, MatchesTheDirectSumBothWays)
{
    for (std::size_t n : {1u, 2u, 8u, 64u}) {
        std::vector<Complex> data(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double x = static_cast<double>(i);
            data[i] = Complex(std::sin(0.7 * x + 1), std::cos(1.3 * x * x));
        }
        for (bool inverse : {false, true}) {
            std::vector<Complex> fast = data;
            ASSERT_TRUE(Fft(fast, inverse));
            for (std::size_t k = 0; k < n; ++k) {
                Complex sum = 0;
                for (std::size_t i = 0; i < n; ++i)
                    sum += data[i] *
                           std::polar(1.0, (inverse ? 1 : -1) * kTwoPi *
                                               static_cast<double>(k * i) / static_cast<double>(n));
                EXPECT_NEAR(std::abs(fast[k] - sum), 0, 1e-9 * (1 + std::abs(sum)))
                    << n << " points, bin " << k;
            }
        }
    }
}

TEST(Fft, ThereAndBackIsNTimesTheDataAndOtherLengthsAreRefused)
{
    std::vector<Complex> data(1 << 14);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const double x = static_cast<double>(i);
        data[i] = Complex(std::cos(0.001 * x * x), 0.5 - std::sin(3.0 * x));
    }
    std::vector<Complex> round = data;
    ASSERT_TRUE(Fft(round, false));
    ASSERT_TRUE(Fft(round, true));
    for (std::size_t i = 0; i < data.size(); i += 97)
        EXPECT_NEAR(std::abs(round[i] / static_cast<double>(data.size()) - data[i]), 0, 1e-11);
    std::vector<Complex> six(6, 1);
    EXPECT_FALSE(Fft(six, false));
    EXPECT_EQ(six, std::vector<Complex>(6, 1));
    EXPECT_EQ(FftLength(0), 1u);
    EXPECT_EQ(FftLength(1025), 2048u);
}

TEST(Fft, TheRealInverseIsTheWholeTransformOfTheMirroredSpectrum)
{
    for (std::size_t n : {2u, 4u, 16u, 1024u}) {
        std::vector<Complex> half(n / 2 + 1), whole(n);
        for (std::size_t k = 0; k <= n / 2; ++k) {
            const double x = static_cast<double>(k);
            half[k] = Complex(std::cos(0.3 * x) + 0.1 * x, std::sin(1.7 * x * x));
        }
        // The two ends' imaginary parts are taken as zero, as a mirrored
        // spectrum's are.
        for (std::size_t k = 0; k < n; ++k)
            whole[k] = k <= n / 2 ? half[k] : std::conj(half[n - k]);
        whole[0] = whole[0].real();
        whole[n / 2] = whole[n / 2].real();
        ASSERT_TRUE(Fft(whole, true));
        const std::vector<double> real = analysis::InverseRealFft(half);
        ASSERT_EQ(real.size(), n);
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_NEAR(real[i], whole[i].real(), 1e-9 * (1 + std::abs(whole[i])))
                << n << " points, at " << i;
    }
    EXPECT_TRUE(analysis::InverseRealFft(std::vector<Complex>(4)).empty());  // n = 6
    EXPECT_TRUE(analysis::InverseRealFft(std::vector<Complex>(1)).empty());
}

// A sweep of one reflection rho delay_s seconds away, on a grid from
// first_hz in steps of step_hz.
analysis::Sweep OneReflection(double rho, double delay_s, double first_hz, double step_hz,
                              std::size_t points)
{
    analysis::Sweep sweep;
    for (std::size_t k = 0; k < points; ++k) {
        const double hz = first_hz + static_cast<double>(k) * step_hz;
        const Complex s = rho * std::polar(1.0, -kTwoPi * hz * delay_s);
        sweep.points.push_back({hz, s.real(), s.imag()});
    }
    return sweep;
}

// A lossless reflection is found where it is, as large as it is, with its
// sign in low-pass (its DC point told) and without it in band-pass.
TEST(TimeResponse, OneReflectionWhereItIsAndAsLargeAsItIs)
{
    const struct {
        double rho, delay_s, first_hz;
        analysis::FarEnd end;
        bool low_pass;
    } cases[] = {
        {-1, 300e-9, 1e6, analysis::FarEnd::kShorted, true},
        {1, 123.4e-9, 1e6, analysis::FarEnd::kOpen, true},
        {0.5, 77.7e-9, 1e6, analysis::FarEnd::kNotTold, true},
        {-1, 300e-9, 1.5e6, analysis::FarEnd::kShorted, false},
    };
    for (const auto& c : cases) {
        const analysis::Sweep sweep = OneReflection(c.rho, c.delay_s, c.first_hz, 1e6, 300);
        analysis::TimeSettings settings;
        settings.far_end = c.end;
        settings.noise = 1e-6;
        const analysis::TimeResponse time = analysis::TimeResponseOf(sweep, settings);
        ASSERT_EQ(time.error, "");
        EXPECT_EQ(time.low_pass, c.low_pass);
        EXPECT_NEAR(time.end.delay_s, c.delay_s, 1e-3 * time.bin_s) << c.delay_s;
        EXPECT_NEAR(time.end.rho, c.low_pass ? c.rho : std::fabs(c.rho), 1e-3);
        EXPECT_EQ(time.end_sign, c.low_pass ? (c.rho > 0 ? 1 : -1) : 0);
        EXPECT_NEAR(time.range_s, 1e-6, 1e-12);
        EXPECT_TRUE(time.faults.empty());
    }
}

TEST(TimeResponse, SettingsAndSweepsItCannotUseAreRefusedInWords)
{
    const analysis::Sweep sweep = OneReflection(-1, 300e-9, 1e6, 1e6, 300);
    analysis::TimeSettings bad;
    bad.kaiser_beta = -1;
    EXPECT_NE(analysis::TimeResponseOf(sweep, bad).error.find("beta"), std::string::npos);
    bad = {};
    bad.threshold = 0;
    EXPECT_NE(analysis::TimeResponseOf(sweep, bad).error.find("threshold"), std::string::npos);
    analysis::Sweep uneven = sweep;
    uneven.points[10].hz += 0.3e6;
    EXPECT_NE(analysis::TimeResponseOf(uneven, {}).error.find("evenly"), std::string::npos);
    analysis::Sweep few = sweep;
    few.points.resize(5);
    EXPECT_NE(analysis::TimeResponseOf(few, {}).error.find("8 points"), std::string::npos);
    // One point no cable gives, as a file's typo or an analyzer's overflow
    // writes it, is named; one a calibration a little off gives is seen.
    for (const double size : {3.0, 1e3, 3e19, 7e58}) {
        analysis::Sweep wild = sweep;
        wild.points[40].re = size;
        EXPECT_NE(analysis::TimeResponseOf(wild, {}).error.find("at 41 MHz"), std::string::npos)
            << size;
    }
    analysis::Sweep high = sweep;
    high.points[40] = {high.points[40].hz, 1.2, 0};
    EXPECT_EQ(analysis::TimeResponseOf(high, {}).error, "");
}

// A file written in whole hertz, its step no whole number of hertz (40 MHz
// in 10,001 points from one step; 1 to 40 MHz in 100,000): each frequency
// up to half a hertz off the grid, as an analyzer's program writes it, and
// seen in time as the grid it is. A point further off is not.
TEST(TimeResponse, ASweepWrittenInWholeHertzIsSeenInTime)
{
    const struct {
        double first_hz, step_hz;
        std::size_t points;
        bool low_pass;
    } cases[] = {
        {40e6 / 10001, 40e6 / 10001, 10001, true},
        {1e6, 39e6 / 99999, 100000, false},
    };
    for (const auto& c : cases) {
        analysis::Sweep sweep = OneReflection(-1, 300e-9, c.first_hz, c.step_hz, c.points);
        for (analysis::SweepPoint& point : sweep.points)
            point.hz = std::round(point.hz);
        EXPECT_EQ(analysis::HarmonicGrid(sweep), c.low_pass) << c.points;
        EXPECT_TRUE(analysis::EvenlySpaced(sweep)) << c.points;
        analysis::TimeSettings settings;
        settings.far_end = analysis::FarEnd::kShorted;
        settings.noise = 1e-6;
        const analysis::TimeResponse time = analysis::TimeResponseOf(sweep, settings);
        ASSERT_EQ(time.error, "") << c.points;
        EXPECT_EQ(time.low_pass, c.low_pass);
        EXPECT_NEAR(time.end.delay_s, 300e-9, 1e-3 * time.bin_s) << c.points;
        // A point further off than a thousandth of the step and half a hertz.
        analysis::Sweep off = sweep;
        off.points[c.points / 2].hz += 1 + 2e-3 * c.step_hz;
        EXPECT_FALSE(analysis::EvenlySpaced(off)) << c.points;
        EXPECT_FALSE(analysis::HarmonicGrid(off)) << c.points;
    }
}

// With the length typed, a reflection's distance is that length in the
// ratio of the delays; without it, c times the velocity factor.
TEST(TimeResponse, DistancesByTheLengthOrByAVelocityFactor)
{
    analysis::Reflection end, fault;
    end.delay_s = 300e-9;
    end.plus_minus_s = 0.3e-9;
    fault.delay_s = 90e-9;
    fault.plus_minus_s = 0.4e-9;
    const analysis::Distance by_length = analysis::DistanceOf(fault, end, 100, 0, 0);
    EXPECT_DOUBLE_EQ(by_length.feet, 30);
    EXPECT_NEAR(by_length.plus_minus_feet, 100 * std::hypot(0.4 / 300, 0.3 * 0.3 / 300), 1e-9);
    // 90 ns at 0.66 c, halved: 8.9065 m, 29.2 ft.
    const analysis::Distance by_velf = analysis::DistanceOf(fault, end, 0, 0.66, 0.01);
    EXPECT_NEAR(by_velf.feet, 29.22, 0.01);
    EXPECT_TRUE(std::isnan(analysis::DistanceOf(fault, end, 0, 0, 0).feet));
}

}  // namespace
