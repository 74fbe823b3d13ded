# Cross build for Windows x86-64 with MinGW-w64 (Debian: g++-mingw-w64-x86-64).
# The tests run the program under wine (Debian: wine64, whose launcher lives
# in /usr/lib/wine).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(COAXZO_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(COAXZO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${COAXZO_WINE})
endif()
