// Console files for the unit tests and the fuzzers: temporary files on disk,
// read and written through their descriptors as the console itself does.
#include "tests/console_harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "console/console.h"

namespace {

std::FILE* keyboard = nullptr;
std::FILE* screen = nullptr;

// Creates an empty temporary file, or stops the test run.
std::FILE* TemporaryFile()
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
        std::abort();
    return file;
}

}  // namespace

void OpenConsoleOnFile(const std::string& bytes)
{
    CloseConsoleFiles();
    keyboard = TemporaryFile();
    screen = TemporaryFile();
    if (std::fwrite(bytes.data(), 1, bytes.size(), keyboard) != bytes.size() ||
        std::fflush(keyboard) != 0)
        std::abort();
    lseek(fileno(keyboard), 0, SEEK_SET);
    OpenConsole(fileno(keyboard), fileno(screen));
}

std::string PrintedSoFar()
{
    FlushOutput();
    std::string text;
    char chunk[65536];
    const int fd = fileno(screen);
    lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    return text;
}

void CloseConsoleFiles()
{
    if (keyboard != nullptr)
        std::fclose(keyboard);
    if (screen != nullptr)
        std::fclose(screen);
    keyboard = screen = nullptr;
}
