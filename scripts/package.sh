#!/usr/bin/env bash
# Builds the Debian package from the sources in a new build folder (build-package/ by
# default; an old one is removed first) with Debian's hardening flags, and prints the
# path of the .deb on stdout. Installs the build tools when they are missing (as root;
# otherwise it prints the apt-get line and stops).
# Usage: scripts/package.sh [BUILD_DIR]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=need-packages.sh
. "$repo/scripts/need-packages.sh"
build=$(realpath -m "${1:-$repo/build-package}")

need_packages g++ cmake make dpkg-dev file gzip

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
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  cmake --build "$build" -j"$(($(nproc) < 8 ? $(nproc) : 8))"
  (cd "$build" && cpack -G DEB)
} >&2
shopt -s nullglob
debs=("$build"/qrb-ibbs_*.deb)
((${#debs[@]} == 1)) || { echo "package.sh: expected one qrb-ibbs_*.deb in $build" >&2; exit 1; }
echo "${debs[0]}"
