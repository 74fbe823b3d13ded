# Emscripten's own toolchain file, wherever Emscripten is installed: under
# $EMSCRIPTEN_ROOT when set, else where its em-config says (Debian's package,
# or an emsdk on the PATH).
if(DEFINED ENV{EMSCRIPTEN_ROOT})
    set(emscripten_root $ENV{EMSCRIPTEN_ROOT})
else()
    find_program(COAXZO_EM_CONFIG em-config REQUIRED)
    execute_process(COMMAND ${COAXZO_EM_CONFIG} EMSCRIPTEN_ROOT
                    OUTPUT_VARIABLE emscripten_root OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
endif()
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
