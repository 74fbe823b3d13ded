// The radix-2 transform: the bit-reversed order first, then log2 N stages
// of butterflies. The twiddles are one table for the last stage, each
// from std::polar or its exact symmetries so that no rounding piles up
// along it, and each earlier stage takes every second, fourth, ... of them.
#include "analysis/fft.h"

#include <bit>
#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

#include "measurement/physical_constants.h"

namespace analysis {

namespace {

using Complex = std::complex<double>;

// a * b, written out: std::complex's own product checks each one for
// infinities, several times slower.
Complex Times(Complex a, Complex b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// Puts data into bit-reversed order, as the butterflies take it.
void BitReverse(std::vector<Complex>& data)
{
    const std::size_t n = data.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
}

// e^(+2 pi j k / n) for k from 0 to n / 2 - 1 (n a power of two, 2 or
// more), conjugated for the forward transform: std::polar to an eighth
// of a turn, the rest by the circle's symmetries, which are exact.
std::vector<Complex> Turns(std::size_t n, bool inverse)
{
    std::vector<Complex> turns(n / 2);
    const std::size_t eighth = n / 8, quarter = n / 4;
    for (std::size_t k = 0; k <= eighth && k < n / 2; ++k)
        turns[k] = std::polar(1.0, 2 * kPi * static_cast<double>(k) / static_cast<double>(n));
    for (std::size_t k = eighth + 1; k <= quarter && k < n / 2; ++k)
        turns[k] = {turns[quarter - k].imag(), turns[quarter - k].real()};
    for (std::size_t k = quarter + 1; k < n / 2; ++k)
        turns[k] = {-turns[n / 2 - k].real(), turns[n / 2 - k].imag()};
    if (!inverse)
        for (Complex& turn : turns)
            turn = std::conj(turn);
    return turns;
}

// The twiddles for a transform of length n: a table of Turns for n or
// more, of which every spread-th entry is one of n's. The largest table
// asked for is kept for each direction: a sweep's time view asks for the
// same lengths again at every change of its window, and working the table
// out anew took a tenth of the transform.
struct Twiddles {
    const std::vector<Complex>& turns;
    std::size_t spread;
};

Twiddles KeptTurns(std::size_t n, bool inverse)
{
    static std::vector<Complex> kept[2];
    std::vector<Complex>& turns = kept[inverse ? 1 : 0];
    if (2 * turns.size() < n)
        turns = Turns(n, inverse);
    return {turns, 2 * turns.size() / n};
}

}  // namespace

std::size_t FftLength(std::size_t n)
{
    std::size_t length = 1;
    while (length < n)
        length *= 2;
    return length;
}

bool Fft(std::vector<Complex>& data, bool inverse)
{
    const std::size_t n = data.size();
    if (n == 0 || (n & (n - 1)) != 0)
        return false;
    BitReverse(data);
    const Twiddles twiddles = KeptTurns(n, inverse);
    std::size_t half = 1;
    // With an odd number of stages, the first alone.
    if ((std::countr_zero(n) & 1) != 0) {
        for (std::size_t start = 0; start < n; start += 2) {
            const Complex odd = data[start + 1];
            data[start + 1] = data[start] - odd;
            data[start] += odd;
        }
        half = 2;
    }
    // Then two stages at a time, each value read and written once for
    // both: the same sums as one stage after the other, as a quarter turn
    // of the table is exactly a multiplication by j.
    const double quarter = inverse ? 1 : -1;  // j or -j
    for (; half < n; half *= 4) {
        const std::size_t stride = twiddles.spread * n / (2 * half), wide_stride = stride / 2;
        for (std::size_t start = 0; start < n; start += 4 * half) {
            Complex* const x = data.data() + start;
            for (std::size_t k = 0; k < half; ++k) {
                const Complex narrow = twiddles.turns[k * stride],
                              wide = twiddles.turns[k * wide_stride];
                const Complex b = Times(narrow, x[k + half]), d = Times(narrow, x[k + 3 * half]);
                const Complex a1 = x[k] + b, b1 = x[k] - b;
                const Complex c1 = x[k + 2 * half] + d, d1 = x[k + 2 * half] - d;
                const Complex c2 = Times(wide, c1), d2 = Times(wide, d1);
                const Complex d3(-quarter * d2.imag(), quarter * d2.real());  // d2 times +-j
                x[k] = a1 + c2;
                x[k + 2 * half] = a1 - c2;
                x[k + half] = b1 + d3;
                x[k + 3 * half] = b1 - d3;
            }
        }
    }
    return true;
}

// The even and odd points of the result are the real and imaginary parts
// of one transform of half the length, whose spectrum is drawn from the
// whole one's and its mirror.
std::vector<double> InverseRealFft(const std::vector<Complex>& half)
{
    const std::size_t m = half.empty() ? 0 : half.size() - 1;  // n / 2
    if (m == 0 || (m & (m - 1)) != 0)
        return {};
    const std::size_t n = 2 * m;
    const Twiddles twiddles = KeptTurns(n, true);
    std::vector<Complex> packed(m);
    for (std::size_t k = 0; k < m; ++k) {
        const Complex a = k == 0 ? Complex(half[0].real(), 0) : half[k];
        const Complex b = k == 0 ? Complex(half[m].real(), 0) : std::conj(half[m - k]);
        const Complex turn = twiddles.turns[k * twiddles.spread];
        const Complex odd = Times(turn, a - b);
        packed[k] = a + b + Complex(-odd.imag(), odd.real());  // a + b + j odd
    }
    Fft(packed, true);
    std::vector<double> result(n);
    for (std::size_t i = 0; i < m; ++i) {
        result[2 * i] = packed[i].real();
        result[2 * i + 1] = packed[i].imag();
    }
    return result;
}

}  // namespace analysis
