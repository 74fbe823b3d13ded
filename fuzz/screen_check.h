// What every fuzzed screen must satisfy.
#pragma once

#include <string>

// Stops the fuzzer with a report when the screen shows a non-finite number.
void RequireOnlyFiniteNumbers(const std::string& screen);
