#!/usr/bin/env bash
# CI step (as root): builds the Debian package from the sources, runs lintian on it
# (an error or a warning fails), installs it with apt-get, runs a league cycle with
# the installed qrb-ibbs, qrb-view and qrb-bulletin from PATH, checks that man finds
# the four pages, and removes the package again, also when a check fails.
set -euo pipefail
cd "$(dirname "$0")/.."

deb=$(scripts/package.sh build-package)
echo "package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

# lintian fails the step on an error or a warning; infos are shown, not fatal.
lintian --display-info --fail-on error,warning "$deb"

# A Debian image may drop manual pages at install time (dpkg path-exclude); then man
# cannot find them, whatever the package holds. Lift such a rule for this install
# only, and say so.
excluded=()
for f in /etc/dpkg/dpkg.cfg.d/*; do
  [[ -f $f ]] && grep -qE '^path-exclude[= ]/usr/share/man' "$f" && excluded+=("$f")
done
restore() {
  local f
  for f in "${excluded[@]}"; do [[ -f $f.qrb-ci ]] && mv "$f.qrb-ci" "$f"; done
  return 0
}
remove() {
  local status=$?
  if dpkg -s qrb-ibbs >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q qrb-ibbs >/dev/null || status=1
  fi
  restore
  exit "$status"
}
trap remove EXIT
for f in "${excluded[@]}"; do
  echo "note: $f excludes /usr/share/man from installs; lifted while the package is checked"
  cp "$f" "$f.qrb-ci"
  sed -i -E 's@^(path-exclude[= ]/usr/share/man)@# \1@' "$f"
done

DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$(realpath "$deb")"
for p in qrb-ibbs qrb-view qrb-bulletin qrb-keys; do
  [[ $(command -v "$p") == /usr/bin/$p ]] || { echo "FAIL: $p is not /usr/bin/$p in PATH" >&2; exit 1; }
done
for page in "qrb-ibbs" "5 qrb-ibbs" "qrb-view" "qrb-bulletin" "qrb-keys"; do
  # shellcheck disable=SC2086
  found=$(man -w $page) || { echo "FAIL: man -w $page finds nothing" >&2; exit 1; }
  echo "man -w $page: $found"
done
[[ -f /usr/share/doc/qrb-ibbs/copyright && -f /usr/share/doc/qrb-ibbs/changelog.gz ]] ||
  { echo "FAIL: no copyright or changelog.gz in /usr/share/doc/qrb-ibbs" >&2; exit 1; }

scripts/league-demo.sh --installed

DEBIAN_FRONTEND=noninteractive apt-get remove -y -q qrb-ibbs
if [[ $(dpkg-query -W -f '${Status}' qrb-ibbs 2>/dev/null) == *" installed" ]]; then
  echo "FAIL: qrb-ibbs is still installed" >&2
  exit 1
fi
[[ ! -e /usr/bin/qrb-ibbs ]] || { echo "FAIL: /usr/bin/qrb-ibbs stayed after the removal" >&2; exit 1; }
echo "ok: package built, clean under lintian, installed, ran a league, removed"
