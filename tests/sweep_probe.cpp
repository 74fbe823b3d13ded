// What the page's sweep part finds in a Touchstone file, for the tests that
// check it against sweeps of the model cables: the file's text on standard
// input, its ports as the first argument; on standard output a line
//   read points=... reference_ohm=... error=...
// then, with "points" as the second argument, one line for each point,
//   point hz=... re=... im=...
// or, with "at" and frequencies in MHz after it, the impedance at each,
//   at mhz=... r=... x=... r_plus_minus=... x_plus_minus=... inside=0|1
// then one line for each resonance,
//   resonance mhz=... r=... r_plus_minus=... plus_minus=... series=0|1 doubtful=0|1 half_waves=...
// and last what the resonances say of the far end,
//   far_end not_told|shorted|open
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/sweep_analysis.h"
#include "analysis/touchstone.h"

int main(int argc, char** argv)
{
    const int ports = argc > 1 ? std::atoi(argv[1]) : 1;
    const std::string text((std::istreambuf_iterator<char>(std::cin)),
                           std::istreambuf_iterator<char>());
    const analysis::Sweep sweep = analysis::ReadTouchstone(text, ports);
    std::printf("read points=%zu reference_ohm=%.17g error=%s\n", sweep.points.size(),
                sweep.reference_ohm, sweep.error.c_str());
    if (argc > 2 && std::string(argv[2]) == "points")
        for (const analysis::SweepPoint& p : sweep.points)
            std::printf("point hz=%.17g re=%.17g im=%.17g\n", p.hz, p.re, p.im);
    const std::vector<analysis::ImpedancePoint> impedances = analysis::ImpedancesOf(sweep);
    if (argc > 2 && std::string(argv[2]) == "at")
        for (int i = 3; i < argc; ++i) {
            const double mhz = std::atof(argv[i]);
            const analysis::InterpolatedImpedance z = analysis::ImpedanceAt(impedances, mhz);
            std::printf(
                "at mhz=%.17g r=%.17g x=%.17g r_plus_minus=%.17g x_plus_minus=%.17g "
                "inside=%d\n",
                mhz, z.r, z.x, z.r_plus_minus, z.x_plus_minus, z.inside ? 1 : 0);
        }
    const auto found = analysis::FindResonances(impedances);
    for (const analysis::SweepResonance& r : found)
        std::printf(
            "resonance mhz=%.17g r=%.17g r_plus_minus=%.17g plus_minus=%.17g series=%d doubtful=%d "
            "half_waves=%d\n",
            r.mhz, r.r, r.r_plus_minus, r.plus_minus, r.series ? 1 : 0, r.doubtful ? 1 : 0,
            r.half_waves);
    const analysis::FarEnd end = analysis::FarEndOf(found);
    std::printf("far_end %s\n", end == analysis::FarEnd::kShorted ? "shorted"
                                : end == analysis::FarEnd::kOpen  ? "open"
                                                                  : "not_told");
    return 0;
}
