#!/usr/bin/env bash
# CI step: builds the Debian package for another architecture (arm64 or armhf) from the
# cross build, checks its Architecture and Depends fields (libsodium23 among them: the
# programs sign with the target's libsodium) and the machine of its programs, and runs
# lintian on it (an error or a warning fails).
# Usage: .ci/cross-package-check.sh ARCH
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:?usage: .ci/cross-package-check.sh ARCH}
case $arch in
  arm64) machine="ARM aarch64" ;;
  armhf) machine="ARM, EABI5" ;;
  *) echo "cross-package-check: no check for $arch" >&2; exit 1 ;;
esac
deb=$(scripts/package.sh --arch "$arch")
echo "package: $deb"
dpkg-deb -f "$deb" Package Version Architecture Depends Suggests
[[ $(dpkg-deb -f "$deb" Architecture) == "$arch" ]] ||
  { echo "FAIL: $deb is labelled $(dpkg-deb -f "$deb" Architecture), not $arch" >&2; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libgcc-s1 libsodium23; do
  [[ ", $depends" == *", $lib ("* ]] || { echo "FAIL: Depends ($depends) names no $lib with its version" >&2; exit 1; }
done
[[ $depends != *-cross* && $depends != *:* ]] ||
  { echo "FAIL: Depends ($depends) names a cross-compiler package or an architecture" >&2; exit 1; }
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
for p in qrb-ibbs qrb-view qrb-bulletin qrb-keys; do
  file -b "$tree/usr/bin/$p" | grep -q "$machine" ||
    { echo "FAIL: /usr/bin/$p of $deb is not an $machine program: $(file -b "$tree/usr/bin/$p")" >&2; exit 1; }
done
lintian --display-info --fail-on error,warning "$deb"
echo "ok: $arch package built, Architecture $arch, Depends: $depends, clean under lintian"
