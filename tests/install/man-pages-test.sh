#!/usr/bin/env bash
# The manual pages are clean under mandoc -Tlint and man --warnings, and qrb-ibbs(1)
# explains every checkpoint code the program can report and every message it logs.
# Without mandoc, or man and groff, it fails and says which is missing.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

pages=("$repo"/man/*.[15])
if ! command -v mandoc >/dev/null 2>&1; then
  fail "mandoc is not installed (apt-get install mandoc): the pages cannot be linted"
else
  for page in "${pages[@]}"; do
    out=$(mandoc -Tlint -W all "$page" 2>&1) || true
    [[ -z $out ]] || fail "mandoc -Tlint ${page##*/}:"$'\n'"$out"
  done
fi
if ! command -v man >/dev/null 2>&1 || ! command -v groff >/dev/null 2>&1; then
  fail "man or groff is not installed (apt-get install man-db groff-base): the pages cannot be checked"
else
  # At a terminal's 80 columns, and at the 120 with which lintian renders every page.
  for page in "${pages[@]}"; do
    for width in 80 120; do
      out=$(env -i PATH="$PATH" MANWIDTH=$width LC_ALL=C.UTF-8 MANROFFSEQ= \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || true
      [[ -z $out ]] || fail "man --warnings ${page##*/} at $width columns:"$'\n'"$out"
    done
  done
fi

# Every code the sources set, and every message they log, is explained in qrb-ibbs(1).
page=$repo/man/qrb-ibbs.1
for code in $(grep -rhoE '"ERROR:[0-9]{3}"' "$repo/src" | tr -d '"' | sort -u); do
  grep -qx "\.B $code" "$page" || fail "qrb-ibbs.1 does not explain $code"
done
shown=$(sed 's/\\%//g' "$page")
while IFS= read -r message; do
  message=${message% }
  [[ $shown == *"$message"* ]] || fail "qrb-ibbs.1 does not list the log message \"$message\""
done < <(grep -rhoE 'logLine\(state, "[^"]+' "$repo/src" | sed 's/^[^"]*"//' | sort -u)
# Every command word the usage screen offers has its entry.
for word in -IBBSOUT -IBBSIN -SETUP; do
  grep -qx "\.B \\\\${word}" "$page" || fail "qrb-ibbs.1 has no entry for $word"
done

((failures == 0)) || exit 1
echo "ok: manual pages"
