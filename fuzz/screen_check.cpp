// Screen checks for the fuzzers.
#include "fuzz/screen_check.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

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
