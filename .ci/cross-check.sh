#!/usr/bin/env bash
# CI step: builds and tests the project for another architecture.
# Usage: .ci/cross-check.sh TRIPLE [JOBS [EXCLUDE]]   (aarch64-linux-gnu,
# arm-linux-gnueabihf, s390x-linux-gnu); EXCLUDE is a CTest regular expression of tests
# not to run (.ci/run leaves out the long sweeps on a small machine). GoogleTest is built
# for the target from Debian's sources (/usr/src/googletest), then the project with the
# toolchain of cmake/toolchains/, warnings as errors and the target's libsodium (see
# below), into build-TRIPLE/; the whole CTest suite then runs under qemu-user. The
# caller registers the emulators in binfmt_misc (.ci/binfmt.sh), so that the tests can
# start the programs they built. For the big-endian s390x a big-endian
# C.UTF-8 is compiled, as the host's compiled locales are little-endian.
set -euo pipefail
cd "$(dirname "$0")/.."
triple=${1:?usage: .ci/cross-check.sh TRIPLE [JOBS [EXCLUDE]]}
jobs=${2:-6}
exclude=${3:-}
toolchain=$PWD/cmake/toolchains/$triple.cmake
[[ -f $toolchain ]] || { echo "cross-check: no toolchain file $toolchain" >&2; exit 1; }
build=$PWD/build-$triple
gtest=$build/googletest

# GoogleTest with the same 64-bit offsets and times as the project.
cmake -S /usr/src/googletest -B "$gtest/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$gtest/prefix" -DBUILD_GMOCK=OFF -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="-D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64" >/dev/null
cmake --build "$gtest/build" -j"$jobs" >/dev/null
cmake --install "$gtest/build" >/dev/null

# The target's libsodium: Debian's libsodium-dev:ARCH through dpkg's multiarch, linked
# dynamically (.ci/run installs it for arm64 and armhf). Where it is not installed, as for
# s390x (the archive may hold no libc6:s390x of the host's libc6 version, which a
# Multi-Arch: same package must share, so libsodium23:s390x cannot be installed), Debian's
# two packages of it for the target are unpacked into the build folder and linked in
# statically.
arch=$(dpkg-architecture -t "$triple" -q DEB_HOST_ARCH 2>/dev/null)
sodium=
if [[ $(dpkg-query -W -f '${Status}' "libsodium-dev:$arch" 2>/dev/null) != *" installed" ]]; then
  root=$build/libsodium-$arch
  rm -rf "$root"
  mkdir -p "$root/debs"
  (cd "$root/debs" && apt-get download -q "libsodium-dev:$arch" "libsodium23:$arch")
  for deb in "$root"/debs/*.deb; do dpkg-deb -x "$deb" "$root"; done
  sodium=$root/usr/lib/$triple/pkgconfig
  sed -i "s|^prefix=.*|prefix=$root/usr|" "$sodium/libsodium.pc"
  echo "cross-check: libsodium-dev:$arch is not installed; Debian's package of it unpacked into $root"
fi

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGTest_DIR="$gtest/prefix/lib/cmake/GTest" \
  -DQRB_WERROR=ON -DQRB_SODIUM_STATIC="$sodium"
cmake --build "$build" -j"$jobs"

# The programs the tests start find the target's libraries through the emulator, and
# only those (see the toolchain file).
export QEMU_LD_PREFIX=/usr/$triple LD_LIBRARY_PATH=/usr/$triple/lib:/usr/lib/$triple
if ! out=$("$build/qrb-ibbs" --version 2>&1); then
  echo "cross-check: cannot start a $triple program ($out); are the qemu-user-static" \
    "emulators registered in binfmt_misc?" >&2
  exit 1
fi
echo "cross-check: $triple build runs: $out"

if [[ $triple == s390x-* ]]; then
  rm -rf "$build/locale"
  mkdir -p "$build/locale"
  localedef --big-endian -i C -f UTF-8 "$build/locale/C.utf8"
  export LOCPATH=$build/locale
fi
ctest --test-dir "$build" --output-on-failure -j"$jobs" ${exclude:+-E "$exclude"}
