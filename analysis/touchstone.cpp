// Reading a Touchstone file.
#include "analysis/touchstone.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string_view>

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

// The reflection at port 1 from the first pair of a point's values.
void Reflection(const Options& options, double a, double b, double& re, double& im)
{
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
    if (options.format == Format::kRealImaginary) {
        re = a;
        im = b;
    } else {
        const double magnitude =
            options.format == Format::kMagnitudeAngle ? a : std::pow(10.0, a / 20);
        re = magnitude * std::cos(b * kRadiansPerDegree);
        im = magnitude * std::sin(b * kRadiansPerDegree);
    }
    if (options.impedance) {
        // Z as read, against the reference resistance (version 1 writes it
        // so already; see ReadTouchstone): Γ = (z - 1) / (z + 1).
        const double dr = re + 1, di = im;
        const double d = dr * dr + di * di;
        const double nr = re - 1, ni = im;
        re = (nr * dr + ni * di) / d;
        im = (ni * dr - nr * di) / d;
    }
}

// The numbers of the data lines, each with the line it stands on.
struct Value {
    double number;
    std::size_t line;
};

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

    Options options;
    int version = 1;
    bool in_data = true;  // version 2 reads data only within [Network Data]
    bool v2_ended = false;
    std::vector<Value> values;
    std::size_t line_number = 0;
    std::size_t last_data_line = 0;
    std::size_t at = 0;
    while (at <= text.size() && !v2_ended) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Content(text.substr(at, end - at));
        at = end + 1;
        ++line_number;
        if (line.empty())
            continue;
        if (line[0] == '#') {
            if (!options.seen) {
                const std::string problem = ReadOptions(line, options);
                if (!problem.empty())
                    return fail(line_number, problem);
            }
            continue;  // only the first option line counts
        }
        if (line[0] == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos)
                return fail(line_number, "a keyword without its closing ]");
            const std::string keyword = Lower(line.substr(1, close - 1));
            const std::vector<std::string_view> rest = Words(line.substr(close + 1));
            if (keyword == "version") {
                version = 2;
                in_data = false;
            } else if (keyword == "number of ports") {
                double n = 0;
                if (rest.empty() || !Number(rest[0], n) || n < 1 || n > 99 || n != std::floor(n))
                    return fail(line_number, "[Number of Ports] wants a whole number");
                ports = static_cast<int>(n);
            } else if (keyword == "network data") {
                in_data = true;
            } else if (keyword == "end" || keyword == "noise data") {
                v2_ended = true;
            }
            continue;  // other keywords say nothing the reflection needs
        }
        if (!in_data)
            continue;
        if (!options.seen)
            return fail(line_number,
                        "data before the option line (such as \"# Hz S RI R 50\"), which says "
                        "what the numbers are");
        for (std::string_view word : Words(line)) {
            double number = 0;
            if (!Number(word, number)) {
                // One comma is a decimal comma; more, values run together
                // as a spreadsheet's CSV writes them.
                const auto commas = std::count(word.begin(), word.end(), ',');
                const char* why = commas == 1 ? " (a decimal comma: Touchstone files write a point)"
                                  : commas > 1 ? " (values between commas: Touchstone files "
                                                 "part them with spaces)"
                                               : "";
                return fail(line_number, Said({"\"", word, "\" is not a number", why}));
            }
            values.push_back({number, line_number});
        }
        last_data_line = line_number;
        if (values.size() > (kMostSweepPoints + 1) * 9)
            break;  // enough to say the file is too large
    }
    if (ports < 1)
        return fail(0, "The number of ports is not known: name the file .s1p or .s2p");

    const std::size_t per_point =
        1 + 2 * static_cast<std::size_t>(ports) * static_cast<std::size_t>(ports);
    sweep.reference_ohm = options.reference_ohm;
    double previous = -HUGE_VAL;
    for (std::size_t first = 0; first < values.size(); first += per_point) {
        const std::size_t line = values[first].line;
        if (values.size() - first < per_point)
            return fail(
                last_data_line,
                Said({"the last point is short of values: ", std::to_string(values.size() - first),
                      " of ", std::to_string(per_point)}));
        if (sweep.points.size() == kMostSweepPoints)
            return fail(line, Said({"more than ", std::to_string(kMostSweepPoints),
                                    " points; the page reads no more than that"}));
        const double hz = values[first].number * options.hz_per_unit;
        if (!std::isfinite(hz))
            return fail(line, "a frequency too large for its unit");
        if (!(hz > previous)) {
            // A one-port reading of a line with a two-port point takes its
            // S21 for the next frequency.
            const bool two_port_line = ports == 1 && first >= 3 && values[first - 3].line == line;
            return fail(line, two_port_line
                                  ? "this line holds more values than a one-port point; is the "
                                    "file a two-port one (.s2p)?"
                                  : Said({"the frequency ", std::to_string(values[first].number),
                                          " is not above the one before: frequencies must "
                                          "rise"}));
        }
        if (!(hz >= 0))
            return fail(line, "a frequency below zero");
        previous = hz;
        SweepPoint point;
        point.hz = hz;
        double a = values[first + 1].number, b = values[first + 2].number;
        if (options.impedance && version == 2) {
            // Version 2 writes Z in ohms; version 1 against R already.
            if (options.format == Format::kRealImaginary) {
                a /= options.reference_ohm;
                b /= options.reference_ohm;
            } else if (options.format == Format::kMagnitudeAngle) {
                a /= options.reference_ohm;
            } else {
                a -= 20 * std::log10(options.reference_ohm);
            }
        }
        Reflection(options, a, b, point.re, point.im);
        if (!std::isfinite(point.re) || !std::isfinite(point.im))
            return fail(line, "the values give no reflection coefficient");
        if (std::hypot(point.re, point.im) > 1) {
            if (sweep.points_above_one == 0)
                sweep.first_line_above_one = line;
            ++sweep.points_above_one;
        }
        sweep.points.push_back(point);
    }
    if (sweep.points.empty())
        return fail(0, "The file holds no points.");
    return sweep;
}

}  // namespace analysis
