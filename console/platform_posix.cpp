// The console seam on POSIX systems (Linux, macOS, the BSDs): plain file
// descriptors, isatty, and poll for descriptors handed over non-blocking.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/platform.h"

namespace {

// Waits for the given poll events on fd, through any interruptions.
void Await(int fd, short events)
{
    pollfd ready = {fd, events, 0};
    while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
}

// Calls move (a read or a write) until it moves bytes, meets the end of
// input, or fails: an interrupted call is made again, and a descriptor that
// is not ready is waited on for events first.
template <typename Move>
IoResult Retry(int fd, short events, bool reading, Move move)
{
    for (;;) {
        const ssize_t moved = move();
        if (moved > 0)
            return {IoStatus::kMoved, static_cast<std::size_t>(moved), 0};
        if (moved == 0)
            return reading ? IoResult{IoStatus::kEnd, 0, 0} : IoResult{IoStatus::kFailed, 0, EIO};
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            Await(fd, events);
        else if (errno != EINTR)
            return {IoStatus::kFailed, 0, errno};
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
    return Retry(fd, POLLIN, true, [&] { return read(fd, buffer, size); });
}

IoResult WriteSome(int fd, const char* data, std::size_t size)
{
    return Retry(fd, POLLOUT, false, [&] { return write(fd, data, size); });
}

const char* ErrorText(int error)
{
    return std::strerror(error);
}
