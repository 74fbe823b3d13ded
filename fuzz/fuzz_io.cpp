// Console files for the fuzzers.
#include "fuzz/fuzz_io.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"

namespace {

int in_fd = -1;
int out_fd = -1;

// Writes all of data to fd.
void WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t put = write(fd, data, size);
        if (put <= 0)
            std::abort();
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

}  // namespace

void OpenConsoleOn(const std::uint8_t* data, std::size_t size)
{
    in_fd = memfd_create("keyboard", 0);
    out_fd = memfd_create("screen", 0);
    if (in_fd < 0 || out_fd < 0)
        std::abort();
    WriteAll(in_fd, data, size);
    lseek(in_fd, 0, SEEK_SET);
    ConsoleOpen(in_fd, out_fd);
}

std::string CloseConsole()
{
    FlushOutput();
    std::string screen;
    char chunk[65536];
    lseek(out_fd, 0, SEEK_SET);
    for (ssize_t got; (got = read(out_fd, chunk, sizeof chunk)) > 0;)
        screen.append(chunk, static_cast<std::size_t>(got));
    close(in_fd);
    close(out_fd);
    return screen;
}

void RequireOnlyFiniteNumbers(const std::string& screen)
{
    std::string lower(screen);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("inf") != std::string::npos || lower.find("nan") != std::string::npos) {
        std::fprintf(stderr, "non-finite number on screen:\n%s\n", screen.c_str());
        std::abort();
    }
}
