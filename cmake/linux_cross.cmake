# What the Linux cross toolchain files share: the compiler named by its GNU
# triple (COAXZO_TRIPLE), the processor (COAXZO_PROCESSOR), and qemu-user
# (COAXZO_QEMU_NAME) to run the statically linked program with no target
# libraries installed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${COAXZO_PROCESSOR})
set(CMAKE_CXX_COMPILER ${COAXZO_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${COAXZO_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(COAXZO_QEMU ${COAXZO_QEMU_NAME})
if(COAXZO_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${COAXZO_QEMU})
endif()
