// Files standing in for the keyboard and the screen, so that a test or a
// fuzzer feeds the console exact bytes and reads back the exact text.
#pragma once

#include <cstddef>
#include <string>

// Opens the console on a file holding bytes as its input and an empty file
// as its output, closing the files of an earlier call.
void OpenConsoleOnFile(const std::string& bytes);

// Everything printed since the console was opened.
std::string PrintedSoFar();

// Closes both files.
void CloseConsoleFiles();
