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

}  // namespace

bool IsInteractiveConsole(int fd)
{
    // _isatty is also true for NUL and serial ports; only a console has a
    // console mode, and its line input mode hands over one line per read.
    DWORD mode = 0;
    return GetConsoleMode(HandleOf(fd), &mode) != 0;
}

bool ConsoleClosesWithProgram(int fd)
{
    // A console the program shares (with cmd, PowerShell or a Windows
    // Terminal tab) has more than one process attached.
    DWORD processes[2];
    return IsInteractiveConsole(fd) && GetConsoleProcessList(processes, 2) == 1;
}

IoResult ReadSome(int fd, char* buffer, std::size_t size)
{
    DWORD got = 0;
    while (!ReadFile(HandleOf(fd), buffer, Clamp(size), &got, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
            return {IoStatus::kEnd, 0, 0};
        // A pipe in no-wait mode with nothing in it has nothing to wait on:
        // a short sleep keeps the retry from spinning. An aborted read is
        // tried again.
        if (error == ERROR_NO_DATA)
            Sleep(1);
        else if (error != ERROR_OPERATION_ABORTED)
            return {IoStatus::kFailed, 0, static_cast<int>(error)};
    }
    // At the console a line begun with Ctrl-Z is the end of input, as Ctrl-D
    // is on a Linux terminal. Its line end arrives as CR LF, where a Linux
    // terminal gives LF, and the dialogue makes nothing of the CR: it is
    // white space before a number, and a menu answer that begins with it
    // chooses nothing, as an empty one does.
    if (got == 0 || (buffer[0] == '\x1a' && IsInteractiveConsole(fd)))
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
