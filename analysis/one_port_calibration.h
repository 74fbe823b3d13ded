// A port's own errors taken out of what it measures. An analyzer that
// hands over its raw ratio of reflected to forward wave, not the
// reflection at its port, sees every load through three error terms: the
// directivity e00 (what leaks across with nothing on the port), the source
// match e11 (what the port reflects back at the load) and the tracking
// e10e01 (the path's gain both ways):
//
//   measured = e00 + e10e01 G / (1 - e11 G).
//
// A short (G = -1), an open (+1) and a load (0) swept at the port fix the
// three at each frequency; the load's reflection then follows from what
// is measured. The standards are taken as ideal, as an analyzer's own
// calibration takes them without a kit's model.
//
// Pure arithmetic on the sweeps: nothing is read, printed or stored.
#pragma once

#include <complex>
#include <optional>

namespace analysis {

// The three error terms of one port at one frequency.
struct PortErrors {
    std::complex<double> directivity;   // e00
    std::complex<double> source_match;  // e11
    std::complex<double> tracking;      // e10e01
};

// The errors that make the port measure short, open and load as it did;
// none when the short and the open measured alike, which leaves them
// unfixed (a standard not on the port, or the port not swept).
std::optional<PortErrors> ErrorsOf(std::complex<double> short_measured,
                                   std::complex<double> open_measured,
                                   std::complex<double> load_measured);

// The reflection at the port that measures as measured through errors;
// none where no reflection would (a measurement no load gives).
std::optional<std::complex<double>> Corrected(const PortErrors& errors,
                                              std::complex<double> measured);

}  // namespace analysis
