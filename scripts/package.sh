#!/usr/bin/env bash
# Builds the Debian package from the sources in a new build folder (build-package/ by
# default, build-package-ARCH/ for another architecture; an old one is removed first)
# with Debian's hardening flags, and prints the path of the .deb on stdout. Installs the
# build tools when they are missing (as root; otherwise it prints the apt-get line and
# stops).
# Usage: scripts/package.sh [--arch amd64|arm64|armhf] [BUILD_DIR]
#        scripts/package.sh --windows [BUILD_DIR]
# --arch names the Debian architecture of the package (the host's by default). Another
# architecture than the host's is cross-built with Debian's cross compiler; its
# dependencies are read from the target's own libraries (libc6:ARCH, libsodium23:ARCH and
# so on, installed through dpkg's multiarch), so they name the same packages a native
# build would.
# --windows builds the four programs for 64-bit Windows with Debian's mingw-w64
# compiler (cmake/toolchains/x86_64-w64-mingw32.cmake, build-package-windows/ by
# default) and puts the zip for a Windows sysop together (scripts/windows-zip.py:
# qrb-ibbs-VERSION-win64.zip in the build folder, the project's version); it prints
# the path of the zip.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=need-packages.sh
. "$repo/scripts/need-packages.sh"

if [[ ${1:-} == --windows ]]; then
  build=$(realpath -m "${2:-$repo/build-package-windows}")
  need_packages g++-mingw-w64-x86-64-posix cmake make mandoc python3 pkg-config dpkg-dev autoconf \
    automake libtool debian-archive-keyring
  rm -rf "$build"
  {
    # libsodium for Windows, shared with .ci/windows-check.sh's build (kept while its
    # version is the same).
    "$repo/scripts/windows-libsodium.sh" "$repo/build-windows/libsodium" "$(($(nproc) < 8 ? $(nproc) : 8))"
    cmake -S "$repo" -B "$build" --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release -DQRB_TESTS=OFF \
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchains/x86_64-w64-mingw32.cmake" \
      -DQRB_SODIUM_STATIC="$repo/build-windows/libsodium/lib/pkgconfig"
    cmake --build "$build" -j"$(($(nproc) < 8 ? $(nproc) : 8))"
  } >&2
  exec "$repo/scripts/windows-zip.py" "$build" "$build"
fi

host_arch=$(dpkg --print-architecture)
arch=$host_arch
if [[ ${1:-} == --arch ]]; then
  arch=${2:?"package.sh: --arch needs amd64, arm64 or armhf"}
  shift 2
fi
toolchain=()
if [[ $arch != "$host_arch" ]]; then
  case $arch in
    arm64) triple=aarch64-linux-gnu ;;
    armhf) triple=arm-linux-gnueabihf ;;
    amd64) triple=x86_64-linux-gnu ;;
    *) echo "package.sh: no package for architecture $arch (amd64, arm64 or armhf)" >&2; exit 1 ;;
  esac
  [[ -f $repo/cmake/toolchains/$triple.cmake ]] ||
    { echo "package.sh: no toolchain file cmake/toolchains/$triple.cmake" >&2; exit 1; }
  toolchain=(-DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchains/$triple.cmake")
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    [[ $(id -u) == 0 ]] || { echo "package.sh: run as root, or first: sudo dpkg --add-architecture $arch" >&2; exit 1; }
    dpkg --add-architecture "$arch"
    apt-get update -q >&2
  fi
  need_packages "g++-$triple" "binutils-$triple" "libc6:$arch" "libstdc++6:$arch" "libgcc-s1:$arch" \
    "libsodium-dev:$arch"
  # dpkg-buildflags and dpkg-shlibdeps (run by cpack) build for and look up this architecture.
  export DEB_HOST_ARCH=$arch
fi
default_build=$repo/build-package
[[ $arch != "$host_arch" ]] && default_build=$repo/build-package-$arch
build=$(realpath -m "${1:-$default_build}")

need_packages g++ cmake make pkg-config libsodium-dev dpkg-dev file gzip

rm -rf "$build"
# Debian's flags: hardening (stack protector, fortify, relro, now) for a package.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# -Wno-restrict: g++ 12 warns falsely inside libstdc++'s string copies at this
# optimisation (GCC bug 105329); the -Werror build of the tests keeps the warning on.
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -Wno-restrict"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
{
  # Without the tests, and with GoogleTest out of reach: the programs need none of it.
  cmake -S "$repo" -B "$build" --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release -DQRB_TESTS=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON "${toolchain[@]}" -DCPACK_DEBIAN_PACKAGE_ARCHITECTURE="$arch"
  cmake --build "$build" -j"$(($(nproc) < 8 ? $(nproc) : 8))"
  (cd "$build" && cpack -G DEB)
} >&2
shopt -s nullglob
debs=("$build"/qrb-ibbs_*.deb)
((${#debs[@]} == 1)) || { echo "package.sh: expected one qrb-ibbs_*.deb in $build" >&2; exit 1; }
echo "${debs[0]}"
