// The console primitives on controlled input: exact bytes in through a file
// standing in for standard input, exact text back from a file standing in for
// standard output.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ostream>
#include <string>

#include "console/console.h"
#include "tests/console_harness.h"

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        CloseConsoleFiles();
    }

    // Attaches the console to the given input and an empty output, in place
    // of those of an earlier Feed.
    static void Feed(const std::string& bytes)
    {
        OpenConsoleOnFile(bytes);
    }

    // Everything printed so far.
    static std::string Printed()
    {
        return PrintedSoFar();
    }

    // The pending rest of the current line (up to 19 characters of it).
    static std::string RestOfLine()
    {
        LineBuffer rest = "";
        GetLine(rest);
        return rest;
    }
};

const std::string kClear(25, '\n');
const std::string kPause =
    std::string(6, '\n') + std::string(21, ' ') + "Please press ENTER " + kClear;

// ---------------------------------------------------------------------------
// Number entry
// ---------------------------------------------------------------------------

constexpr double kUnchanged = 7.25;  // the field's value before the read

struct NumberCase {
    const char* name;
    std::string typed;  // one line, newline added by the test
    double stored;      // kUnchanged when the conversion fails
    const char* pending;
};

std::string NameOf(const ::testing::TestParamInfo<NumberCase>& info)
{
    return info.param.name;
}

// A failing case is reported by what was typed.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.typed);
}

class NumberEntry : public ConsoleTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberEntry, StoresValueAndLeavesRestOfLinePending)
{
    const NumberCase& c = GetParam();
    Feed(c.typed + "\nnext line\n");
    double field = kUnchanged;
    GetNumber(field);

    EXPECT_EQ(field, c.stored) << "typed: " << c.typed;
    EXPECT_EQ(std::signbit(field), std::signbit(c.stored)) << "typed: " << c.typed;
    EXPECT_EQ(RestOfLine(), c.pending);
    EXPECT_EQ(RestOfLine(), "next line");
    EXPECT_FALSE(InputRanOut());
    EXPECT_EQ(Printed(), "");
}

const NumberCase kNumbers[] = {
    {"Integer", "15", 15.0, ""},
    {"Fraction", "14.2", 14.2, ""},
    {"LeadingBlanksAndTab", "  \t 12.5", 12.5, ""},
    {"LeadingVerticalTabAndFormFeed", "\v\f\r12.5", 12.5, ""},
    {"PlusSign", "+3.5", 3.5, ""},
    {"MinusSign", "-350", -350.0, ""},
    {"NegativeZeroKeepsSign", "-0", -0.0, ""},
    {"PointFirst", ".5", 0.5, ""},
    {"PointLast", "5.", 5.0, ""},
    {"SecondPointEndsNumber", "1.2.3", 1.2, ".3"},
    {"Exponent", "1e3", 1000.0, ""},
    {"UpperExponentWithSign", "2.5E-2", 0.025, ""},
    {"ExponentWithoutDigitsIsZero", "1e", 1.0, ""},
    {"ExponentSignWithoutDigits", "1e+x", 1.0, "x"},
    {"SecondExponentLetterStaysPending", "1e5e", 1e5, "e"},
    {"UnitAfterNumber", "14.2 MHz", 14.2, " MHz"},
    {"TwoNumbersOnOneLine", "14.0 15.0", 14.0, " 15.0"},
    {"NoHexadecimalForm", "0x10", 0.0, "x10"},
    {"TiesToEven", "9007199254740993", 9007199254740992.0, ""},
    {"AboveTieRoundsUp", "9007199254740993.000000000000000000000000000001", 9007199254740994.0, ""},
    {"BeyondRangeIsLargestDouble", "1e999", DBL_MAX, ""},
    {"BeyondRangeNegative", "-2e308", -DBL_MAX, ""},
    {"HugeExponent", "1e99999999999999999999999", DBL_MAX, ""},
    {"BelowRangeIsZero", "1e-400", 0.0, ""},
    {"BelowRangeKeepsSign", "-1e-400", -0.0, ""},
    {"SmallestSubnormal", "4.9406564584124654e-324", 4.9406564584124654e-324, ""},
    {"LargestDouble", "1.7976931348623157e308", DBL_MAX, ""},
    {"LargestPowerOfTenInRange", "1e308", 1e308, ""},
    {"BeyondRangeNegativeKeepsSign", "-1e999", -DBL_MAX, ""},
    {"Letters", "abc", kUnchanged, "abc"},
    {"ByteAboveAsciiIsText", "\xc2\xbd", kUnchanged, "\xc2\xbd"},
    {"SignThenLetter", "-x", kUnchanged, "x"},
    {"LonePoint", ".", kUnchanged, ""},
    {"SignThenBlank", "- 5", kUnchanged, " 5"},
    {"WordInfinityNotRead", "+INF", kUnchanged, "INF"},
    {"WordNanNotRead", "nan", kUnchanged, "nan"},
    {"ExponentWithoutMantissa", "e5", kUnchanged, "e5"},
};

