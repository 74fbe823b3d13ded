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
// or, with "time" as the second argument, then the far end (not_told,
// shorted, open), the window's beta, the threshold and the cable's feet (0
// when not typed), the cable seen in time:
//   time low_pass=0|1 bin_s=... resolution_s=... range_s=... end_s=... end_plus_minus_s=...
//        end_rho=... end_sign=... step_before_end=... step_after_end=... error=...
//   fault delay_s=... plus_minus_s=... rho=... impedance_ratio=... feet=... plus_minus_feet=...
//   band from_hz=5e6 to_hz=50e6 delay_s=... plus_minus_s=...
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/sweep_analysis.h"
#include "analysis/time_response.h"
#include "analysis/touchstone.h"

// The step response at a delay, or not a number where there is none.
double StepAt(const analysis::TimeResponse& time, double delay_s)
{
    const double at = delay_s / time.bin_s;
    if (time.step.empty() || !(at >= 0) || at >= static_cast<double>(time.step.size()))
        return std::nan("");
    return time.step[static_cast<std::size_t>(at)];
}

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
    if (argc > 6 && std::string(argv[2]) == "time") {
        analysis::TimeSettings settings;
        const std::string end = argv[3];
        settings.far_end = end == "shorted" ? analysis::FarEnd::kShorted
                           : end == "open"  ? analysis::FarEnd::kOpen
                                            : analysis::FarEnd::kNotTold;
        settings.kaiser_beta = std::atof(argv[4]);
        settings.threshold = std::atof(argv[5]);
        const double feet = std::atof(argv[6]);
        const analysis::TimeResponse time = analysis::TimeResponseOf(sweep, settings);
        std::printf(
            "time low_pass=%d bin_s=%.17g resolution_s=%.17g range_s=%.17g end_s=%.17g "
            "end_plus_minus_s=%.17g end_rho=%.17g end_sign=%d step_before_end=%.17g "
            "step_after_end=%.17g error=%s\n",
            time.low_pass ? 1 : 0, time.bin_s, time.resolution_s, time.range_s, time.end.delay_s,
            time.end.plus_minus_s, time.end.rho, time.end_sign,
            StepAt(time, time.end.delay_s - 2 * time.resolution_s),
            StepAt(time, time.end.delay_s + time.resolution_s), time.error.c_str());
        for (const analysis::Reflection& fault : time.faults) {
            const analysis::Distance at = analysis::DistanceOf(fault, time.end, feet, 0, 0);
            std::printf(
                "fault delay_s=%.17g plus_minus_s=%.17g rho=%.17g impedance_ratio=%.17g "
                "feet=%.17g plus_minus_feet=%.17g\n",
                fault.delay_s, fault.plus_minus_s, fault.rho, fault.impedance_ratio, at.feet,
                at.plus_minus_feet);
        }
        // The far end's group delay taken evenly over a band, as counted
        // resonances take it: 5 to 50 MHz.
        const analysis::BandDelay band = analysis::GroupDelayOver(time, 5e6, 50e6);
        std::printf("band from_hz=5e6 to_hz=50e6 delay_s=%.17g plus_minus_s=%.17g\n", band.delay_s,
                    band.plus_minus_s);
        return 0;
    }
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
