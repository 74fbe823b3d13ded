// Console dialogue over two file descriptors, with no stdio streams and no
// allocation: a fixed input buffer, a fixed output buffer, and the rules for
// what stays pending between reads. Everything the system does for it goes
// through console/platform.h.
#include "console/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/decimal_number.h"
#include "console/platform.h"

// ---------------------------------------------------------------------------
// Input source
// ---------------------------------------------------------------------------

namespace {

// How the input's bytes are read: as they are, or as UTF-16 text (which a
// Windows editor or PowerShell may have written), each 16-bit unit one byte.
enum class Encoding { kUndecided, kBytes, kUtf16LittleEndian, kUtf16BigEndian };

// The keyboard or the readings file, and what of it has been read.
//
// at_end and ran_out are two different facts. at_end belongs to the source:
// its last byte has been delivered, so no read will ever wait again. ran_out
// belongs to the dialogue: some read came back without what it waited for
// because of that end. A readings file that ends in a number with no line
// end after it reaches at_end while that number is read (the read looks for
// the character after its last digit), yet the number is stored and nothing
// has run out until the next read finds nothing.
struct InputSource {
    int fd = 0;
    bool interactive = false;  // a console that delivers one line per read
    bool at_end = false;
    bool ran_out = false;
    // buffer[pos, len) is pending input. On an interactive console it is the
    // unread rest of the line last received; from a file or pipe, of the
    // block last read.
    std::size_t pos = 0;
    std::size_t len = 0;
    char buffer[65536];
    Encoding encoding = Encoding::kUndecided;
    // UTF-16 input: the bytes as read, and a unit's first byte when a read
    // ended between its two.
    char raw[65536];
    int half_unit = -1;
};

// Text printed but not yet written: buffer[0, len).
struct OutputSink {
    int fd = 1;
    std::size_t len = 0;
    char buffer[8192];
};

InputSource input;
OutputSink output;

// Reads the next line or block into the given room; 0 at the end of input,
// which it remembers, so that no read after it waits again. A read error
// counts as the end, since there is nothing more the user can type, and is
// reported on standard error once, as a failed write is.
std::size_t ReadBlock(char* into, std::size_t room)
{
    while (!input.at_end) {
        const IoResult got = ReadSome(input.fd, into, room);
        switch (got.status) {
            case IoStatus::kMoved:
                return got.count;
            case IoStatus::kFailed:
                std::fprintf(stderr, "coaxzo: read error: %s\n", ErrorText(got.error));
                std::fflush(stderr);
                input.at_end = true;
                break;
            case IoStatus::kEnd:
                input.at_end = true;
                break;
        }
    }
    return 0;
}

// Turns UTF-16 bytes into the bytes the dialogue reads: a unit below 0x80
// is that character, any other a byte that is no ASCII character, so a
// readings file gives the same screens whichever way it was saved.
void DecodeUnits(const char* bytes, std::size_t count)
{
    input.pos = input.len = 0;
    for (std::size_t at = 0; at < count; ++at) {
        const int byte = static_cast<unsigned char>(bytes[at]);
        if (input.half_unit < 0) {
            input.half_unit = byte;
            continue;
        }
        const int unit = input.encoding == Encoding::kUtf16LittleEndian
                             ? input.half_unit | byte << 8
                             : input.half_unit << 8 | byte;
        input.half_unit = -1;
        input.buffer[input.len++] = static_cast<char>(unit < 0x80 ? unit : 0x80);
    }
}

// True while the bytes read so far could still begin a byte order mark:
// EF BB BF for UTF-8, FF FE or FE FF for UTF-16.
bool MayBeginMark()
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.buffer);
    if (input.len == 0)
        return false;
    if (bytes[0] == 0xEF)
        return input.len < 3 && (input.len < 2 || bytes[1] == 0xBB);
    return (bytes[0] == 0xFF || bytes[0] == 0xFE) && input.len < 2;
}

// Reads the start of input and decides how to read the rest: a UTF-8 byte
// order mark is skipped, a UTF-16 one makes it UTF-16. A pipe may hand the
// mark over in more than one read.
void DecideEncoding()
{
    input.pos = 0;
    input.len = ReadBlock(input.buffer, sizeof input.buffer);
    while (MayBeginMark() && !input.at_end)
        input.len += ReadBlock(input.buffer + input.len, sizeof input.buffer - input.len);
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.buffer);
    input.encoding = Encoding::kBytes;
    if (input.len >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        input.pos = 3;
    } else if (input.len >= 2 &&
               ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        input.encoding =
            bytes[0] == 0xFF ? Encoding::kUtf16LittleEndian : Encoding::kUtf16BigEndian;
        std::memcpy(input.raw, input.buffer + 2, input.len - 2);
        DecodeUnits(input.raw, input.len - 2);
    }
}

// Refills the input buffer with the next line or block, until something is
// pending or input has ended.
void FillInput()
{
    if (input.encoding == Encoding::kUndecided)
        DecideEncoding();
    while (input.pos == input.len && !input.at_end) {
        if (input.encoding == Encoding::kBytes) {
            input.pos = 0;
            input.len = ReadBlock(input.buffer, sizeof input.buffer);
        } else {
            DecodeUnits(input.raw, ReadBlock(input.raw, sizeof input.raw));
        }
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

void OpenConsole(int in_fd, int out_fd)
{
    input.fd = in_fd;
    input.interactive = IsInteractiveConsole(in_fd);
    input.at_end = false;
    input.ran_out = false;
    input.pos = input.len = 0;
    input.encoding = Encoding::kUndecided;
    input.half_unit = -1;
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
    std::fprintf(stderr, "coaxzo: write error: %s\n", ErrorText(error));
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

void FlushOutput()
{
    std::size_t done = 0;
    while (done < output.len) {
        const IoResult put = WriteSome(output.fd, output.buffer + done, output.len - done);
        if (put.status != IoStatus::kMoved)
            FailWrite(put.error);
        done += put.count;
    }
    output.len = 0;
}

void CloseConsole()
{
    // Only a window of the program's own, with neither input nor output
    // redirected.
    if (input.interactive && IsInteractiveConsole(output.fd) &&
        ConsoleClosesWithProgram(input.fd)) {
        Print("\nPress ENTER to close this window.");
        FlushInput();
        // A console's end of input (Ctrl-Z, then ENTER) is not final: its
        // next read still waits for a line, and the window must wait too.
        input.at_end = false;
        LineBuffer ignored = "";
        GetLine(ignored);  // one line, or the end of input
    }
    FlushOutput();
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
        // va_start has just set args up; clang-tidy 14's va_list checker
        // loses sight of it when other files are checked in the same run.
        // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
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

// An interactive console's read delivered exactly the line last received,
// so emptying the buffer drops the unread rest of that line and nothing
// typed after it, and never waits. From a file or pipe the buffer holds a
// block of the file, the lines ahead included, each of which the dialogue
// reads in turn, so nothing is dropped.
void FlushInput()
{
    if (input.interactive)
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
