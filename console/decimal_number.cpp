// Correctly rounded decimal conversion in bounded memory.
#include "console/decimal_number.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Exponents are counted only this far; anything larger is out of the double
// range by a wide margin, and the cap keeps the sums far from overflow.
constexpr std::int64_t kExponentCap = 1'000'000'000'000;

// Adds one to a counter that saturates at the cap, in the given direction.
std::int64_t StepTowards(std::int64_t value, std::int64_t step)
{
    if (value + step > kExponentCap || value + step < -kExponentCap)
        return value;
    return value + step;
}

}  // namespace

void AddMantissaDigit(DecimalNumber& number, char digit, bool after_point)
{
    if (number.count == 0 && digit == '0') {
        // Leading zeros carry no value; after the point each one shifts the
        // first significant digit one place further down.
        if (after_point)
            number.point_exponent = StepTowards(number.point_exponent, -1);
        return;
    }
    if (!after_point)
        number.point_exponent = StepTowards(number.point_exponent, 1);
    if (number.count < kSignificantDigits)
        number.digits[number.count++] = digit;
    else if (digit != '0')
        number.sticky = true;
}

void AddExponentDigit(DecimalNumber& number, char digit)
{
    if (number.exponent >= kExponentCap)
        return;
    number.exponent = number.exponent * 10 + (digit - '0');
}

double DecimalValue(const DecimalNumber& number)
{
    const double zero = number.negative ? -0.0 : 0.0;
    if (number.count == 0)
        return zero;

    const std::int64_t scale =
        number.point_exponent + (number.exponent_negative ? -number.exponent : number.exponent);
    // The value lies in [10^(scale-1), 10^scale).
    if (scale > 310)
        return number.negative ? -DBL_MAX : DBL_MAX;
    if (scale < -325)
        return zero;

    char text[kSignificantDigits + 16];
    int at = 0;
    text[at++] = number.negative ? '-' : '+';
    text[at++] = '0';
    text[at++] = '.';
    for (int k = 0; k < number.count; ++k)
        text[at++] = number.digits[k];
    if (number.sticky)
        text[at++] = '1';
    std::snprintf(text + at, sizeof text - static_cast<std::size_t>(at), "e%d",
                  static_cast<int>(scale));

    double value = std::strtod(text, nullptr);
    if (std::isinf(value))
        value = std::signbit(value) ? -DBL_MAX : DBL_MAX;
    return value;
}
