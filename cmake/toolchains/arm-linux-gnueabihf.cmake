# Cross build for arm-linux-gnueabihf with Debian's cross compiler (g++-arm-linux-gnueabihf) and
# libraries (/usr/arm-linux-gnueabihf); programs built for the target run under
# qemu-arm-static with those libraries. LD_LIBRARY_PATH keeps the loader of
# /usr/arm-linux-gnueabihf from taking a libc of another version from the host's
# multiarch folders (/usr/lib/arm-linux-gnueabihf) through the host's ld.so.cache.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static -L /usr/arm-linux-gnueabihf -E LD_LIBRARY_PATH=/usr/arm-linux-gnueabihf/lib)
# The notes on the ARM parameter passing that changed in GCC 7.1 concern code built
# with GCC 6 and older only.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
