# Cross build for 64-bit Raspberry Pi OS (aarch64-linux-gnu; Debian: g++-aarch64-linux-gnu).
# The program is linked statically, so qemu-user (qemu-aarch64) runs it with
# no target libraries installed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(COAXZO_QEMU qemu-aarch64)
if(COAXZO_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${COAXZO_QEMU})
endif()
