// The console seam on Windows: the handles behind the C descriptors, read and
// written with ReadFile and WriteFile so that no C runtime translation (CR
// added on output, Ctrl-Z as the end of a file) touches the bytes. A file or
// pipe reads and writes exactly the bytes it holds, as on Linux.
#include <io.h>
#include <windows.h>

#include <cstdlib>

#include "console/platform.h"

namespace {

HANDLE HandleOf(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Windows counts bytes in DWORDs; nothing the console moves comes near that.
DWORD Clamp(std::size_t size)
{
    return size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
}

// Turns a console line into what a Linux terminal would have delivered: a
// line begun with Ctrl-Z is the end of input, and ENTER arrives as "\n".
IoResult TerminalLine(char* buffer, DWORD got)
{
    if (got == 0 || buffer[0] == '\x1a')
        return {IoStatus::kEnd, 0, 0};
    if (got >= 2 && buffer[got - 2] == '\r' && buffer[got - 1] == '\n') {
        buffer[got - 2] = '\n';
        --got;
    }
    return {IoStatus::kMoved, got, 0};
}

}  // namespace

bool IsInteractiveConsole(int fd)
{
    // _isatty is also true for NUL and serial ports; only a console has a
    // console mode, and its line input mode hands over one line per read.
    DWORD mode = 0;
    return GetConsoleMode(HandleOf(fd), &mode) != 0;
}

IoResult ReadSome(int fd, char* buffer, std::size_t size)
{
    const HANDLE handle = HandleOf(fd);
    DWORD got = 0;
    if (!ReadFile(handle, buffer, Clamp(size), &got, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
            return {IoStatus::kEnd, 0, 0};
        if (error == ERROR_NO_DATA)
            return {IoStatus::kWouldBlock, 0, 0};
        if (error == ERROR_OPERATION_ABORTED)
            return {IoStatus::kInterrupted, 0, 0};
        return {IoStatus::kFailed, 0, static_cast<int>(error)};
    }
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode))
        return TerminalLine(buffer, got);
    if (got == 0)
        return {IoStatus::kEnd, 0, 0};
    return {IoStatus::kMoved, got, 0};
}

IoResult WriteSome(int fd, const char* data, std::size_t size)
{
    DWORD put = 0;
    if (!WriteFile(HandleOf(fd), data, Clamp(size), &put, nullptr)) {
        const DWORD error = GetLastError();
        // A reader that went away ends the program quietly, as SIGPIPE does
        // on POSIX systems.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ||
            error == ERROR_PIPE_NOT_CONNECTED)
            std::_Exit(1);
        return {IoStatus::kFailed, 0, static_cast<int>(error)};
    }
    if (put == 0)
        return {IoStatus::kFailed, 0, static_cast<int>(ERROR_WRITE_FAULT)};
    return {IoStatus::kMoved, put, 0};
}

// Pipes in no-wait mode have nothing to wait on; a short sleep keeps the
// retry from spinning.
void AwaitReadable(int)
{
    Sleep(1);
}

void AwaitWritable(int)
{
    Sleep(1);
}

const char* ErrorText(int error)
{
    static char text[256];
    const DWORD n =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
    // The system's message ends in CR LF; the console adds its own line end.
    DWORD end = n;
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' '))
        --end;
    text[end] = '\0';
    return end > 0 ? text : "unknown error";
}
