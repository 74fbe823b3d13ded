# Cross build for 64-bit Raspberry Pi OS (Debian: g++-aarch64-linux-gnu),
# run by qemu-aarch64 (Debian: qemu-user).
set(COAXZO_TRIPLE aarch64-linux-gnu)
set(COAXZO_PROCESSOR aarch64)
set(COAXZO_QEMU_NAME qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
