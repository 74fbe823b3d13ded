// The seam between the console and the system it runs on: reading the next
// block or line of input, writing output, and telling an interactive console
// from a file or pipe. One source file per platform family implements it;
// nothing else in the console program includes a system header. (The page's
// two WebAssembly entries in web/ include Emscripten's own, to reach the
// page.)
#pragma once

#include <cstddef>

// What moving bytes came to. Each platform's file retries a call that a
// signal interrupted and waits on a descriptor handed over non-blocking, so
// the console sees only these three outcomes.
enum class IoStatus {
    kMoved,   // count bytes were read or written
    kEnd,     // end of input
    kFailed,  // error holds the system's error code
};

struct IoResult {
    IoStatus status;
    std::size_t count;
    int error;
};

// True when fd is an interactive console. On one, a read delivers exactly
// one typed line, its line end included, which is what lets the
// pause drop the unread rest of a line without dropping lines typed ahead.
bool IsInteractiveConsole(int fd);

// True when fd is an interactive console that belongs to the program alone
// and closes with it: a window opened for it by a double-click, a shortcut
// or the Run box, rather than a terminal or a Command Prompt it was started
// from.
bool ConsoleClosesWithProgram(int fd);

// Reads at most size bytes from fd into buffer, waiting until there are
// some or input ends.
IoResult ReadSome(int fd, char* buffer, std::size_t size);

// Writes at most size bytes of data to fd, waiting until it takes some.
IoResult WriteSome(int fd, const char* data, std::size_t size);

// The system's words for an error code of ReadSome or WriteSome.
const char* ErrorText(int error);
