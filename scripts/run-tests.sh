#!/usr/bin/env bash
# Configures, builds (warnings are errors) and runs every test. Installs the compiler,
# CMake, GoogleTest and Python (for the include-layer check) when they are missing (as
# root; otherwise it prints the apt-get line to run and stops with status 1).
# Usage: scripts/run-tests.sh [BUILD_DIR] [extra cmake options...]
# QRB_JOBS sets how many compilers and tests run at once (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=need-packages.sh
. scripts/need-packages.sh
need_packages g++ cmake make libgtest-dev python3
build=${1:-build}
shift || true
cmake -S . -B "$build" -DQRB_WERROR=ON "$@"
jobs=${QRB_JOBS:-$(nproc)}
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"
