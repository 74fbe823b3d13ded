// Reading a Touchstone file.
#include "analysis/touchstone.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <string_view>

#include "measurement/physical_constants.h"

namespace analysis {

namespace {

// ---------------------------------------------------------------------------
// Words and numbers
// ---------------------------------------------------------------------------

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The line without its comment and the blanks around what is left.
std::string_view Content(std::string_view line)
{
    const std::size_t bang = line.find('!');
    if (bang != std::string_view::npos)
        line = line.substr(0, bang);
    const std::size_t first = line.find_first_not_of(" \t\r\f\v");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = line.find_last_not_of(" \t\r\f\v");
    return line.substr(first, last - first + 1);
}

// The blank-separated words of a line.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r\f\v", at);
        if (start == std::string_view::npos)
            break;
        std::size_t end = line.find_first_of(" \t\r\f\v", start);
        if (end == std::string_view::npos)
            end = line.size();
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// A whole word as a finite number, or false: an optional sign, digits with
// an optional point, an optional exponent. Read here rather than by strtod,
// whose long-double arithmetic would more than double the page's reader;
// up to 19 significant digits are kept, and a value of up to 15 of them
// with an exponent of up to 22 (an analyzer's every figure) comes out
// correctly rounded, as mantissa and power of ten are then both exact.
bool Number(std::string_view word, double& value)
{
    std::size_t at = 0;
    const bool negative = at < word.size() && word[at] == '-';
    if (at < word.size() && (word[at] == '-' || word[at] == '+'))
        ++at;
    unsigned long long mantissa = 0;
    int kept = 0, exponent = 0, digits = 0;
    bool point = false;
    for (; at < word.size(); ++at) {
        const char c = word[at];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        ++digits;
        if (kept < 19 && (mantissa != 0 || c != '0')) {
            mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
            ++kept;
            exponent -= point ? 1 : 0;
        } else if (mantissa != 0 || c != '0') {
            exponent += point ? 0 : 1;  // a digit beyond those kept
        } else {
            exponent -= point ? 1 : 0;  // a leading zero after the point
        }
    }
    if (digits == 0)
        return false;
    if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
        ++at;
        const bool down = at < word.size() && word[at] == '-';
        if (at < word.size() && (word[at] == '-' || word[at] == '+'))
            ++at;
        int power = 0, power_digits = 0;
        for (; at < word.size() && word[at] >= '0' && word[at] <= '9'; ++at, ++power_digits)
            power = power < 100000 ? power * 10 + (word[at] - '0') : power;
        if (power_digits == 0)
            return false;
        exponent += down ? -power : power;
    }
    if (at != word.size())
        return false;
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double result = static_cast<double>(mantissa);
    if (mantissa != 0) {
        int left = exponent;
        while (left > 0 && std::isfinite(result)) {
            const int step = left > 22 ? 22 : left;
            result *= kTens[step];
            left -= step;
        }
        while (left < 0 && result != 0) {
            const int step = -left > 22 ? 22 : -left;
            result /= kTens[step];
            left += step;
        }
    }
    value = negative ? -result : result;
    return std::isfinite(value) && (mantissa == 0 || value != 0);
}

// Words put together. (Built by appending: GCC 12 sees a false overlap in
// chains of string operator+, bug 105651.)
std::string Said(std::initializer_list<std::string_view> parts)
{
    std::string said;
    for (std::string_view part : parts)
        said.append(part);
    return said;
}

std::string LineMessage(std::size_t line, const std::string& what)
{
    return Said({"Line ", std::to_string(line), ": ", what});
}

// ---------------------------------------------------------------------------
// The option line and the keywords
// ---------------------------------------------------------------------------

enum class Format { kRealImaginary, kMagnitudeAngle, kDecibelAngle };

struct Options {
    bool seen = false;
    double hz_per_unit = 1e9;  // the defaults: GHz S MA R 50
    bool impedance = false;    // Z parameters rather than S
    Format format = Format::kMagnitudeAngle;
    double reference_ohm = 50;
};

// Reads "# Hz S RI R 50"; the words in any order and case, each optional.
std::string ReadOptions(std::string_view line, Options& options)
{
    const std::vector<std::string_view> words = Words(line.substr(1));
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string word = Lower(words[i]);
        if (word == "hz" || word == "khz" || word == "mhz" || word == "ghz") {
            options.hz_per_unit = word == "hz"    ? 1
                                  : word == "khz" ? 1e3
                                  : word == "mhz" ? 1e6
                                                  : 1e9;
        } else if (word == "s" || word == "z") {
            options.impedance = word == "z";
        } else if (word == "y" || word == "h" || word == "g") {
            return Said({"the file holds ", words[i],
                         " parameters; only S or Z parameters give the reflection"});
        } else if (word == "ri" || word == "ma" || word == "db") {
            options.format = word == "ri"   ? Format::kRealImaginary
                             : word == "ma" ? Format::kMagnitudeAngle
                                            : Format::kDecibelAngle;
        } else if (word == "r") {
            double ohms = 0;
            if (i + 1 >= words.size() || !Number(words[i + 1], ohms) || !(ohms > 0))
                return "the option line's R wants a resistance above zero after it";
            options.reference_ohm = ohms;
            ++i;
        } else {
            return Said({"the option line holds \"", words[i],
                         "\", which is not a unit, a parameter, a format or R"});
        }
    }
    options.seen = true;
    return "";
}

