// The page's figures for whole measurements, for the tests that check them
// against the model cables: each line of standard input is one measurement,
//   frequency_mhz r_display_ohm placement bridge_r_ohm dial tape_ft [fn_band fnplus2_band]
//       [found fn_pm fnplus2_pm fn_reach fnplus2_reach] [sweep fn fnplus2 Rf1 ...]
//   | MHz,MHz,... | answer|answer|...
// (placement 0 X sign change, 1 band middle, 2 first lowest, 3 |Z| middle, 4 a
// parabola's vertex; the bands the finder's way was given, MHz, when it
// placed them; after "found", the finder's own ± for each it found from X or
// as a parabola's vertex, and a parabola's readings' reach; after "sweep", the
// ± of each answer typed from a sweep, 0 for one typed by hand; the MHz are
// where the phase velocity factor is asked for), and each line of standard
// output is name=value pairs for it.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/closeness.h"
#include "analysis/minimum_finder.h"
#include "analysis/phase_velocity.h"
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

// The finder's answer from readings, for a line
//   find x X_STEP F_STEP f1 x1 f2 x2    or    find parabola R_STEP F_STEP f r f r f r ...
// (each frequency where the analyzer was, each value as its display showed
// it): mhz, plus_minus and refusal (0 for none).
void Find(const std::string& request)
{
    std::stringstream words(request);
    std::string find, way;
    double step = 0, frequency_step = 0;
    words >> find >> way >> step >> frequency_step;
    std::vector<double> mhz, values;
    for (double f = 0, v = 0; words >> f >> v;) {
        mhz.push_back(f);
        values.push_back(v);
    }
    analysis::Resonance found;
    if (way == "x" && mhz.size() == 2)
        found = analysis::FindXCrossing(mhz[0], values[0], mhz[1], values[1], step, frequency_step);
    else
        found = analysis::FindParabolaVertex(mhz.data(), values.data(), mhz.size(), step,
                                             frequency_step);
    Say("mhz", found.mhz);
    Say("plus_minus", found.plus_minus);
    Say("refusal", static_cast<double>(found.refusal));
    Say("reach", found.reach);
    std::printf("\n");
}

// One measurement's figures.
void Probe(const std::string& request)
{
    if (request.rfind("find ", 0) == 0) {
        Find(request);
        return;
    }
    std::vector<std::string> fields = Split(request, '|');
    if (fields.size() < 3)
        return;
    // "plain" first: the program's own figures alone, for the readings the
    // tests take exactly.
    const bool plain = fields[0].rfind("plain ", 0) == 0;
    if (plain)
        fields[0].erase(0, 6);
    std::stringstream steps(fields[0]);
    analysis::Resolutions resolutions;
    int placement = 0;
    steps >> resolutions.frequency_mhz >> resolutions.r_display_ohm >> placement >>
        resolutions.bridge_r_ohm >> resolutions.dial >> resolutions.tape_ft;
    resolutions = analysis::ReadBoth(resolutions, static_cast<analysis::Placement>(placement));
    // The bands the finder was given, when it placed the resonances, and
    // the ± of each answer typed from a sweep, after the word sweep.
    std::string word;
    if (steps >> word && word != "sweep" && word != "found") {
        resolutions.fn_band_mhz = std::stod(word);
        steps >> resolutions.fnplus2_band_mhz >> word;
    }
    if (word == "found")
        steps >> resolutions.fn_found_mhz >> resolutions.fnplus2_found_mhz >>
            resolutions.fn_found_reach_mhz >> resolutions.fnplus2_found_reach_mhz >> word;
    if (word == "sweep") {
        analysis::Resolutions::FromSweep& sweep = resolutions.from_sweep;
        steps >> sweep.fn >> sweep.fnplus2 >> sweep.rf1 >> sweep.xf1raw >> sweep.rf2 >>
            sweep.xf2raw >> sweep.ri;
    }
    const std::vector<std::string> answers(fields.begin() + 2, fields.end());
    const LineRecord line = RunOnAnswers(answers);

    Say("f1", line.f1);
    Say("f2", line.f2);
    Say("floss", line.floss);
    Say("velf", line.velf);
    Say("degrees", line.degrees);
    Say("Ro", line.Ro);
    Say("Xo", line.Xo);
    Say("loss", LossDbPer100Ft(line));
    if (plain) {
        std::printf("\n");
        return;
    }
    const analysis::Closeness close = analysis::EstimateCloseness(line, resolutions);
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
    Say("count_pm_fnplus2", count.plus_minus_fnplus2);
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
        std::snprintf(text, sizeof text, "%s%.17g", separator,
                      cut.known ? cut.plus_minus : std::nan(""));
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
