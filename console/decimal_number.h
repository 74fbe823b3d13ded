// A decimal number as typed, gathered one character at a time into a fixed
// amount of memory, and converted to the nearest double.
#pragma once

#include <cstdint>

// Doubles need at most 767 significant decimal digits to be written exactly,
// and the midpoints between neighbouring doubles 768, so a window this
// wide, plus one sticky digit standing for anything nonzero beyond it,
// rounds exactly as the whole digit string would.
constexpr int kSignificantDigits = 800;

// The digits seen so far: value = 0.digits x 10^(point_exponent +/- exponent).
struct DecimalNumber {
    bool negative = false;
    char digits[kSignificantDigits] = {};
    int count = 0;
    bool sticky = false;
    std::int64_t point_exponent = 0;
    bool exponent_negative = false;
    std::int64_t exponent = 0;
};

// Adds one mantissa digit, before or after the decimal point.
void AddMantissaDigit(DecimalNumber& number, char digit, bool after_point);

// Adds one exponent digit.
void AddExponentDigit(DecimalNumber& number, char digit);

// Returns the double nearest to the number, ties to even; beyond the double
// range the largest finite double of the number's sign.
double DecimalValue(const DecimalNumber& number);