// ---------------------------------------------------------------------------
// The points
// ---------------------------------------------------------------------------

// A value as the file writes it, one pair of numbers: real and imaginary,
// or magnitude (or its dB) and angle in degrees.
std::complex<double> Pair(const Options& options, double a, double b)
{
    constexpr double kRadiansPerDegree = kPi / 180;
    if (options.format == Format::kRealImaginary)
        return {a, b};
    const double magnitude = options.format == Format::kMagnitudeAngle ? a : std::pow(10.0, a / 20);
    return std::polar(magnitude, b * kRadiansPerDegree);
}

// The numbers of the data lines, each with the line it stands on.
struct Value {
    double number;
    std::size_t line;
};

// The next line of text from at, which moves past it and its end: LF,
// CR LF, or a CR alone, as some programs on old Macs wrote them.
std::string_view NextLine(std::string_view text, std::size_t& at)
{
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (end < text.size() && text[end] == '\r' && at < text.size() && text[at] == '\n')
        ++at;
    return line;
}

// Why text is no Touchstone file at all, or "": binary bytes, or a web
// page saved in its place.
std::string NotTouchstone(std::string_view text)
{
    const std::string_view start = text.substr(0, 4096);
    // Control characters other than the blanks and line ends: an image, an
    // archive, an analyzer's own binary format.
    const bool binary = std::any_of(start.begin(), start.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' &&
               byte != '\v';
    });
    if (binary)
        return "This is not a Touchstone file: it holds binary data.";
    const std::string_view first = Content(start.substr(0, start.find_first_of("\r\n")));
    if (!first.empty() && first[0] == '<')
        return "This is not a Touchstone file: it looks like a web page (HTML).";
    return "";
}

// What the file's keywords and option line say, and its numbers, as the
// lines are read.
struct Reading {
    Options options;
    int ports = 0;
    int version = 1;
    bool in_data = true;                // version 2 reads data only within [Network Data]
    bool ended = false;                 // [End], or version 2's [Noise Data]
    bool triangle = false;              // [Matrix Format] Lower or Upper: n (n + 1) / 2 pairs
    std::size_t references_wanted = 0;  // [Reference]'s values still to come
    std::vector<double> references;     // [Reference]'s, port by port
    double frequencies = -1;            // [Number of Frequencies], when given
    std::vector<Value> values;
};

// [Reference]'s values, on its own line or continued on the next.
std::string ReadReferences(std::string_view line, Reading& r)
{
    for (std::string_view word : Words(line)) {
        double ohms = 0;
        if (!Number(word, ohms) || !(ohms > 0))
            return "[Reference] wants resistances above zero";
        r.references.push_back(ohms);
        r.references_wanted -= r.references_wanted > 0 ? 1 : 0;
    }
    return "";
}

// A keyword line, [Name] and what follows it; "" or what is wrong.
std::string ReadKeyword(std::string_view line, Reading& r)
{
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return "a keyword without its closing ]";
    const std::string keyword = Lower(line.substr(1, close - 1));
    const std::vector<std::string_view> rest = Words(line.substr(close + 1));
    double n = 0;
    const bool whole = !rest.empty() && Number(rest[0], n) && n == std::floor(n);
    r.references_wanted = 0;
    if (keyword == "version") {
        r.version = 2;
        r.in_data = false;
    } else if (keyword == "number of ports") {
        if (!whole || n < 1 || n > 99)
            return "[Number of Ports] wants a whole number";
        r.ports = static_cast<int>(n);
    } else if (keyword == "number of frequencies") {
        if (!whole || n < 1 || n > 1e9)
            return "[Number of Frequencies] wants a whole number above zero";
        r.frequencies = n;
    } else if (keyword == "matrix format") {
        const std::string format = rest.empty() ? "" : Lower(rest[0]);
        if (format != "full" && format != "lower" && format != "upper")
            return "[Matrix Format] wants Full, Lower or Upper";
        r.triangle = format != "full";
    } else if (keyword == "reference") {
        r.references_wanted = r.ports > 0 ? static_cast<std::size_t>(r.ports) : 1;
        return ReadReferences(line.substr(close + 1), r);
    } else if (keyword == "network data") {
        r.in_data = true;
    } else if (keyword == "end" || keyword == "noise data") {
        r.ended = true;
    }
    return "";  // other keywords say nothing the reflection needs
}

