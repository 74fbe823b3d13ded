// A fast Fourier transform of a power-of-two length, for the cable seen in
// time: small, iterative and in place, its twiddles worked out once per
// stage from one exact rotation each.
//
// Pure: nothing is read, printed or stored.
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

}  // namespace analysis
