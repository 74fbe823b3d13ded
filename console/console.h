// Console dialogue: the screen is standard output, the keyboard is standard
// input, and every stage of a measurement talks to the user only through the
// few operations declared here.
#pragma once

#include <cstddef>

// A line buffer keeps at most 19 characters and the terminating NUL.
constexpr std::size_t kLineSize = 20;
using LineBuffer = char[kLineSize];

// Attaches the console to an input and an output file descriptor and decides,
// once, whether the input is a terminal. The program calls it with 0 and 1.
void ConsoleOpen(int in_fd, int out_fd);

// True once a read has come back without what it waited for because input
// ended: a number read that met the end before any non-blank character, or a
// line read that got no character at all.
bool InputRanOut();

// Prints formatted text to the screen (through the output buffer).
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes out everything printed so far. A failed write ends the program with
// status 1 after one line on standard error.
void FlushOutput();

// Scrolls the screen clear with 25 line ends.
void ClrScreen();

// Asks for ENTER, waits for a line of its own and clears the screen.
void GetAck();

// Reads one number into field; on text that is not a number the field keeps
// its value and the offending text stays pending.
void GetNumber(double& field);

// Reads one line into buffer, keeping at most 19 characters of it.
void GetLine(LineBuffer& buffer);

// On a terminal, drops the unread rest of the line last received.
void FlushInput();
