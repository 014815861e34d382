# Cross build for s390x-linux-gnu with Debian's cross compiler (g++-s390x-linux-gnu) and
# libraries (/usr/s390x-linux-gnu); programs built for the target run under
# qemu-s390x-static with those libraries. LD_LIBRARY_PATH keeps the loader of
# /usr/s390x-linux-gnu from taking a libc of another version from the host's
# multiarch folders (/usr/lib/s390x-linux-gnu) through the host's ld.so.cache; it
# names that multiarch folder second, for the target's libsodium (Debian's
# libsodium-dev:ARCH, found by pkg-config in that folder alone, never the host's).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The cross compiler searches /usr/include and /usr/lib/s390x-linux-gnu itself; the
# second root lets CMake find the library there too.
list(APPEND CMAKE_FIND_ROOT_PATH /)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/s390x-linux-gnu/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x-static -L /usr/s390x-linux-gnu -E LD_LIBRARY_PATH=/usr/s390x-linux-gnu/lib:/usr/lib/s390x-linux-gnu)
