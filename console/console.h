// Console dialogue: the screen is standard output, the keyboard is standard
// input, and every stage of a measurement talks to the user only through the
// few operations declared here.
#pragma once

#include <cstddef>

// A line buffer keeps at most 19 characters and the terminating NUL.
constexpr std::size_t kLineSize = 20;
using LineBuffer = char[kLineSize];

// Attaches the console to an input and an output file descriptor and decides,
// once, whether the input is an interactive console; the output's kind does
// not matter. The program calls it with 0 and 1.
void OpenConsole(int in_fd, int out_fd);

// True once a read has come back without what it waited for because input
// ended: a number read that met the end before any non-blank character, or a
// line read that got no character at all.
bool InputRanOut();

#if defined(__GNUC__)
#define COAXZO_PRINTF_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define COAXZO_PRINTF_FORMAT
#endif

// Prints formatted text to the screen (through the output buffer). Fixed
// text of any length is copied as it is; one formatted line must fit the
// 8 KiB buffer, which every line of the dialogue does many times over.
void Print(const char* format, ...) COAXZO_PRINTF_FORMAT;

// Writes out everything printed so far. A failed write ends the program with
// status 1 after one line on standard error.
void FlushOutput();

// Ends the dialogue: writes out what is left. On a console window that
// closes with the program (started by a double-click on Windows), it first
// asks for ENTER, so that the last screen stays until it has been read.
void CloseConsole();

// Scrolls the screen clear with 25 line ends.
void ClrScreen();

// Asks for ENTER, reads one line and clears the screen. On an interactive
// console it first drops the rest of the line last received, so it waits for
// a line of its own; from a file or pipe it reads the rest of the current
// line, which after a numeric answer is just that answer's line end.
void GetAck();

// Reads one number into field; on text that is not a number the field keeps
// its value and the offending text stays pending.
void GetNumber(double& field);

// Reads one line into buffer, keeping at most 19 characters of it.
void GetLine(LineBuffer& buffer);

// On an interactive console, drops the unread rest of the line last
// received; from a file or pipe, drops nothing.
void FlushInput();
