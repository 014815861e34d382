#!/usr/bin/env bash
# `cmake --install` of a build folder into a fresh prefix installs the programs, the
# compressed manual pages and the documentation folder, and nothing else: no tests,
# fuzzers or benchmarks. man finds the pages there.
# Usage: tests/install/install-test.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
repo=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d /tmp/qrb-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

expected=(bin/qrb-ibbs share/man/man1/qrb-ibbs.1.gz share/man/man5/qrb-ibbs.5.gz
  share/doc/qrb-ibbs/README.md share/doc/qrb-ibbs/first-board.md share/doc/qrb-ibbs/changelog.gz
  share/doc/qrb-ibbs/copyright)
[[ -f $build/qrb-view ]] && expected+=(bin/qrb-view share/man/man1/qrb-view.1.gz)
[[ -f $build/qrb-bulletin ]] && expected+=(bin/qrb-bulletin)
[[ -f $build/qrb-keys ]] && expected+=(bin/qrb-keys share/man/man1/qrb-keys.1.gz)
[[ -f $build/qrb-bulletin && -f $repo/man/qrb-bulletin.1 ]] && expected+=(share/man/man1/qrb-bulletin.1.gz)
for f in "$repo"/examples/*; do expected+=("share/doc/qrb-ibbs/examples/${f##*/}"); done

diff -u --label expected --label installed \
  <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f | sed 's#^\./##' | sort) ||
  fail "cmake --install put other files in place than the programs, pages and documents"

for f in "$prefix"/bin/*; do
  [[ -x $f ]] || fail "${f#"$prefix"/} is not executable"
done
for f in "$prefix"/share/man/*/*.gz "$prefix"/share/doc/qrb-ibbs/changelog.gz; do
  gzip -t "$f" || fail "${f#"$prefix"/} is not a sound gzip file"
done
# Examples are documents: nothing in the documentation folder is executable.
executable=$(find "$prefix/share/doc" -type f -perm /111)
[[ -z $executable ]] || fail "executable files in share/doc: $executable"
if command -v man >/dev/null 2>&1; then
  for page in "1 qrb-ibbs" "5 qrb-ibbs"; do
    read -r section name <<<"$page"
    MANPATH=$prefix/share/man man -w "$section" "$name" >/dev/null ||
      fail "man does not find $name($section) below $prefix/share/man"
  done
fi
echo "ok: install layout"
