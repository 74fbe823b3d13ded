// Reading Touchstone files: one small file for each rule, as the analyzers
// and the standard write them, and each malformed one with its message.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/touchstone.h"

using namespace analysis;  // NOLINT: the file is all about it

namespace {

// Three points of a shorted line near its resonance, as a small analyzer
// writes them: CR LF, a comment line first, six decimals.
const char* const kAnalyzerFile =
    "!File created by a vector network analyzer\r\n"
    "# Hz S RI R 50\r\n"
    "19000000 -0.788046 0.020371\r\n"
    "19244100 -0.795920 0.000000\r\n"
    "19500000 -0.787610 -0.021180\r\n";

// The plain case that the tables further down vary: the values are already in Hz and in real and
// imaginary parts, so nothing has to be converted and the checks can compare against the very
// decimals in the file.
TEST(Touchstone, ReadsWhatAnAnalyzerWrites)
{
    const Sweep sweep = ReadTouchstone(kAnalyzerFile, 1);
    ASSERT_EQ(sweep.error, "");
    // The size has to be asserted before the points are indexed. ASSERT_EQ leaves the test when it
    // fails, so a short or empty result is never read past its end.
    ASSERT_EQ(sweep.points.size(), 3u);
    // EXPECT_DOUBLE_EQ allows a difference of four units in the last place, which is enough for a
    // number read from the same decimals.
    EXPECT_DOUBLE_EQ(sweep.points[1].hz, 19244100);
    EXPECT_DOUBLE_EQ(sweep.points[0].re, -0.788046);
    EXPECT_DOUBLE_EQ(sweep.points[0].im, 0.020371);
    EXPECT_DOUBLE_EQ(sweep.reference_ohm, 50);
    // All three magnitudes are near 0.79, so the count that flags reflections above one has to
    // stay at zero.
    EXPECT_EQ(sweep.points_above_one, 0u);
}

// The same first point, written every way the standard allows.
TEST(Touchstone, EveryLayoutGivesTheSamePoint)
{
    // -0.788046 + j 0.020371: magnitude 0.788309, angle 178.519 degrees,
    // -2.066 dB.
    const double magnitude = std::hypot(-0.788046, 0.020371);
    // atan2 keeps the quadrant. With a negative real part the angle is 178.519 degrees, where atan
    // of the quotient alone would give -1.481 and put the point on the wrong side of the circle.
    const double degrees = std::atan2(0.020371, -0.788046) * 180 / 3.14159265358979323846;
    // to_string writes six decimals, so the magnitude in the file can be off by up to 5e-7. That
    // rounding is why the parts are compared with a tolerance below and not exactly.
    const std::string ma = std::to_string(magnitude) + " " + std::to_string(degrees);
    // A reflection is an amplitude ratio, hence 20 and not 10 times the logarithm: 20 *
    // log10(0.788309) = -2.066.
    const std::string db =
        std::to_string(20 * std::log10(magnitude)) + " " + std::to_string(degrees);
    const struct {
        const char* name;
        // An owning string, because some rows are joined at run time from ma and db; a pointer
        // into such a temporary would dangle once the table is built.
        std::string file;
        // The port count handed to the reader. Several version 2 rows pass 1 while their text says
        // [Number of Ports] 2, and they must still give one point, so the file's own count has to
        // win over this one.
        int ports;
    } cases[] = {
        {"MHz, MA", "# MHz S MA R 50\n19 " + ma + "\n", 1},
        {"kHz, DB, lower case, words in another order", "# db khz s r 50\n19000 " + db + "\n", 1},
        {"the defaults: GHz S MA R 50", "#\n0.019 " + ma + "\n", 1},
        {"comments after data and on their own line",
         "! made by hand\n# Hz S RI R 50 ! options\n19000000 -0.788046 0.020371 ! a point\n", 1},
        {"only the first option line counts",
         "# Hz S RI R 50\n# GHz S MA R 75\n19000000 -0.788046 0.020371\n", 1},
        {"one point over two lines", "# Hz S RI R 50\n19000000\n-0.788046 0.020371\n", 1},
        {"a byte order mark", "\xEF\xBB\xBF# Hz S RI R 50\n19000000 -0.788046 0.020371\n", 1},
        {"a two-port file's S11",
         "# Hz S RI R 50\n19000000 -0.788046 0.020371 0.1 0.2 0.1 0.2 0.3 0.4\n", 2},
        {"version 2",
         "[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 1\n"
         "[Network Data]\n19000000 -0.788046 0.020371\n[End]\nafter the end, nothing is read\n",
         1},
        {"version 2's ports, not the name's",
         "[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
         "[Network Data]\n19000000 -0.788046 0.020371 0 0 0 0 0 0\n[End]\n",
         1},
        // z = (1 + Γ) / (1 - Γ) = 0.118394 + j 0.012742 against 50 ohm: version
        // 1 writes it so, version 2 in ohms.
        {"Z parameters against R, version 1", "# Hz Z RI R 50\n19000000 0.118394 0.012742\n", 1},
        {"Z parameters in ohms, version 2",
         "[Version] 2.0\n# Hz Z RI R 50\n[Number of Ports] 1\n[Network Data]\n"
         "19000000 5.919715 0.637087\n[End]\n",
         1},
        {"exponents either way", "# Hz S RI R 50\n1.9e7 -7.88046e-1 20371E-6\n", 1},
        {"line ends of CR alone", "! old Mac\r# Hz S RI R 50\r19000000 -0.788046 0.020371\r", 1},
        {"a two-port file's lower triangle, version 2",
         "[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 2\n[Number of Frequencies] 1\n"
         "[Matrix Format] Lower\n[Network Data]\n19000000 -0.788046 0.020371 0.1 0.2 0.3 0.4\n"
         "[End]\n",
         1},
        {"a two-port file's upper triangle over two lines, version 2",
         "[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 2\n[Matrix Format] upper\n"
         "[Network Data]\n19000000 -0.788046 0.020371 0.1 0.2\n0.3 0.4\n[End]\n",
         1},
        {"a version 1 two-port file with its noise parameters after the data",
         "# Hz S RI R 50\n19000000 -0.788046 0.020371 0 0 0 0 0 0\n"
         "! noise parameters\n1000000 0.5 0.1 134.27 0.1159\n19000000 1.0 0.1 134.27 0.1159\n",
         2},
        {"version 2's noise data after the network data",
         "[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 2\n[Network Data]\n"
         "19000000 -0.788046 0.020371 0 0 0 0 0 0\n[Noise Data]\n"
         "1000000 0.5 0.1 134.27 0.1159\n[End]\n",
         2},
    };
    for (const auto& c : cases) {
        // Adds the row's name to any failure message from this pass of the loop, since the checks
        // themselves are the same for all rows.
        SCOPED_TRACE(c.name);
        const Sweep sweep = ReadTouchstone(c.file, c.ports);
        ASSERT_EQ(sweep.error, "");
        // Exactly one point also shows what must not become a point: the noise rows after the
        // data, which drop from 19 MHz back to 1 MHz with five values, and the text after [End].
        ASSERT_EQ(sweep.points.size(), 1u);
        // The unit's scale is checked here: 19 in MHz, 19000 in kHz and 0.019 in GHz must all come
        // to 19e6.
        EXPECT_DOUBLE_EQ(sweep.points[0].hz, 19e6);
        // 2e-5 leaves room for the six decimals in the file but not for a misread layout. Taking
        // the opposite sign for the imaginary part, for one, would move it by about 0.04.
        EXPECT_NEAR(sweep.points[0].re, -0.788046, 2e-5);
        EXPECT_NEAR(sweep.points[0].im, 0.020371, 2e-5);
    }
}

// A one-port point is three values, so the nine on this line split into points at 1e6, 2e6 and
// 3e6. The malformed table has a one-port row with nine values too, but split by threes its
// frequencies would be 1e6, 0.5 and 0.5, which do not rise, and it must be refused.
TEST(Touchstone, SeveralPointsOnOneLine)
{
    const Sweep sweep = ReadTouchstone("# Hz S RI R 50\n1e6 0.1 0 2e6 0.2 0 3e6 0.3 0\n", 1);
    ASSERT_EQ(sweep.error, "");
    ASSERT_EQ(sweep.points.size(), 3u);
    EXPECT_DOUBLE_EQ(sweep.points[2].re, 0.3);
}

// Each malformed file is refused whole, with one message that names the
// line, and no points.
TEST(Touchstone, MalformedFilesSayWhatAndWhere)
{
    const struct {
        const char* name;
        // A C string ends at its first NUL, so a file with NUL bytes cannot be a row here and has
        // a test of its own below.
        const char* file;
        // A point takes a frequency and two numbers for each of ports * ports parameters: 3 values
        // for one port and 9 for two, which are the totals in the "2 of 3" and "5 of 9" messages.
        // Zero stands for a count that is not known.
        int ports;
        // How the message must begin, not all of it. Some rows stop in the middle of a bracket, so
        // the wording after that point can change without breaking the test.
        const char* says;
    } cases[] = {
        {"a value that is not a number", "# Hz S RI R 50\n1e6 0.1 zero\n", 1,
         "Line 2: \"zero\" is not a number"},
        {"a decimal comma", "# Hz S RI R 50\n1e6 0,1 0\n", 1,
         "Line 2: \"0,1\" is not a number "
         "(a decimal comma"},
        {"values between commas, as CSV", "# Hz S RI R 50\n1e6,0.1,0\n", 1,
         "Line 2: \"1e6,0.1,0\" is not a number (values between commas"},
        {"no option line", "! no options\n1e6 0.1 0\n", 1, "Line 2: data before the option line"},
        {"frequencies not rising", "# Hz S RI R 50\n2e6 0.1 0\n1e6 0.1 0\n", 1,
         "Line 3: the frequency 1000000.000000 is not above the one before"},
        {"a point short of values", "# Hz S RI R 50\n1e6 0.1 0\n2e6 0.1\n", 1,
         "Line 3: the last point is short of values: 2 of 3"},
        {"a two-port point in a one-port file", "# Hz S RI R 50\n1e6 0.1 0 0.5 0.5 0.5 0.5 0.1 0\n",
         1, "Line 2: this line holds more values than a one-port point"},
        {"Y parameters", "# Hz Y RI R 50\n1e6 0.1 0\n", 1, "Line 1: the file holds Y parameters"},
        {"an option the standard does not have", "# Hz S RI R 50 Q\n1e6 0.1 0\n", 1,
         "Line 1: the option line holds \"Q\""},
        {"R without a resistance", "# Hz S RI R\n1e6 0.1 0\n", 1, "Line 1: the option line's R"},
        {"infinity", "# Hz S RI R 50\n1e6 inf 0\n", 1, "Line 2: \"inf\" is not a number"},
        {"a frequency past the largest number once in Hz", "# GHz S RI R 50\n1e305 0.1 0\n", 1,
         "Line 2: a frequency too large for its unit"},
        {"hexadecimal", "# Hz S RI R 50\n0x10 0.1 0\n", 1, "Line 2: \"0x10\" is not a number"},
        {"a frequency the same as the one before", "# Hz S RI R 50\n1e6 0.1 0\n1e6 0.2 0\n", 1,
         "Line 3: the frequency 1000000.000000 is not above the one before"},
        {"a first frequency below zero", "# Hz S RI R 50\n-1e6 0.1 0\n1e6 0.2 0\n", 1,
         "Line 2: a frequency below zero"},
        {"a short last point over two lines, named by the line it ends on",
         "# Hz S RI R 50\n1e6 0.1 0 0 0 0 0 0 0\n2e6 0.1 0\n0 0\n! the end\n", 2,
         "Line 4: the last point is short of values: 5 of 9"},
        {"a version 1 two-port point whose frequency falls back",
         "# Hz S RI R 50\n2e6 0.1 0 0 0 0 0 0 0\n1e6 0.1 0 0 0 0 0 0 0\n", 2,
         "Line 3: the frequency 1000000.000000 is not above the one before"},
        {"[Number of Frequencies] that the data does not hold",
         "[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 3\n"
         "[Network Data]\n1e6 0.1 0\n2e6 0.1 0\n[End]\n",
         1, "[Number of Frequencies] says 3, but the network data holds 2 points"},
        {"[Reference] without a resistance",
         "[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 1\n[Reference] -75\n"
         "[Network Data]\n1e6 0.1 0\n[End]\n",
         1, "Line 4: [Reference] wants resistances above zero"},
        {"binary data", "\x89PNG\r\n\x1a\n\x01\x02\x03\rIHDR", 1,
         "This is not a Touchstone file: it holds binary data."},
        {"a web page saved in its place",
         "<!DOCTYPE html>\n<html><body># Hz S RI R 50</body></html>\n", 1,
         "This is not a Touchstone file: it looks like a web page (HTML)."},
        {"text of another kind", "Frequency,R,X\n1e6,50,0\n", 1,
         "Line 1: this is not a Touchstone file"},
        {"nothing", "! only a comment\n", 1, "The file holds no points."},
        {"no ports known", "# Hz S RI R 50\n1e6 0.1 0\n", 0, "The number of ports is not known"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Sweep sweep = ReadTouchstone(c.file, c.ports);
        // rfind from position 0 can match at the very start and nowhere else, so this is a test
        // for a prefix. An empty error fails it as well, because no row expects empty text.
        EXPECT_EQ(sweep.error.rfind(c.says, 0), 0u) << sweep.error;
        EXPECT_TRUE(sweep.points.empty());
    }
}

// The option line's R, or version 2's [Reference] (port 1's, on its own
// line or the next), is what the reflection is referred to.
TEST(Touchstone, TheReferenceResistanceIsKept)
{
    const struct {
        const char* name;
        const char* file;
        double ohms;
    } cases[] = {
        {"the option line's", "# Hz S RI R 75\n1e6 0.1 0\n", 75},
        {"version 2's [Reference] over the option line's",
         "[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 1\n[Reference] 75\n"
         "[Network Data]\n1e6 0.1 0\n[End]\n",
         75},
        {"port 1's of two, on the line after the keyword",
         "[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 2\n[Reference]\n60.5 75\n"
         "[Network Data]\n1e6 0.1 0 0 0 0 0 0 0\n[End]\n",
         60.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Sweep sweep = ReadTouchstone(c.file, 1);
        ASSERT_EQ(sweep.error, "");
        // In the second row the option line says 50 and [Reference] says 75, so 75 shows which of
        // them wins.
        EXPECT_DOUBLE_EQ(sweep.reference_ohm, c.ohms);
        // The reflection stays 0.1 whether the reference is 75 or 60.5: S values are kept as
        // written and not converted to some common resistance.
        EXPECT_DOUBLE_EQ(sweep.points[0].re, 0.1);
    }
    // Version 2's Z in ohms is referred to [Reference]: 75 ohm against 75.
    const Sweep z = ReadTouchstone(
        "[Version] 2.0\n# Hz Z RI R 50\n[Number of Ports] 1\n[Reference] 75\n"
        "[Network Data]\n1e6 75 0\n[End]\n",
        1);
    ASSERT_EQ(z.error, "");
    // (75 - 75) / (75 + 75) = 0. Had the option line's 50 been used, the result would be 25 / 125
    // = 0.2. The tolerance is absolute because the expected value is zero.
    EXPECT_NEAR(z.points[0].re, 0, 1e-15);
}

TEST(Touchstone, ANulByteIsBinary)
{
    // The length has to be given, or the string would end at the first NUL and leave a well-formed
    // file. It is 15 characters for the option line, 10 for the data line and 2 NULs.
    const std::string file("# Hz S RI R 50\n1e6 0.1 0\n\0\0", 27);
    EXPECT_EQ(ReadTouchstone(file, 1).error,
              "This is not a Touchstone file: it holds binary data.");
}

TEST(Touchstone, AReflectionAboveOneIsKeptAndFlagged)
{
    const Sweep sweep = ReadTouchstone("# Hz S RI R 50\n1e6 0.5 0\n2e6 1.002 0\n3e6 0.9 0.5\n", 1);
    ASSERT_EQ(sweep.error, "");
    EXPECT_EQ(sweep.points.size(), 3u);
    // The magnitude counts, not either part: 0.9 + j 0.5 has both parts below one but a magnitude
    // of about 1.03, so it is counted along with 1.002.
    EXPECT_EQ(sweep.points_above_one, 2u);
    EXPECT_EQ(sweep.first_line_above_one, 3u);
}

TEST(Touchstone, NoMoreThanTheBoundIsRead)
{
    std::string file = "# Hz S RI R 50\n";
    // The <= writes one point more than the bound. Using i + 1 as the frequency keeps the
    // frequencies rising, so the file is refused for its size and not for their order.
    for (std::size_t i = 0; i <= kMostSweepPoints; ++i)
        file += std::to_string(i + 1) + " 0.1 0\n";
    const Sweep sweep = ReadTouchstone(file, 1);
    // Searched for anywhere in the message, so the test does not depend on what stands before
    // these words.
    EXPECT_NE(sweep.error.find("more than 100000 points"), std::string::npos) << sweep.error;
    EXPECT_TRUE(sweep.points.empty());
    // Cuts the file where its last line begins, which takes away just the one point too many and
    // leaves the line end before it.
    file.resize(file.rfind(std::to_string(kMostSweepPoints + 1) + " "));
    // Exactly the bound must still be read in full, which together with the refusal above pins the
    // limit to the single point.
    EXPECT_EQ(ReadTouchstone(file, 1).points.size(), kMostSweepPoints);
}

}  // namespace
