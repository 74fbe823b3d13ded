// The console seam in WebAssembly: the host (the page's console, or node for
// readings files and tests) supplies the reads and the writes, which wait for
// themselves, whether the input is an interactive console, and the words for
// an error, through functions it puts on the module before main starts. A
// read waits for the host's next line or block, the dialogue staying one
// straight sequence (Asyncify suspends the module while the host waits).
// See web/.
#include <emscripten.h>

#include "console/platform.h"

namespace {

// Fills buffer with at most size bytes of the next line or block; 0 at the
// end of input, -1 on an error.
EM_ASYNC_JS(int, HostRead, (char* buffer, int size),
            { return await Module.coaxzoRead(HEAPU8.subarray(buffer, buffer + size)); });

// Writes the bytes; returns how many were taken, or -1 on an error.
EM_ASYNC_JS(int, HostWrite, (const char* data, int size),
            { return await Module.coaxzoWrite(HEAPU8.slice(data, data + size)); });

// 1 when the host's input is an interactive console.
EM_JS(int, HostInteractive, (), { return Module.coaxzoInteractive ? 1 : 0; });

// The host's words for one of its error codes, written into text: the
// codes are the host's own (node's differ between Linux and Windows).
EM_JS(void, HostErrorText, (int error, char* text, int size), {
    const words = Module.coaxzoErrorText ? Module.coaxzoErrorText(error) : 'input or output failed';
    stringToUTF8(words, text, size);
});

// Sizes stay far below what an int holds; the console moves at most 64 KiB.
int Clamp(std::size_t size)
{
    return size > 0x10000 ? 0x10000 : static_cast<int>(size);
}

}  // namespace

bool IsInteractiveConsole(int)
{
    return HostInteractive() == 1;
}

bool ConsoleClosesWithProgram(int)
{
    return false;  // the page stays open, with New measurement
}

IoResult ReadSome(int, char* buffer, std::size_t size)
{
    const int got = HostRead(buffer, Clamp(size));
    if (got > 0)
        return {IoStatus::kMoved, static_cast<std::size_t>(got), 0};
    if (got == 0)
        return {IoStatus::kEnd, 0, 0};
    return {IoStatus::kFailed, 0, -got};
}

IoResult WriteSome(int, const char* data, std::size_t size)
{
    const int put = HostWrite(data, Clamp(size));
    if (put > 0)
        return {IoStatus::kMoved, static_cast<std::size_t>(put), 0};
    return {IoStatus::kFailed, 0, -put};
}

const char* ErrorText(int error)
{
    static char text[256];
    HostErrorText(error, text, sizeof text);
    return text;
}
