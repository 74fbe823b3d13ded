// Console dialogue over two file descriptors, with no stdio streams and no
// allocation: a fixed input buffer, a fixed output buffer, and the rules for
// what stays pending between reads.
#include "console/console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/decimal_number.h"

// ---------------------------------------------------------------------------
// Input source
// ---------------------------------------------------------------------------

namespace {

// On a terminal in canonical mode one read delivers one line (at most 4095
// characters), so the buffer always holds the whole of the line last
// received. From a file or pipe it holds whatever block came last.
struct InputSource {
    int fd = 0;
    bool terminal = false;
    bool at_end = false;
    bool ran_out = false;
    std::size_t pos = 0;
    std::size_t len = 0;
    char buffer[65536];
};

struct OutputSink {
    int fd = 1;
    std::size_t len = 0;
    char buffer[8192];
};

InputSource input;
OutputSink output;

// Waits until fd is ready for the given poll events (for descriptors that
// were handed to us in non-blocking mode).
void AwaitReady(int fd, short events)
{
    pollfd ready = {fd, events, 0};
    while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
}

// Refills the input buffer with the next line or block; remembers the end of
// input, so that no read after it waits again.
void FillInput()
{
    while (!input.at_end) {
        const ssize_t got = read(input.fd, input.buffer, sizeof input.buffer);
        if (got > 0) {
            input.pos = 0;
            input.len = static_cast<std::size_t>(got);
            return;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN) {
            AwaitReady(input.fd, POLLIN);
            continue;
        }
        input.at_end = true;  // end of file, or an input that cannot be read
    }
}

// Returns the next pending character without consuming it, or -1 at the end
// of input.
int PeekChar()
{
    if (input.pos == input.len)
        FillInput();
    if (input.pos == input.len)
        return -1;
    return static_cast<unsigned char>(input.buffer[input.pos]);
}

// Consumes the character that PeekChar returned.
void TakeChar()
{
    ++input.pos;
}

// Consumes the rest of the current line, its newline included, without
// storing it.
void SkipRestOfLine()
{
    while (PeekChar() >= 0) {
        const char* start = input.buffer + input.pos;
        const void* newline = std::memchr(start, '\n', input.len - input.pos);
        if (newline != nullptr) {
            input.pos += static_cast<std::size_t>(static_cast<const char*>(newline) - start) + 1;
            return;
        }
        input.pos = input.len;
    }
}

bool IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

void ConsoleOpen(int in_fd, int out_fd)
{
    input.fd = in_fd;
    input.terminal = isatty(in_fd) == 1;
    input.at_end = false;
    input.ran_out = false;
    input.pos = input.len = 0;
    output.fd = out_fd;
    output.len = 0;
}

bool InputRanOut()
{
    return input.ran_out;
}

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------

namespace {

// Reports a failed write on standard error and ends the program.
[[noreturn]] void FailWrite(int error)
{
    char message[256];
    const int n =
        std::snprintf(message, sizeof message, "coaxzo: write error: %s\n", std::strerror(error));
    if (n > 0 && write(2, message, static_cast<std::size_t>(n)) < 0) {
        // Nowhere left to say it.
    }
    std::_Exit(1);
}

}  // namespace

void FlushOutput()
{
    std::size_t done = 0;
    while (done < output.len) {
        const ssize_t put = write(output.fd, output.buffer + done, output.len - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put < 0 && errno == EAGAIN) {
            AwaitReady(output.fd, POLLOUT);
        } else if (!(put < 0 && errno == EINTR)) {
            FailWrite(put < 0 ? errno : EIO);
        }
    }
    output.len = 0;
}

namespace {

// Copies text without conversions straight into the output buffer.
void PrintText(const char* text)
{
    for (std::size_t size = std::strlen(text); size > 0;) {
        if (output.len == sizeof output.buffer)
            FlushOutput();
        const std::size_t room = sizeof output.buffer - output.len;
        const std::size_t part = size < room ? size : room;
        std::memcpy(output.buffer + output.len, text, part);
        output.len += part;
        text += part;
        size -= part;
    }
}

}  // namespace

void Print(const char* format, ...)
{
    // Most of the dialogue is fixed text; formatting it would cost more than
    // the rest of the session.
    if (std::strchr(format, '%') == nullptr) {
        PrintText(format);
        return;
    }
    // The longest line the program prints holds four numbers of at most 314
    // characters each, so one line always fits an emptied buffer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::size_t room = sizeof output.buffer - output.len;
        std::va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(output.buffer + output.len, room, format, args);
        va_end(args);
        if (n < 0)
            return;
        if (static_cast<std::size_t>(n) < room) {
            output.len += static_cast<std::size_t>(n);
            return;
        }
        FlushOutput();
    }
}

// ---------------------------------------------------------------------------
// Dialogue operations
// ---------------------------------------------------------------------------

void ClrScreen()
{
    Print("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
}

void GetAck()
{
    Print("\n\n\n\n\n\n                     Please press ENTER ");
    FlushInput();
    LineBuffer input_string = "";
    GetLine(input_string);
    ClrScreen();
}

void FlushInput()
{
    if (input.terminal)
        input.pos = input.len;
}

void GetLine(LineBuffer& buffer)
{
    FlushOutput();
    int c = PeekChar();
    if (c < 0) {
        input.ran_out = true;
        return;
    }
    std::size_t stored = 0;
    while (c >= 0 && c != '\n' && stored < kLineSize - 1) {
        buffer[stored++] = static_cast<char>(c);
        TakeChar();
        c = PeekChar();
    }
    buffer[stored] = '\0';
    SkipRestOfLine();
}

void GetNumber(double& field)
{
    FlushOutput();
    int c = PeekChar();
    while (IsBlank(c)) {
        TakeChar();
        c = PeekChar();
    }
    if (c < 0) {
        input.ran_out = true;
        return;
    }

    DecimalNumber number;
    if (c == '+' || c == '-') {
        number.negative = c == '-';
        TakeChar();
        c = PeekChar();
    }
    bool seen_digit = false;
    bool seen_point = false;
    for (;; TakeChar(), c = PeekChar()) {
        if (IsDigit(c)) {
            AddMantissaDigit(number, static_cast<char>(c), seen_point);
            seen_digit = true;
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            break;
        }
    }
    if (!seen_digit)
        return;  // a sign or point was consumed; what ended it stays pending

    if (c == 'e' || c == 'E') {
        TakeChar();
        c = PeekChar();
        if (c == '+' || c == '-') {
            number.exponent_negative = c == '-';
            TakeChar();
            c = PeekChar();
        }
        for (; IsDigit(c); TakeChar(), c = PeekChar())
            AddExponentDigit(number, static_cast<char>(c));
    }
    field = DecimalValue(number);
}
