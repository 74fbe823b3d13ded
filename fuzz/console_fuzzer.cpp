// The console primitives in an order chosen by the first bytes, reading the
// rest: every number stored is finite, every line fits its buffer, every
// sequence ends once input runs out, and the screen holds exactly what the
// pauses printed, nothing lost and nothing added.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "tests/console_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::uint8_t* script = data;
    OpenConsoleOnFile(std::string(reinterpret_cast<const char*>(data) + 4, size - 4));

    double field = 0;
    LineBuffer line = "";
    const std::string pause =
        std::string(6, '\n') + std::string(21, ' ') + "Please press ENTER " + std::string(25, '\n');
    std::string screen;
    // Each operation either consumes input or fails on pending text; a
    // GetAck or GetLine always consumes, so the loop is bounded by the input.
    for (std::size_t step = 0; !InputRanOut() && step < 4 * size + 16; ++step) {
        switch ((script[step % 4] >> (2 * (step / 4 % 4))) & 3) {
            case 0:
            case 1:
                GetNumber(field);
                if (!std::isfinite(field))
                    std::abort();
                break;
            case 2:
                GetLine(line);
                if (std::memchr(line, '\0', sizeof line) == nullptr)
                    std::abort();
                break;
            default:
                GetAck();
                screen += pause;
                break;
        }
    }
    if (PrintedSoFar() != screen)
        std::abort();
    CloseConsoleFiles();
    return 0;
}
