# Interface targets that carry the build's flags; each target links the ones
# it needs instead of the flags being set globally.

set(COAXZO_GNU_LIKE OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(COAXZO_GNU_LIKE ON)
endif()

# Every build: the arithmetic is plain IEEE double precision in the order the
# source writes it, so no fused multiply-add may change a printed digit
# (aarch64 and armhf have one, and so has x86-64 built for v3).
add_library(coaxzo_options INTERFACE)
if(COAXZO_GNU_LIKE)
    target_compile_options(coaxzo_options INTERFACE -ffp-contract=off -fno-fast-math)
elseif(MSVC)
    target_compile_options(coaxzo_options INTERFACE /fp:precise)
endif()
if(MINGW)
    # The digits must come from MinGW's own correctly rounded printf and
    # strtod, never from msvcrt's, which rounds exact ties away from zero.
    target_compile_definitions(coaxzo_options INTERFACE __USE_MINGW_ANSI_STDIO=1)
    # No time of linking in the .exe's header: the same sources give the
    # same bytes.
    target_link_options(coaxzo_options INTERFACE -Wl,--no-insert-timestamp)
endif()
if(COAXZO_REPRODUCIBLE AND COAXZO_GNU_LIKE)
    # Source and build folders as "." in whatever names the compiler writes.
    target_compile_options(coaxzo_options INTERFACE
        -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()
if(COAXZO_SANITIZE OR COAXZO_FUZZ)
    target_compile_options(coaxzo_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(coaxzo_options INTERFACE -fsanitize=address,undefined)
endif()
if(COAXZO_FUZZ)
    target_compile_options(coaxzo_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

add_library(coaxzo_warnings INTERFACE)
if(COAXZO_GNU_LIKE)
    target_compile_options(coaxzo_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wdouble-promotion -Wold-style-cast)
    if(COAXZO_WARNINGS_AS_ERRORS)
        target_compile_options(coaxzo_warnings INTERFACE -Werror)
    endif()
elseif(MSVC)
    target_compile_options(coaxzo_warnings INTERFACE /W4)
    if(COAXZO_WARNINGS_AS_ERRORS)
        target_compile_options(coaxzo_warnings INTERFACE /WX)
    endif()
endif()

# A whole session should cost about what starting a process costs. Loading
# shared libraries (the C++ runtime alone costs ten times a session, the C
# and maths libraries more than the session itself) is most of that, so the
# presets link the program statically where the platform links that way; it
# uses no part of the C library that needs shared objects at run time. A
# plain build links dynamically, since not every system installs static C
# libraries. Apple links only dynamically, and sanitizer runtimes need
# shared libraries.
add_library(coaxzo_lean_runtime INTERFACE)
set(COAXZO_LINKS_STATICALLY OFF)
if(COAXZO_STATIC AND COAXZO_GNU_LIKE AND NOT APPLE AND NOT EMSCRIPTEN AND NOT COAXZO_SANITIZE
   AND NOT COAXZO_FUZZ)
    target_link_options(coaxzo_lean_runtime INTERFACE -static)
    set(COAXZO_LINKS_STATICALLY ON)
endif()
