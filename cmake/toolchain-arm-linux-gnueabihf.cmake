# Cross build for 32-bit Raspberry Pi OS (arm-linux-gnueabihf; Debian: g++-arm-linux-gnueabihf).
# The program is linked statically, so qemu-user (qemu-arm) runs it with
# no target libraries installed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(COAXZO_QEMU qemu-arm)
if(COAXZO_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${COAXZO_QEMU})
endif()
