// The seam between the console and the system it runs on: reading the next
// block or line of input, writing output, waiting on a descriptor that was
// handed over non-blocking, and telling an interactive console from a file
// or pipe. One source file per platform family implements it; nothing else
// in the program includes a system header.
#pragma once

#include <cstddef>

// What one attempt to move bytes came to. The console turns each outcome
// into one step: moved bytes are taken, an interruption is retried, a
// descriptor that would block is waited on, and the end or a failure ends
// that stream.
enum class IoStatus {
    kMoved,        // count bytes were read or written
    kInterrupted,  // a signal came first; try again
    kWouldBlock,   // the descriptor is non-blocking and not ready
    kEnd,          // end of input
    kFailed,       // error holds the system's error code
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

// Reads at most size bytes from fd into buffer.
IoResult ReadSome(int fd, char* buffer, std::size_t size);

// Writes at most size bytes of data to fd.
IoResult WriteSome(int fd, const char* data, std::size_t size);

// Blocks until fd can be read, or written, without blocking.
void AwaitReadable(int fd);
void AwaitWritable(int fd);

// The system's words for an error code of WriteSome.
const char* ErrorText(int error);