INSTANTIATE_TEST_SUITE_P(Syntax, NumberEntry, ::testing::ValuesIn(kNumbers), NameOf);

// Decimal digits of m x 5^k, which is m x 2^-k scaled by 10^k: an exact
// decimal for a binary fraction.
std::string DigitsOfFivePower(int k, unsigned long long m)
{
    std::string reversed;
    for (; m > 0; m /= 10)
        reversed.push_back(static_cast<char>('0' + m % 10));
    for (int step = 0; step < k; ++step) {
        int carry = 0;
        for (char& digit : reversed) {
            const int product = (digit - '0') * 5 + carry;
            digit = static_cast<char>('0' + product % 10);
            carry = product / 10;
        }
        for (; carry > 0; carry /= 10)
            reversed.push_back(static_cast<char>('0' + carry % 10));
    }
    return {reversed.rbegin(), reversed.rend()};
}

TEST_F(ConsoleTest, LongDigitStringsRoundExactly)
{
    // Half the smallest subnormal, 2^-1075, and three halves of it: exact
    // ties whose 752 digits all count, rounding to the even neighbour. The
    // longest tie of all lies just below the smallest normal double: the
    // 768 digits of (2^53 - 1) x 5^1075, times 10^-1075, halfway between
    // 2^-1022 and the largest subnormal, rounding up to the even 2^-1022.
    const std::string half = DigitsOfFivePower(1075, 1);
    const std::string three_halves = DigitsOfFivePower(1075, 3);
    const std::string longest = DigitsOfFivePower(1075, (1ULL << 53) - 1);
    const double smallest = 4.9406564584124654e-324;
    struct {
        std::string typed;
        double stored;
    } const cases[] = {
        {half + "e-1075", 0.0},
        {three_halves + "e-1075", 2 * smallest},
        {longest + "e-1075", DBL_MIN},
        // A nonzero digit far beyond the digits kept still breaks the tie.
        {half + std::string(2000, '0') + "1e-3076", smallest},
        {"0." + std::string(1074, '0') + half + std::string(3000, '0'), 0.0},
        {"1" + std::string(5'000'000, '0') + "e-5000000", 1.0},
        {"0." + std::string(5'000'000, '0') + "1", 0.0},
        {"0." + std::string(5'000'000, '0') + "1e5000001", 1.0},
        {std::string(400, '9'), DBL_MAX},
    };
    for (const auto& c : cases) {
        Feed(c.typed + "\n");
        double field = kUnchanged;
        GetNumber(field);
        EXPECT_EQ(field, c.stored)
            << "typed " << c.typed.substr(0, 40) << "... (" << c.typed.size() << " characters)";
        EXPECT_EQ(RestOfLine(), "");
    }
}

TEST_F(ConsoleTest, NumberWaitsPastBlankLinesAndFailsAgainOnTheSameText)
{
    Feed("\n\n   \n\t\r\n14.0 MHz\n");
    double fn = 0;
    double fnplus2 = 3;
    GetNumber(fn);
    GetNumber(fnplus2);
    GetNumber(fnplus2);
    EXPECT_EQ(fn, 14.0);
    EXPECT_EQ(fnplus2, 3);  // both later reads fail at once on "MHz"
    EXPECT_EQ(RestOfLine(), "MHz");
    EXPECT_FALSE(InputRanOut());
}

TEST_F(ConsoleTest, EndOfInputIsRememberedAndReported)
{
    Feed("15");  // a last line without its newline
    double field = 0;
    GetNumber(field);
    EXPECT_EQ(field, 15.0);
    EXPECT_FALSE(InputRanOut());

    GetNumber(field);
    EXPECT_EQ(field, 15.0);
    EXPECT_TRUE(InputRanOut());

    LineBuffer line = "kept";
    GetLine(line);
    EXPECT_STREQ(line, "kept");
    GetAck();
    EXPECT_EQ(Printed(), kPause);
}

TEST_F(ConsoleTest, BlankInputThenEndRunsOut)
{
    Feed(" \n\n\t");
    double field = 2;
    GetNumber(field);
    EXPECT_EQ(field, 2);
    EXPECT_TRUE(InputRanOut());
}