// A line of data: its numbers, each kept with its line; "" or what is
// wrong.
std::string ReadNumbers(std::string_view line, std::size_t line_number, Reading& r)
{
    for (std::string_view word : Words(line)) {
        double number = 0;
        if (!Number(word, number)) {
            // One comma is a decimal comma; more, values run together
            // as a spreadsheet's CSV writes them.
            const auto commas = std::count(word.begin(), word.end(), ',');
            const char* why = commas == 1  ? " (a decimal comma: Touchstone files write a point)"
                              : commas > 1 ? " (values between commas: Touchstone files "
                                             "part them with spaces)"
                                           : "";
            return Said({"\"", word, "\" is not a number", why});
        }
        r.values.push_back({number, line_number});
    }
    return "";
}

// Whether line's first word is a number: a data line, not stray text.
bool StartsWithNumber(std::string_view line)
{
    const std::vector<std::string_view> words = Words(line);
    double number = 0;
    return !words.empty() && Number(words[0], number);
}

// Reads every line of text into r; "" or what is wrong, with its line.
std::string ReadLines(std::string_view text, Reading& r, std::size_t& line_number)
{
    std::size_t at = 0;
    line_number = 0;
    while (at <= text.size() && !r.ended) {
        const std::string_view line = Content(NextLine(text, at));
        ++line_number;
        if (line.empty())
            continue;
        std::string problem;
        if (line[0] == '#') {
            if (!r.options.seen)
                problem = ReadOptions(line, r.options);  // only the first counts
        } else if (line[0] == '[') {
            problem = ReadKeyword(line, r);
        } else if (r.references_wanted > 0) {
            problem = ReadReferences(line, r);
        } else if (!r.in_data) {
            continue;
        } else if (!r.options.seen) {
            problem = StartsWithNumber(line)
                          ? "data before the option line (such as \"# Hz S RI R 50\"), which "
                            "says what the numbers are"
                          : "this is not a Touchstone file: the line is neither a comment (!), "
                            "the option line (#), a keyword ([...]) nor numbers";
        } else {
            problem = ReadNumbers(line, line_number, r);
            if (r.values.size() > (kMostSweepPoints + 1) * 9)
                break;  // enough to say the file is too large
        }
        if (!problem.empty())
            return problem;
    }
    return "";
}

// Port k's reference resistance: version 2's [Reference] (port 1's for a
// port it leaves out), else the option line's R.
double PortReference(const Reading& r, std::size_t k)
{
    if (r.references.empty())
        return r.options.reference_ohm;
    return k < r.references.size() ? r.references[k] : r.references[0];
}

// Whether the values from first start a line of five, as a version 1
// noise parameter line holds: frequency, NFmin, Γopt's magnitude and
// angle, Rn.
bool NoiseLine(const std::vector<Value>& values, std::size_t first)
{
    const std::size_t line = values[first].line;
    if (first > 0 && values[first - 1].line == line)
        return false;
    std::size_t count = 0;
    while (first + count < values.size() && values[first + count].line == line)
        ++count;
    return count == 5;
}

// The reflection at port 1 of the point whose values start at first, into
// point; "" or what is wrong. S parameters give it as S11; Z parameters
// (version 1 against R, version 2 in ohms, against each port's reference)
// give it from their whole matrix, so that a two-port file's S11 is what
// its S parameters would say, port 2 matched.
std::string PointOf(const Reading& r, std::size_t first, SweepPoint& point)
{
    const auto pair = [&r, first](std::size_t k) {
        return Pair(r.options, r.values[first + 1 + 2 * k].number,
                    r.values[first + 2 + 2 * k].number);
    };
    std::complex<double> s11 = pair(0);
    if (r.options.impedance) {
        const double r1 = PortReference(r, 0), r2 = PortReference(r, 1);
        const bool ohms = r.version == 2;
        const std::complex<double> z11 = pair(0) / (ohms ? r1 : 1.0);
        if (r.ports == 1) {
            s11 = (z11 - 1.0) / (z11 + 1.0);
        } else {
            // Full: 11, 21, 12, 22 (or 12 before 21); a triangle: 11, the
            // one off the diagonal, 22.
            const double across = ohms ? std::sqrt(r1 * r2) : 1.0;
            const std::complex<double> z21 = pair(1) / across;
            const std::complex<double> z12 = r.triangle ? z21 : pair(2) / across;
            const std::complex<double> z22 = pair(r.triangle ? 2 : 3) / (ohms ? r2 : 1.0);
            s11 = ((z11 - 1.0) * (z22 + 1.0) - z12 * z21) / ((z11 + 1.0) * (z22 + 1.0) - z12 * z21);
        }
    }
    point.re = s11.real();
    point.im = s11.imag();
    if (!std::isfinite(point.re) || !std::isfinite(point.im))
        return "the values give no reflection coefficient";
    return "";
}

}  // namespace

