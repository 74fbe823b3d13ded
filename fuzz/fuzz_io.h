// Files standing in for the keyboard and the screen of a fuzzed session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Opens the console on a file holding data and an empty output file.
void OpenConsoleOn(const std::uint8_t* data, std::size_t size);

// Returns everything printed so far and closes both files.
std::string CloseConsole();

// Stops the fuzzer with a report when the screen shows a non-finite number.
void RequireOnlyFiniteNumbers(const std::string& screen);
