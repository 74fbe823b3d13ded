# Cross build for 32-bit Raspberry Pi OS (Debian: g++-arm-linux-gnueabihf),
# run by qemu-arm (Debian: qemu-user). Debian's armhf is ARMv7 with VFPv3:
# a Raspberry Pi 2 or later, or a Zero 2; the Pi 1 and Zero build on the Pi.
set(COAXZO_TRIPLE arm-linux-gnueabihf)
set(COAXZO_PROCESSOR arm)
set(COAXZO_QEMU_NAME qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