Sweep ReadTouchstone(const std::string& file, int ports)
{
    Sweep sweep;
    const auto fail = [&sweep](std::size_t line, const std::string& what) {
        sweep.points.clear();
        sweep.error = line > 0 ? LineMessage(line, what) : what;
        return sweep;
    };
    std::string_view text(file);
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    const std::string foreign = NotTouchstone(text);
    if (!foreign.empty())
        return fail(0, foreign);

    Reading r;
    r.ports = ports;
    std::size_t line_number = 0;
    const std::string problem = ReadLines(text, r, line_number);
    if (!problem.empty())
        return fail(line_number, problem);
    if (r.ports < 1)
        return fail(0, "The number of ports is not known: name the file .s1p or .s2p");

    const std::size_t n = static_cast<std::size_t>(r.ports);
    const std::size_t per_point = 1 + (r.triangle ? n * (n + 1) : 2 * n * n);
    // Version 2's [Reference] is port 1's resistance; the option line's
    // R stands otherwise.
    sweep.reference_ohm = PortReference(r, 0);
    if (r.options.impedance && r.ports > 2)
        return fail(0, "Z parameters of more than two ports: save the sweep as S parameters");
    double previous = -HUGE_VAL;
    const std::vector<Value>& values = r.values;
    for (std::size_t first = 0; first < values.size(); first += per_point) {
        const std::size_t line = values[first].line;
        // A version 1 two-port file may hold its noise parameters after the
        // network data: they begin where the frequency falls back, on a
        // line of five values.
        if (r.version == 1 && r.ports == 2 && !sweep.points.empty() &&
            !(values[first].number * r.options.hz_per_unit > previous) && NoiseLine(values, first))
            break;
        if (values.size() - first < per_point)
            return fail(
                values.back().line,
                Said({"the last point is short of values: ", std::to_string(values.size() - first),
                      " of ", std::to_string(per_point)}));
        if (sweep.points.size() == kMostSweepPoints)
            return fail(line, Said({"more than ", std::to_string(kMostSweepPoints),
                                    " points; the page reads no more than that"}));
        const double hz = values[first].number * r.options.hz_per_unit;
        if (!std::isfinite(hz))
            return fail(line, "a frequency too large for its unit");
        if (!(hz >= 0))
            return fail(line, "a frequency below zero");
        if (!(hz > previous)) {
            // A one-port reading of a line with a two-port point takes its
            // S21 for the next frequency.
            const bool two_port_line = r.ports == 1 && first >= 3 && values[first - 3].line == line;
            return fail(line, two_port_line
                                  ? "this line holds more values than a one-port point; is the "
                                    "file a two-port one (.s2p)?"
                                  : Said({"the frequency ", std::to_string(values[first].number),
                                          " is not above the one before: frequencies must "
                                          "rise"}));
        }
        previous = hz;
        SweepPoint point;
        point.hz = hz;
        const std::string bad = PointOf(r, first, point);
        if (!bad.empty())
            return fail(line, bad);
        if (std::hypot(point.re, point.im) > 1) {
            if (sweep.points_above_one == 0)
                sweep.first_line_above_one = line;
            ++sweep.points_above_one;
        }
        sweep.points.push_back(point);
    }
    if (sweep.points.empty())
        return fail(0, "The file holds no points.");
    if (r.frequencies >= 0 && r.frequencies != static_cast<double>(sweep.points.size()))
        return fail(0, Said({"[Number of Frequencies] says ",
                             std::to_string(static_cast<long long>(r.frequencies)),
                             ", but the network data holds ", std::to_string(sweep.points.size()),
                             " points: is the file cut short?"}));
    return sweep;
}

}  // namespace analysis
