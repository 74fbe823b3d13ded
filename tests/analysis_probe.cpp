// The page's figures for whole measurements, for the tests that check them
// against the model cables: each line of standard input is one measurement,
//   frequency_mhz r_display_ohm placement bridge_r_ohm dial tape_ft [fn_band fnplus2_band]
//       [sweep fn fnplus2 Rf1 Xf1raw Rf2 Xf2raw Ri]
//   | MHz,MHz,... | answer|answer|...
// (placement 0 X sign change, 1 band middle, 2 first lowest, 3 |Z| middle; the bands
// the finder's way was given, MHz, when it placed them; after "sweep", the
// ± of each answer typed from a sweep, 0 for one typed by hand; the MHz are
// where the phase velocity factor is asked for), and each line of standard
// output is name=value pairs for it.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/phase_velocity.h"
#include "analysis/uncertainty.h"
#include "measurement/attenuation.h"
#include "tests/measurement_harness.h"

namespace {

// The parts of text between the separators.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

void Say(const char* name, double value)
{
    std::printf(" %s=%.17g", name, value);
}

// One measurement's figures.
void Probe(const std::string& request)
{
    const std::vector<std::string> fields = Split(request, '|');
    if (fields.size() < 3)
        return;
    std::stringstream steps(fields[0]);
    analysis::Resolutions resolutions;
    int placement = 0;
    steps >> resolutions.frequency_mhz >> resolutions.r_display_ohm >> placement >>
        resolutions.bridge_r_ohm >> resolutions.dial >> resolutions.tape_ft;
    resolutions = analysis::ReadBoth(resolutions, static_cast<analysis::Placement>(placement));
    // The bands the finder was given, when it placed the resonances, and
    // the ± of each answer typed from a sweep, after the word sweep.
    std::string word;
    if (steps >> word && word != "sweep") {
        resolutions.fn_band_mhz = std::stod(word);
        steps >> resolutions.fnplus2_band_mhz >> word;
    }
    if (word == "sweep") {
        analysis::Resolutions::FromSweep& sweep = resolutions.from_sweep;
        steps >> sweep.fn >> sweep.fnplus2 >> sweep.rf1 >> sweep.xf1raw >> sweep.rf2 >>
            sweep.xf2raw >> sweep.ri;
    }
    const std::vector<std::string> answers(fields.begin() + 2, fields.end());
    const LineRecord line = RunOnAnswers(answers);

    const analysis::Closeness close = analysis::EstimateCloseness(line, resolutions);
    Say("f1", line.f1);
    Say("f2", line.f2);
    Say("floss", line.floss);
    Say("velf", line.velf);
    Say("degrees", line.degrees);
    Say("Ro", line.Ro);
    Say("Xo", line.Xo);
    Say("loss", LossDbPer100Ft(line));
    Say("velf_pm", close.velf.plus_minus);
    Say("degrees_pm", close.degrees.plus_minus);
    Say("Ro_pm", close.Ro.plus_minus);
    Say("Xo_pm", close.Xo.plus_minus);
    Say("loss_pm", close.loss.plus_minus);
    Say("n_pm", close.n.plus_minus);
    Say("phase_velf", close.phase_velf);
    Say("phase_degrees", close.phase_degrees);
    Say("loss_corrected", close.loss_corrected);
    Say("phase_velf_pm", close.phase_velf_plus_minus);
    Say("phase_degrees_pm", close.phase_degrees_plus_minus);
    Say("loss_corrected_pm", close.loss_corrected_plus_minus);
    Say("Ro_corrected", close.Ro_corrected);
    Say("Xo_corrected", close.Xo_corrected);
    Say("Xo_corrected_pm", close.Xo_corrected_plus_minus);
    const analysis::CountVelocity count = analysis::VelocityFromCount(line, resolutions, close);
    Say("count_doubt", static_cast<double>(count.doubt));
    Say("count_k", count.half_waves);
    Say("count_at_fn", count.at_fn);
    Say("count_at_fnplus2", count.at_fnplus2);
    Say("count_pm", count.plus_minus);
    const analysis::Dispersion fit = analysis::FitDispersion(line, resolutions, close, count);
    // At each frequency asked for: the fitted phase velocity factor, and
    // the cut helper's velocity factor and its ± (not numbers where it
    // takes none).
    std::string at, cut_velf, cut_pm;
    for (const std::string& mhz : Split(fields[1], ',')) {
        const analysis::CutVelocity cut =
            analysis::CutVelocityAt(line, resolutions, close, count, fit, std::stod(mhz));
        char text[64];
        const char* separator = at.empty() ? "" : ",";
        std::snprintf(text, sizeof text, "%s%.17g", separator,
                      analysis::PhaseVelocityAt(fit, std::stod(mhz)));
        at += text;
        std::snprintf(text, sizeof text, "%s%.17g", separator, cut.known ? cut.velf : std::nan(""));
        cut_velf += text;
        std::snprintf(text, sizeof text, "%s%.17g", separator, cut.known ? cut.plus_minus : std::nan(""));
        cut_pm += text;
    }
    std::printf(" phase_velf_at=%s cut_velf_at=%s cut_pm_at=%s\n", at.c_str(), cut_velf.c_str(),
                cut_pm.c_str());
}

}  // namespace

int main()
{
    std::string request;
    while (std::getline(std::cin, request))
        Probe(request);
    return 0;
}
