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

TEST(Touchstone, ReadsWhatAnAnalyzerWrites)
{
    const Sweep sweep = ReadTouchstone(kAnalyzerFile, 1);
    ASSERT_EQ(sweep.error, "");
    ASSERT_EQ(sweep.points.size(), 3u);
    EXPECT_DOUBLE_EQ(sweep.points[1].hz, 19244100);
    EXPECT_DOUBLE_EQ(sweep.points[0].re, -0.788046);
    EXPECT_DOUBLE_EQ(sweep.points[0].im, 0.020371);
    EXPECT_DOUBLE_EQ(sweep.reference_ohm, 50);
    EXPECT_EQ(sweep.points_above_one, 0u);
}

// The same first point, written every way the standard allows.
TEST(Touchstone, EveryLayoutGivesTheSamePoint)
{
    // -0.788046 + j 0.020371: magnitude 0.788309, angle 178.519 degrees,
    // -2.066 dB.
    const double magnitude = std::hypot(-0.788046, 0.020371);
    const double degrees = std::atan2(0.020371, -0.788046) * 180 / 3.14159265358979323846;
    const std::string ma = std::to_string(magnitude) + " " + std::to_string(degrees);
    const std::string db =
        std::to_string(20 * std::log10(magnitude)) + " " + std::to_string(degrees);
    const struct {
        const char* name;
        std::string file;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Sweep sweep = ReadTouchstone(c.file, c.ports);
        ASSERT_EQ(sweep.error, "");
        ASSERT_EQ(sweep.points.size(), 1u);
        EXPECT_DOUBLE_EQ(sweep.points[0].hz, 19e6);
        EXPECT_NEAR(sweep.points[0].re, -0.788046, 2e-5);
        EXPECT_NEAR(sweep.points[0].im, 0.020371, 2e-5);
    }
}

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
        const char* file;
        int ports;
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
        {"nothing", "! only a comment\n", 1, "The file holds no points."},
        {"no ports known", "# Hz S RI R 50\n1e6 0.1 0\n", 0, "The number of ports is not known"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Sweep sweep = ReadTouchstone(c.file, c.ports);
        EXPECT_EQ(sweep.error.rfind(c.says, 0), 0u) << sweep.error;
        EXPECT_TRUE(sweep.points.empty());
    }
}

TEST(Touchstone, AReflectionAboveOneIsKeptAndFlagged)
{
    const Sweep sweep = ReadTouchstone("# Hz S RI R 50\n1e6 0.5 0\n2e6 1.002 0\n3e6 0.9 0.5\n", 1);
    ASSERT_EQ(sweep.error, "");
    EXPECT_EQ(sweep.points.size(), 3u);
    EXPECT_EQ(sweep.points_above_one, 2u);
    EXPECT_EQ(sweep.first_line_above_one, 3u);
}

TEST(Touchstone, NoMoreThanTheBoundIsRead)
{
    std::string file = "# Hz S RI R 50\n";
    for (std::size_t i = 0; i <= kMostSweepPoints; ++i)
        file += std::to_string(i + 1) + " 0.1 0\n";
    const Sweep sweep = ReadTouchstone(file, 1);
    EXPECT_NE(sweep.error.find("more than 100000 points"), std::string::npos) << sweep.error;
    EXPECT_TRUE(sweep.points.empty());
    file.resize(file.rfind(std::to_string(kMostSweepPoints + 1) + " "));
    EXPECT_EQ(ReadTouchstone(file, 1).points.size(), kMostSweepPoints);
}

}  // namespace
