#!/usr/bin/env bash
# Configures, builds (warnings are errors) and runs every test. Installs every package a
# test needs when it is missing (as root; otherwise it prints the apt-get line to run
# and stops with status 1): the compiler, CMake and GoogleTest; Python (the layer check,
# the bulletin tests); crashmail, binkd, logrotate and systemd (the examples); mandoc, man-db and
# groff (the manual pages); Chromium and tidy (the bulletin page); tmux (the ANSI
# bulletin). Recommended packages are left out, and a service a new package would
# start is kept from starting (scripts/need-packages.sh). A test whose tool is missing
# all the same fails and names it.
# Usage: scripts/run-tests.sh [BUILD_DIR] [extra cmake options...]
# QRB_JOBS sets how many compilers and tests run at once (default: one per core);
# QRB_TEST_EXCLUDE, a CTest regular expression, names tests not to run.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=need-packages.sh
. scripts/need-packages.sh
need_packages g++ cmake make pkg-config libsodium-dev libgtest-dev python3 perl crashmail binkd logrotate systemd mandoc man-db groff-base \
  chromium tidy tmux
build=${1:-build}
shift || true
cmake -S . -B "$build" -DQRB_WERROR=ON "$@"
jobs=${QRB_JOBS:-$(nproc)}
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs" ${QRB_TEST_EXCLUDE:+-E "$QRB_TEST_EXCLUDE"}