// ---------------------------------------------------------------------------
// Line entry
// ---------------------------------------------------------------------------

TEST_F(ConsoleTest, LineKeepsNineteenCharactersAndDiscardsTheRest)
{
    const std::string thirty = "123456789012345678901234567890";
    Feed("quit\n\n" + thirty + "\n" + std::string(1'000'000, 'x') + "\nlast");
    LineBuffer line = "";
    GetLine(line);
    EXPECT_STREQ(line, "quit");
    GetLine(line);
    EXPECT_STREQ(line, "");
    GetLine(line);
    EXPECT_STREQ(line, thirty.substr(0, 19).c_str());
    GetLine(line);
    EXPECT_STREQ(line, std::string(19, 'x').c_str());
    GetLine(line);
    EXPECT_STREQ(line, "last");
    EXPECT_FALSE(InputRanOut());
    GetLine(line);
    EXPECT_STREQ(line, "last");
    EXPECT_TRUE(InputRanOut());
}

// ---------------------------------------------------------------------------
// Screen and pause
// ---------------------------------------------------------------------------

TEST_F(ConsoleTest, ClearScreenIsTwentyFiveLineEnds)
{
    Feed("");
    ClrScreen();
    EXPECT_EQ(Printed(), kClear);
}

TEST_F(ConsoleTest, PauseFromAFileReadsOnlyTheRestOfTheLine)
{
    Feed("15  \nnot a pause answer\n12\n");
    double field = 0;
    GetNumber(field);
    GetAck();  // after a number: ends at that number's line end
    GetAck();  // after another read of a line: takes one whole line
    GetNumber(field);
    EXPECT_EQ(field, 12.0);
    EXPECT_FALSE(InputRanOut());
    EXPECT_EQ(Printed(), kPause + kPause);
}

TEST_F(ConsoleTest, FlushDropsNothingFromAFile)
{
    Feed("1 2\n");
    double first = 0;
    double second = 0;
    GetNumber(first);
    FlushInput();
    GetNumber(second);
    EXPECT_EQ(first, 1.0);
    EXPECT_EQ(second, 2.0);
}

TEST_F(ConsoleTest, PrintedTextReachesTheOutputBeforeEachRead)
{
    Feed("4\n");
    Print("Enter:  ");
    double field = 0;
    GetNumber(field);
    // The prompt went out before the read; nothing was left in the buffer.
    const std::string before = Printed();
    EXPECT_EQ(before, "Enter:  ");
    // Exact ties round to the even digit; a negative zero keeps its sign.
    Print("%6.3f|%6.3f|%4.4f|%6.3f", 0.0625, 0.1875, 0.66712, -0.0);
    EXPECT_EQ(Printed(), "Enter:   0.062| 0.188|0.6671|-0.000");
}

// ---------------------------------------------------------------------------
// Output buffer
// ---------------------------------------------------------------------------

// Reports where two long texts first differ, instead of printing them whole.
::testing::AssertionResult SameText(const std::string& got, const std::string& want)
{
    if (got == want)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    return ::testing::AssertionFailure() << "got " << got.size() << " bytes, want " << want.size()
                                         << ", first difference at " << at;
}

// The texts below hold no '%', so Print copies them as fixed text, the way
// it copies the dialogue's own; built at run time, they are not literals.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"

TEST_F(ConsoleTest, TextOfAnyLengthArrivesWholeWhateverTheBufferHeld)
{
    // Lengths around the 8 KiB output buffer, already filled and then
    // printed, as fixed text and through the formatted path (whose one line
    // must fit the buffer).
    const std::size_t filled[] = {0, 1, 4096, 8190, 8191, 8192, 8193, 16384};
    const std::size_t fixed[] = {1, 2, 8191, 8192, 8193, 20000};
    const std::size_t formatted[] = {1, 100, 8190, 8191};
    for (const std::size_t before : filled) {
        const std::string first(before, 'a');
        for (const std::size_t size : fixed) {
            Feed("");
            const std::string second(size, 'b');
            Print(first.c_str());
            Print(second.c_str());
            EXPECT_TRUE(SameText(Printed(), first + second))
                << before << " bytes, then " << size << " of fixed text";
        }
        for (const std::size_t size : formatted) {
            Feed("");
            const std::string second(size - 1, 'c');
            Print(first.c_str());
            Print("%s%d", second.c_str(), 7);
            EXPECT_TRUE(SameText(Printed(), first + second + "7"))
                << before << " bytes, then " << size << " formatted";
        }
    }
}

#pragma GCC diagnostic pop

}  // namespace
