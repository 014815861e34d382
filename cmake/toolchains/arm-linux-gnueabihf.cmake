# Cross build for arm-linux-gnueabihf with Debian's cross compiler (g++-arm-linux-gnueabihf) and
# libraries (/usr/arm-linux-gnueabihf); programs built for the target run under
# qemu-arm-static with those libraries. LD_LIBRARY_PATH keeps the loader of
# /usr/arm-linux-gnueabihf from taking a libc of another version from the host's
# multiarch folders (/usr/lib/arm-linux-gnueabihf) through the host's ld.so.cache; it
# names that multiarch folder second, for the target's libsodium (Debian's
# libsodium-dev:ARCH, found by pkg-config in that folder alone, never the host's).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The cross compiler searches /usr/include and /usr/lib/arm-linux-gnueabihf itself; the
# second root lets CMake find the library there too.
list(APPEND CMAKE_FIND_ROOT_PATH /)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static -L /usr/arm-linux-gnueabihf -E LD_LIBRARY_PATH=/usr/arm-linux-gnueabihf/lib:/usr/lib/arm-linux-gnueabihf)
# The notes on the ARM parameter passing that changed in GCC 7.1 concern code built
# with GCC 6 and older only.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
