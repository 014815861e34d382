#!/usr/bin/env bash
# Builds libsodium for 64-bit Windows from Debian's own source package, as a static
# library (no DLL beside the .exe) of its minimal build (Ed25519 is in it), and installs
# it into PREFIX (include/, lib/libsodium.a, lib/pkgconfig/libsodium.pc). Debian ships
# no mingw-w64 build of libsodium, so the Windows build compiles the source of the same
# Debian version as the Linux build's libsodium-dev (the candidate of libsodium-dev when
# that is not installed).
# Usage: scripts/windows-libsodium.sh PREFIX [JOBS]
# A PREFIX that holds that version already is kept as it is (nothing is fetched). The
# source comes through apt-get source with a deb-src list, lists folder and cache of this
# script's own under PREFIX.work/ (the machine's /etc/apt is never changed): the list
# names the machine's own Debian archives (read from apt-cache policy), signed by
# Debian's archive keyring. dpkg-source unpacks it with Debian's patches applied; the
# build uses the mingw-w64 compiler of the POSIX thread model, as the programs do.
# Needs (as root for the lists): apt, dpkg-dev, autoconf, automake, libtool,
# g++-mingw-w64-x86-64-posix, debian-archive-keyring.
set -euo pipefail
prefix=$(realpath -m "${1:?usage: scripts/windows-libsodium.sh PREFIX [JOBS]}")
jobs=${2:-6}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

version=$(dpkg-query -W -f '${Version}' "libsodium-dev:$(dpkg --print-architecture)" 2>/dev/null || true)
[[ -n $version ]] || version=$(apt-cache policy libsodium-dev | awk '$1 == "Candidate:" {print $2}')
[[ -n $version && $version != "(none)" ]] ||
  { echo "windows-libsodium: no Debian version of libsodium is known to apt" >&2; exit 1; }
if [[ -f $prefix/lib/libsodium.a && $(cat "$prefix/VERSION" 2>/dev/null) == "$version" ]]; then
  echo "windows-libsodium: libsodium $version for Windows in $prefix already" >&2
  exit 0
fi
[[ -r $keyring ]] || { echo "windows-libsodium: Debian's archive keyring $keyring is missing" >&2; exit 1; }

work=$prefix.work
rm -rf "$work" "$prefix"
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts" "$work/src"
# The machine's Debian archives of the component main, as apt uses them now.
apt-cache policy | awk '$NF == "Packages" && $3 ~ /\/main$/ {sub(/\/main$/, "", $3); print $2, $3}' |
  sort -u | while read -r uri suite; do
    echo "deb-src [signed-by=$keyring] $uri $suite main"
  done >"$work/sources.list"
[[ -s $work/sources.list ]] || { echo "windows-libsodium: apt knows no Debian archive of main" >&2; exit 1; }
apt_private=(-o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts="$work/parts"
  -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" -o APT::Sandbox::User=root)
apt-get "${apt_private[@]}" -q update >&2
(cd "$work/src" && apt-get "${apt_private[@]}" -q source --download-only "libsodium=$version" >&2)
dsc=$(ls "$work"/src/libsodium_*.dsc)
dpkg-source -x "$dsc" "$work/src/libsodium" >&2

cd "$work/src/libsodium"
autoreconf -fi >&2
./configure --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix --prefix="$prefix" \
  --disable-shared --enable-static --enable-minimal --disable-dependency-tracking >&2
make -j"$jobs" >&2
make install >&2
echo "$version" >"$prefix/VERSION"
rm -rf "$work"
echo "windows-libsodium: libsodium $version for Windows in $prefix" >&2
