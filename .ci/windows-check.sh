#!/usr/bin/env bash
# CI step: builds the project for 64-bit Windows with mingw-w64 and runs its tests under
# wine. Usage: .ci/windows-check.sh [JOBS]
# Installs what it needs (as root): Debian's mingw-w64 compiler of the POSIX thread model,
# wine and wine64 (without the recommended wine32, which on a machine with armhf as a
# foreign architecture would be the armhf build). GoogleTest is built for Windows from
# Debian's sources (/usr/src/googletest), then the project with
# cmake/toolchains/x86_64-w64-mingw32.cmake and warnings as errors into build-windows/,
# with libsodium built for Windows from Debian's source package into
# build-windows/libsodium/ (scripts/windows-libsodium.sh, which keeps it while the version
# is the same) and linked in statically.
# Wine runs in a prefix of this script's own, in a temporary folder, made before the
# build (test discovery runs the test program under wine); its server and services are
# started before ctest (else the first test starts them, they keep its output pipe open
# and ctest waits seconds per test), and that prefix's server is ended at the end, also
# on failure. Wine gives a program a console only when it starts on a terminal: ctest
# runs on a pseudo-terminal of script(1), so that the console tests have one (its input
# held open). The four programs (.exe) are built beside the test program. The tests
# left out on Windows are printed with their reasons
# (tests/left-out-on-windows.txt); the names of single tests there are left out of the run.
# Then the sysop's side: the zip of the four programs built here (scripts/windows-zip.py,
# checked by tests/install/windows-zip-test.py), and the guide's Windows blocks and the
# zip's steps run under wine, with stand-in programs in each case of the steps and then
# the programs built here in a league cycle (tests/install/windows-steps-test.sh, a
# prefix of its own).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-6}

need=()
for pkg in g++-mingw-w64-x86-64-posix wine wine64 cmake make googletest bsdutils mandoc python3 \
  pkg-config dpkg-dev autoconf automake libtool debian-archive-keyring; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if ((${#need[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${need[@]}"
fi

toolchain=$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake
build=$PWD/build-windows
gtest=$build/googletest

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/qrb-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The server keeps its socket in /tmp/wine-XXXXXX/server-DEV-INODE, DEV and INODE those
# of the prefix (in hex), and leaves that folder behind when it ends: it goes with the
# prefix, found by those numbers.
server_folder=$(printf 'server-%s-%x' "$(stat -c %D "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
finish() {
  local status=$?
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  local socket
  for socket in /tmp/wine-*/"$server_folder"; do
    [[ -d $socket ]] || continue
    rm -rf "$socket"
    rmdir "$(dirname "$socket")" 2>/dev/null || true
  done
  exit "$status"
}
trap finish EXIT
# Ended by CI (job_kill_all) or by hand: the prefix's server is ended all the same.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
SECONDS=0
wineserver -p
wineboot -i >/dev/null 2>&1
wine cmd /c exit >/dev/null 2>&1
echo "windows-check: wine prefix $WINEPREFIX ready in ${SECONDS}s"

echo "windows-check: tests left out on Windows, with their reasons:"
grep -v '^#' tests/left-out-on-windows.txt | sed 's/^/  /'

cmake -S /usr/src/googletest -B "$gtest/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$gtest/prefix" -DBUILD_GMOCK=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$gtest/build" -j"$jobs" >/dev/null
cmake --install "$gtest/build" >/dev/null

scripts/windows-libsodium.sh "$build/libsodium" "$jobs"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGTest_DIR="$gtest/prefix/lib/cmake/GTest" \
  -DQRB_WERROR=ON -DQRB_SODIUM_STATIC="$build/libsodium/lib/pkgconfig"
cmake --build "$build" -j"$jobs"

names=$(grep -v '^#' tests/left-out-on-windows.txt | awk '$1 !~ /^tests\// && NF {print $1}' | paste -sd'|' -)
# The first program on the terminal starts wine's console services there; they are
# started before ctest, as wine's other services were.
run="wine cmd /c exit >/dev/null 2>&1; ctest --test-dir '$build' --output-on-failure -j$jobs"
[[ -n $names ]] && run+=" -E '^($names)\$'"
# The terminal's input is a FIFO held open for reading and writing, never written: with
# an input at its end (</dev/null), wine's console takes 10 s over the first read of its
# input events in every program, which made the console key test take 10 to 90 s.
mkfifo "$WINEPREFIX/terminal-input"
exec 3<>"$WINEPREFIX/terminal-input"
script -qec "$run" /dev/null <&3 | tr -d '\r'
exec 3<&-

zip=$(scripts/windows-zip.py "$build" "$build")
tests/install/windows-zip-test.py "$zip"
tests/install/windows-steps-test.sh "$build"
