// A fast Fourier transform of a power-of-two length, for the cable seen in
// time: small, iterative and in place, its twiddles worked out once from
// exact rotations; and the inverse of a spectrum whose response is real,
// done at half the length.
//
// Nothing is read or printed; the twiddle tables are kept once worked
// out, one for each length and direction.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace analysis {

// The least power of two at least n (1 for 0).
std::size_t FftLength(std::size_t n);

// The discrete Fourier transform of data in place, X[k] = sum x[n]
// e^(-2 pi j k n / N), or with inverse its other way, x[n] = sum X[k]
// e^(+2 pi j k n / N), unscaled either way. data's length must be a power
// of two; any other length is left as it is and false given back.
bool Fft(std::vector<std::complex<double>>& data, bool inverse);

// The inverse transform, unscaled, of a spectrum of length n (a power of
// two, 2 or more) that is its own mirror, X[n - k] = conj(X[k]), so that
// the result is real: half holds X[0] to X[n / 2], n / 2 + 1 values, and
// the imaginary parts of X[0] and X[n / 2] are taken as zero. Worked out
// with one complex transform of n / 2. Empty when half is not of that
// length.
std::vector<double> InverseRealFft(const std::vector<std::complex<double>>& half);

}  // namespace analysis
