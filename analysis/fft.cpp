// The radix-2 transform: the bit-reversed order first, then log2 N stages
// of butterflies, each stage's twiddles from std::polar so that no
// rounding piles up along a stage.
#include "analysis/fft.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

#include "measurement/physical_constants.h"

namespace analysis {

std::size_t FftLength(std::size_t n)
{
    std::size_t length = 1;
    while (length < n)
        length *= 2;
    return length;
}

bool Fft(std::vector<std::complex<double>>& data, bool inverse)
{
    const std::size_t n = data.size();
    if (n == 0 || (n & (n - 1)) != 0)
        return false;
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    const double sign = inverse ? 1 : -1;
    for (std::size_t half = 1; half < n; half *= 2) {
        std::vector<std::complex<double>> twiddles(half);
        for (std::size_t k = 0; k < half; ++k)
            twiddles[k] =
                std::polar(1.0, sign * kPi * static_cast<double>(k) / static_cast<double>(half));
        for (std::size_t start = 0; start < n; start += 2 * half) {
            for (std::size_t k = 0; k < half; ++k) {
                // The product written out: std::complex's own checks each
                // one for infinities, several times slower.
                const std::complex<double> w = twiddles[k], x = data[start + k + half];
                const std::complex<double> odd(w.real() * x.real() - w.imag() * x.imag(),
                                               w.real() * x.imag() + w.imag() * x.real());
                data[start + k + half] = data[start + k] - odd;
                data[start + k] += odd;
            }
        }
    }
    return true;
}

}  // namespace analysis
