// The console seam on POSIX systems (Linux, macOS, the BSDs): plain file
// descriptors, isatty, and poll for descriptors handed over non-blocking.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/platform.h"

namespace {

// Turns the return value of read or write into the console's outcome.
IoResult Outcome(ssize_t moved, bool reading)
{
    if (moved > 0)
        return {IoStatus::kMoved, static_cast<std::size_t>(moved), 0};
    if (moved == 0)
        return reading ? IoResult{IoStatus::kEnd, 0, 0} : IoResult{IoStatus::kFailed, 0, EIO};
    if (errno == EINTR)
        return {IoStatus::kInterrupted, 0, 0};
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return {IoStatus::kWouldBlock, 0, 0};
    return {IoStatus::kFailed, 0, errno};
}

// Waits for the given poll events on fd, through any interruptions.
void Await(int fd, short events)
{
    pollfd ready = {fd, events, 0};
    while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
}

}  // namespace

bool IsInteractiveConsole(int fd)
{
    // A terminal in canonical mode hands over one line per read.
    return isatty(fd) == 1;
}

bool ConsoleClosesWithProgram(int)
{
    // A terminal belongs to whoever opened it.
    return false;
}

IoResult ReadSome(int fd, char* buffer, std::size_t size)
{
    return Outcome(read(fd, buffer, size), true);
}

IoResult WriteSome(int fd, const char* data, std::size_t size)
{
    return Outcome(write(fd, data, size), false);
}

void AwaitReadable(int fd)
{
    Await(fd, POLLIN);
}

void AwaitWritable(int fd)
{
    Await(fd, POLLOUT);
}

const char* ErrorText(int error)
{
    return std::strerror(error);
}
