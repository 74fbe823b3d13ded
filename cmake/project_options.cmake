# Interface targets that carry the build's flags; each target links the ones
# it needs instead of the flags being set globally.

# Every build: the arithmetic is plain IEEE double precision in the order the
# source writes it, so no fused multiply-add may change a printed digit.
add_library(coaxzo_options INTERFACE)
target_compile_options(coaxzo_options INTERFACE -ffp-contract=off -fno-fast-math)
if(COAXZO_SANITIZE OR COAXZO_FUZZ)
    target_compile_options(coaxzo_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(coaxzo_options INTERFACE -fsanitize=address,undefined)
endif()
if(COAXZO_FUZZ)
    target_compile_options(coaxzo_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

add_library(coaxzo_warnings INTERFACE)
target_compile_options(coaxzo_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wdouble-promotion
    $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast> -Werror)

# A whole session should cost about what starting a process costs. Loading
# shared libraries (the C++ runtime alone costs ten times a session, the C
# and maths libraries more than the session itself) is most of that, so the
# program is linked statically; it uses no part of the C library that needs
# shared objects at run time. Sanitizer runtimes need shared libraries, so
# those builds keep them.
add_library(coaxzo_lean_runtime INTERFACE)
if(NOT COAXZO_SANITIZE AND NOT COAXZO_FUZZ)
    target_link_options(coaxzo_lean_runtime INTERFACE -static)
endif()
