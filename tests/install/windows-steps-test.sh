#!/usr/bin/env bash
# The Windows page of the guide and the steps of the zip, under wine, as far as wine
# goes: the zip (of stand-in programs, tests/install/windows-stand-in.c, built with
# mingw-w64) unpacked into C:\QRB-IBBS of a wine prefix of this test's own, the guide's
# Command Prompt blocks for a node and for the co-ordinator typed into cmd.exe (but the
# commands wine lacks or only pretends: net user, icacls, runas, notepad, schtasks), then
# each task's action as its Task Scheduler entry names it (command, arguments, working
# folder) run by wine, one row per case: what the step must do with the packets, its
# exit status (the task's last result) and what it appends to LOG\EVENTS.LOG.
# With PROGRAMS, a folder of the Windows build's four programs, those take the
# stand-ins' place for a league cycle as the guide runs it: the setup of the node and
# of the co-ordinator with the values of the guide's table (keys from a file), the
# node's event, the co-ordinator's, the node's again, binkd's sessions carried by the
# stand-in from each box to the other board's inbound; the node must then show the
# co-ordinator's league list and its bulletins, and no step may have failed.
# The prefix's server is ended and the prefix removed at the end, also on failure.
# Usage: tests/install/windows-steps-test.sh [PROGRAMS]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
programs=
if (($#)); then programs=$(realpath "$1") || { echo "windows-steps-test: no folder $1" >&2; exit 2; }; fi
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
failures=0
command -v wine >/dev/null || { echo "windows-steps-test: wine is missing (apt-get install --no-install-recommends wine wine64)" >&2; exit 1; }
cc=$(command -v x86_64-w64-mingw32-gcc-posix || command -v x86_64-w64-mingw32-gcc) ||
  { echo "windows-steps-test: mingw-w64 is missing (apt-get install g++-mingw-w64-x86-64-posix)" >&2; exit 1; }

work=$(mktemp -d /tmp/qrb-winsteps.XXXXXX)
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
finish() {
  local status=$?
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
mkdir "$WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1
drive=$WINEPREFIX/drive_c

mkdir "$work/programs"
"$cc" -O1 -Wall -Wextra -Werror -o "$work/programs/qrb-ibbs.exe" "$repo/tests/install/windows-stand-in.c"
for name in qrb-view qrb-bulletin qrb-keys; do cp "$work/programs/qrb-ibbs.exe" "$work/programs/$name.exe"; done
zip=$("$repo/scripts/windows-zip.py" "$work/programs" "$work")
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$drive/QRB-IBBS"
mkdir "$drive/BINKD"
cp "$work/programs/qrb-ibbs.exe" "$drive/BINKD/binkd.exe"

# The guide's blocks of ROLE (node or coordinator) and those of every board, in order,
# for the co-ordinator with its folder and account (as the guide says), without the
# commands wine lacks, as one batch file (a for loop's %d of the prompt is %%d there:
# wine's cmd.exe loses typed lines that follow a program it starts).
guide_blocks() {
  perl -ne '
    BEGIN { $role = shift }
    if (/^```bat ?(\S*)/) { $in = ($1 eq "" || $1 eq $role); next }
    if (/^```/) { $in = 0; next }
    next unless $in;
    next if /^(net user|icacls|runas|notepad|schtasks) /;
    s/NIGHTOWL/CENTRAL/g, s/\bnightowl\b/central/g if $role eq "coordinator";
    s/%([a-z])\b/%%$1/g;
    print;
  ' "$1" "$repo/docs/windows-board.md"
  echo exit
}
for role in node coordinator; do
  guide_blocks "$role" >"$work/guide-$role.cmd"
  wine cmd /c "$(winepath -w "$work/guide-$role.cmd")" </dev/null >"$work/guide-$role.out" 2>&1 ||
    fail "cmd.exe ended with status $? in the guide's blocks for the $role; see its output:"$'\n'"$(cat "$work/guide-$role.out")"
done
# What notepad would have done: the co-ordinator's settings name its folder; and what
# the setup, which runas starts, writes.
sed -i 's/NIGHTOWL/CENTRAL/' "$drive/BBS/CENTRAL/ETC/settings.cmd"
touch "$drive/BBS/NIGHTOWL/IBBS/QRB-IBBS.CFG" "$drive/BBS/CENTRAL/IBBS/QRB-IBBS.CFG"
for folder in BBS/NIGHTOWL/{GAME,IBBS/DATA,LOG,BULLETIN,WWW,ETC,MAIL/NETMAIL,MAIL/INBOUND,MAIL/TO-UPLINK} \
  BBS/CENTRAL/{IBBS/DATA,MAIL/TO-00002,MAIL/TO-00003}; do
  [[ -d $drive/$folder ]] || fail "the guide's blocks made no C:\\${folder//\//\\}"
done
for file in BBS/NIGHTOWL/ETC/{binkd.cfg,settings.cmd,node-event.cmd,health.cmd,tidy.cmd} \
  BBS/CENTRAL/ETC/{binkd.cfg,coordinator-event.cmd} BBS/NIGHTOWL/GAME/QUORBA.IBT; do
  [[ -f $drive/$file ]] || fail "the guide's blocks put no C:\\${file//\//\\} in place"
done
grep -q 'iport 24554' "$drive/BBS/CENTRAL/ETC/binkd.cfg" || fail "the co-ordinator's binkd.cfg is not the co-ordinator's example"

# Runs the action of the task in examples\TASK.xml as Task Scheduler would, with the
# stand-ins' settings VAR=VALUE...; sets $status.
run_task() {
  local task=$1 action
  shift
  action=$(python3 - "$drive/QRB-IBBS/examples/$task.xml" <<'EOF'
import sys, xml.dom.minidom
task = xml.dom.minidom.parseString(open(sys.argv[1], "rb").read())
get = lambda tag: task.getElementsByTagName(tag)[0].firstChild.data
print(get("Command")); print(get("Arguments")); print(get("WorkingDirectory"))
EOF
  )
  local command arguments folder
  { read -r command; read -r arguments; read -r folder; } <<<"$action"
  status=0
  # cmd.exe /c takes the rest of its command line as it stands.
  (cd "$(winepath -u "$folder")" && env STANDIN_TRACE='C:\trace.txt' STANDIN_SENT='C:\SENT' "$@" \
    wine "$command" $arguments </dev/null >/dev/null 2>&1) || status=$?
}

# The board's folder of a role, on the Linux side.
board() { [[ $1 == node ]] && echo "$drive/BBS/NIGHTOWL" || echo "$drive/BBS/CENTRAL"; }
reset_board() {
  local b
  b=$(board "$1")
  rm -rf "$drive/SENT" "$drive/trace.txt" "$b"/IBBS/DATA/* "$b"/MAIL/TO-*/* "$b/GAME/TOP-IBBS.DAT"
  mkdir "$drive/SENT"
  : >"$b/LOG/EVENTS.LOG"
}
# Each row: name | role | task | settings of the stand-ins | preparation | exit status |
# conditions that must hold after it (shell, paths relative to the board's folder).
rows=(
  "a node's good event|node|qrb-ibbs-node-event|STANDIN_PACKETS=QRI00002.001|touch GAME/TOP-IBBS.DAT|0|[[ -f \$drive/SENT/QRI00002.001 && ! -e IBBS/DATA/QRI00002.001 ]]; grep -qx 'qrb-bulletin.exe --ansi C:.BBS.NIGHTOWL.BULLETIN.LEAGUE.ANS --ascii C:.BBS.NIGHTOWL.BULLETIN.LEAGUE.ASC --html C:.BBS.NIGHTOWL.WWW.league.html' \$drive/trace.txt; [[ ! -s LOG/EVENTS.LOG ]]"
  "the call fails: the packet waits in the box|node|qrb-ibbs-node-event|STANDIN_PACKETS=QRI00002.001 STANDIN_FAIL=binkd||1|[[ -f MAIL/TO-UPLINK/QRI00002.001 ]]; grep -q 'the call to 1:100/1 failed' LOG/EVENTS.LOG; grep -q -- '-IBBSIN' \$drive/trace.txt"
  "a packet of the name waits in the box: neither overwritten|node|qrb-ibbs-node-event|STANDIN_PACKETS=QRI00002.001 STANDIN_FAIL=binkd|echo old >MAIL/TO-UPLINK/QRI00002.001|1|grep -qx old MAIL/TO-UPLINK/QRI00002.001; grep -q 'packet QRI00002.001' IBBS/DATA/QRI00002.001"
  "-IBBSOUT fails: the call and -IBBSIN still run|node|qrb-ibbs-node-event|STANDIN_FAIL=-IBBSOUT||1|grep -q 'binkd.exe -p -P 1:100/1 C:.BBS.NIGHTOWL.ETC.binkd.cfg' \$drive/trace.txt; grep -q -- '-IBBSIN' \$drive/trace.txt; grep -q -- '-IBBSOUT failed' LOG/EVENTS.LOG"
  "-IBBSIN fails: no bulletins|node|qrb-ibbs-node-event|STANDIN_FAIL=-IBBSIN|touch GAME/TOP-IBBS.DAT|1|! grep -q qrb-bulletin \$drive/trace.txt"
  "the co-ordinator's lists into each node's box|coordinator|qrb-ibbs-coordinator-event|STANDIN_PACKETS='QRO00002.001 QRO00003.001'||0|[[ -f MAIL/TO-00002/QRO00002.001 && -f MAIL/TO-00003/QRO00003.001 ]]; [[ -z \$(ls IBBS/DATA) && ! -s LOG/EVENTS.LOG ]]"
  "a list for a node without a box stays, named|coordinator|qrb-ibbs-coordinator-event|STANDIN_PACKETS='QRO00004.001 QRO00002.001'||1|[[ -f IBBS/DATA/QRO00004.001 && -f MAIL/TO-00002/QRO00002.001 ]]; grep -q 'no file box C:.BBS.CENTRAL.MAIL.TO-00004 for QRO00004.001' LOG/EVENTS.LOG"
  "a health report with a line|node|qrb-ibbs-health|STANDIN_HEALTH='1:100/3 Harbour Light: not heard for 8 days'||1|grep -q 'not heard for 8 days' LOG/HEALTH.TXT; grep -q 'not heard for 8 days' LOG/EVENTS.LOG"
  "an empty health report|node|qrb-ibbs-health|||0|[[ -f LOG/HEALTH.TXT && ! -s LOG/HEALTH.TXT && ! -s LOG/EVENTS.LOG ]]"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name role task settings prepare want conditions <<<"$row"
  reset_board "$role"
  b=$(board "$role")
  [[ -z $prepare ]] || (cd "$b" && eval "$prepare")
  eval "settings=($settings)"
  run_task "$task" "${settings[@]}"
  ((status == want)) || fail "$name: the task ended with $status, not $want; EVENTS.LOG: $(cat "$b/LOG/EVENTS.LOG")"
  IFS=';' read -ra each <<<"$conditions"
  for condition in "${each[@]}"; do
    (cd "$b" && eval "$condition") || fail "$name: not so: $condition; EVENTS.LOG: $(cat "$b/LOG/EVENTS.LOG"); trace: $(cat "$drive/trace.txt" 2>/dev/null)"
  done
done

# The keys of the setup of ROLE: option C, each letter with its value from the guide's
# table (J for the co-ordinator), Q to save; the co-ordinator compiles its node list (N).
setup_keys() {
  perl -e '
    my ($role, $column) = ($ARGV[0], $ARGV[0] eq "node" ? 1 : 2);
    open(my $guide, "<", $ARGV[1]) or die;
    print "C";
    while (<$guide>) {
      next unless /^\| ([A-Z]) \|(.*)\|\s*$/;
      my ($letter, @cells) = ($1, map { s/^\s+|\s+$//gr } split /\|/, $2);
      my $value = $cells[$column - 1];
      if ($letter eq "J") { print "J\n" if $value eq "yes"; next }
      $value =~ s/^`|`$//g;
      print "$letter\n\"$value\"\n";
    }
    print "Q\n", $role eq "coordinator" ? "N " : "", "Q";
  ' "$1" "$repo/docs/windows-board.md"
}

if [[ -n $programs ]]; then
  cp "$programs"/{qrb-ibbs,qrb-view,qrb-bulletin,qrb-keys}.exe "$drive/QRB-IBBS/"
  # The guide's first check: each program of the zip names the project's version.
  version=$(sed -nE 's/^project\(qrb_ibbs VERSION ([0-9.]+).*/\1/p' "$repo/CMakeLists.txt")
  for name in qrb-ibbs qrb-view qrb-bulletin qrb-keys; do
    said=$(wine "C:\\QRB-IBBS\\$name.exe" --version 2>&1 | tr -d '\r') || true
    [[ $said == "qrb-ibbs $version" ]] || fail "$name.exe --version says \"$said\", not \"qrb-ibbs $version\""
  done
  # As the guide has it: the co-ordinator's node list in its IBBS folder; the setup
  # writes each board's QRB-IBBS.CFG.
  cp "$drive/QRB-IBBS/examples/QRB-NODE.LST" "$drive/BBS/CENTRAL/IBBS/"
  for role in node coordinator; do
    reset_board "$role"
    b=$(board "$role")
    rm -f "$b/IBBS/QRB-IBBS.CFG"
    setup_keys "$role" >"$work/keys-$role"
    (cd "$b/IBBS" && wine 'C:\QRB-IBBS\qrb-ibbs.exe' -SETUP <"$work/keys-$role" >"$work/setup-$role.out" 2>&1) ||
      fail "the $role's setup ended with status $?: $(tr -d '\r' <"$work/setup-$role.out" | tail -3)"
    [[ -s $b/IBBS/QRB-IBBS.CFG ]] || fail "the $role's setup wrote no QRB-IBBS.CFG: $(tr -d '\r' <"$work/setup-$role.out" | tail -3)"
  done
  [[ -s $drive/BBS/CENTRAL/IBBS/QRB-NODE.DAT ]] || fail "the co-ordinator's setup compiled no QRB-NODE.DAT"
  # A node's call carries its box to the co-ordinator's inbound and the co-ordinator's
  # box of the node back to the node's inbound.
  call=(STANDIN_SENT='C:\BBS\CENTRAL\MAIL\INBOUND' STANDIN_FETCH='C:\BBS\CENTRAL\MAIL\TO-00002')
  for step in node-event:node coordinator-event:coordinator node-event:node; do
    role=${step#*:}
    run_task "qrb-ibbs-${step%:*}" "${call[@]}"
    ((status == 0)) || fail "the cycle's ${step%:*} ended with $status: $(tr -d '\r' <"$(board "$role")/LOG/EVENTS.LOG")"
  done
  node=$(board node) coordinator=$(board coordinator)
  for b in "$node" "$coordinator"; do
    [[ ! -s $b/LOG/EVENTS.LOG ]] || fail "a step of the cycle wrote into ${b##*/}'s EVENTS.LOG: $(tr -d '\r' <"$b/LOG/EVENTS.LOG")"
  done
  if [[ -s $node/GAME/TOP-IBBS.DAT ]] && cmp -s "$node/GAME/TOP-IBBS.DAT" "$coordinator/GAME/TOP-IBBS.DAT"; then
    listing=$(cd "$node/IBBS" && wine 'C:\QRB-IBBS\qrb-view.exe' 'C:\BBS\NIGHTOWL\GAME\TOP-IBBS.DAT' 2>&1 | tr -d '\r') || true
    [[ $listing == *"Night Owl BBS"* ]] || fail "qrb-view shows no score of Night Owl BBS in the node's list: $listing"
  else
    fail "the node shows no league list, or another than the co-ordinator's, after the cycle"
  fi
  for f in BULLETIN/LEAGUE.ANS BULLETIN/LEAGUE.ASC WWW/league.html; do
    [[ -s $node/$f ]] || fail "the node's event made no ${f//\//\\}"
  done
fi

((failures == 0)) || exit 1
echo "ok: the guide's Windows blocks and the steps of the zip under wine (${#rows[@]} rows${programs:+, a league cycle of the programs})"
