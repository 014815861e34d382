#!/usr/bin/env bash
# The builds agree: one league of three boards on this machine (co-ordinator
# 1:100/1, nodes 1:100/2 and 1:100/3), set up through -SETUP and run for two cycles,
# first with the native qrb-ibbs on every board, then with another build on each board
# (another byte order under qemu-user, through binfmt_misc; a Windows build, a PATH
# ending in .exe, under wine). The packets are carried by hand from each
# board's data folder to its peer's inbound, as a mailer would. Every file the runs
# leave in the boards' folders (packets, stored messages, TOP-IBBS.DAT, the league files,
# the configurations) must hold the same bytes in both leagues; only the date and time of
# each stored message (its header bytes 144 to 163, the host's clock) are left out of
# the comparison, and the dates of the packet history.
#
# Usage: tests/cross/byte-order-league.sh [--dos] NATIVE COORD_PROG NODE2_PROG NODE3_PROG
#   each *_PROG is PATH or PATH=LIBRARY_ROOT, the root of the target's libraries for the
#   emulator (e.g. build-s390x-linux-gnu/qrb-ibbs=/usr/s390x-linux-gnu), or a Windows
#   build's qrb-ibbs.exe.
# --dos, and any .exe among the programs: every board of both leagues is configured
# with DOS paths on drive Z: (Z:\TMP\...), the drive that is the host's root for a
# Linux build and, through wine's drive mapping, for a Windows build alike, so that a
# Windows and a Linux board share the folders and all configurations are the same.
# The .exe run in a wine prefix of this script's own, whose server is ended and which
# is removed at the end, also on failure.
# Exit status 0 when both leagues agree; the boards stay in a folder named on failure.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
. "$repo/scripts/board-setup.sh"

dos=0
[[ ${1:-} == --dos ]] && dos=1 && shift
(($# == 4)) || { echo "usage: $0 [--dos] NATIVE COORD_PROG NODE2_PROG NODE3_PROG" >&2; exit 2; }
# The programs by absolute paths: each runs in its board's program folder.
programs=()
for choice in "$@"; do
  program=$(realpath "${choice%%=*}") || { echo "byte-order-league: no program ${choice%%=*}" >&2; exit 1; }
  [[ $choice == *=* ]] && program+="=${choice#*=}"
  programs+=("$program")
done
set -- "${programs[@]}"
native=$1
shift
fail() {
  echo "byte-order-league: $*" >&2
  exit 1
}
command -v perl >/dev/null || fail "perl is missing"
work=$(mktemp -d /tmp/qrb-order.XXXXXX)
keep=0
wine=0
for program in "$@"; do [[ ${program%%=*} == *.exe ]] && wine=1 && dos=1; done
finish() {
  if ((wine)); then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
  ((keep)) || rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
if ((wine)); then
  command -v wine >/dev/null || fail "wine is missing (apt-get install --no-install-recommends wine wine64)"
  export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wineboot -i >/dev/null 2>&1
  wine cmd /c exit >/dev/null 2>&1
fi

names=([1]="Quorba Central" [2]="Night Owl BBS" [3]="Harbour Light")
root() { if (($1 == 1)); then echo "$work/league/coord"; else echo "$work/league/node$1"; fi; }
# The board's folder as -SETUP is given it: the host path, or the DOS path on drive Z:.
setup_root() {
  local r
  r=$(root "$1")
  if ((dos)); then r=${r//\//\\}; echo "Z:$r"; else echo "$r"; fi
}

# Runs one board's program: PROGRAM[=LIBRARY_ROOT] WORD, in the board's program folder.
run_board() {
  local board=$1 choice=$2 word=$3 program libs out keys status=0 env=() separator=/ run
  program=${choice%%=*}
  # The target's libsodium is in its multiarch folder (/usr/lib/TRIPLE), after its libc.
  [[ $choice == *=* ]] && libs=${choice#*=} &&
    env=(QEMU_LD_PREFIX="$libs" LD_LIBRARY_PATH="$libs/lib:/usr/lib/${libs##*/}")
  run=("$program")
  [[ $program == *.exe ]] && run=(wine "$program")
  ((dos)) && separator='\'
  out="$(root "$board")/log/run$word.out"
  # The keys from a file: the Windows build under wine 8 reads no keys from a pipe.
  keys="$(root "$board")/log/keys$word"
  if [[ $word == -SETUP ]]; then
    board_setup_keys "$(setup_root "$board")" "1:100/$board" 1:100/1 "${names[$board]}" $((board == 1)) "$separator" >"$keys"
  else
    printf ' ' >"$keys"
  fi
  (cd "$(root "$board")/ibbs" && env "${env[@]}" LC_ALL=C TERM=dumb timeout 120 "${run[@]}" "$word" <"$keys" >"$out" 2>&1) ||
    status=$?
  ((status == 0)) || { keep=1; fail "$program $word on board $board ended with status $status; see $out"; }
  if grep -q 'ERROR:[0-9]' "$out"; then keep=1; fail "$program $word on board $board: $(grep -ao 'ERROR:[0-9]*.*' "$out" | head -1)"; fi
}

# Moves the packets of a board's data folder to the inbound of the board they are for:
# QRI packets to the co-ordinator, each QRO0000N packet to node N.
carry() {
  local from=$1 f name to
  for f in "$(root "$from")"/data/QR[IO]*; do
    [[ -e $f ]] || continue
    name=${f##*/}
    case $name in
      QRI*) to=1 ;;
      QRO*) to=$((10#${name:3:5})) ;;
    esac
    cp -p "$f" "$(root "$to")/inbound/$name"
    mkdir -p "$(root "$from")/sent"
    mv "$f" "$(root "$from")/sent/$name"
  done
}

play() {
  local board=$1 cycle=$2
  case $cycle:$board in
    1:1) set -- "Zed Marlowe=4200" "Ida Quill=1730" ;;
    1:2) set -- "Mara Vance=3900" "Lou Müller=2250" "Pia Holm=-95" ;;
    1:3) set -- "Rex Ortega=5100" "Tess Amari=880" ;;
    2:2) set -- "Mara Vance=4800" "Lou Müller=2260" ;;
    2:3) set -- "Rex Ortega=70000" "Tess Amari=1005" ;;
    *) return 0 ;;
  esac
  "$repo/scripts/stand-in-game.pl" "$(root "$board")/game" "$@" || fail "the stand-in game failed"
}

# One league in $work/league with the given programs for boards 1, 2 and 3; its files
# end up in $work/$label.
league() {
  local label=$1 c b
  local -a prog=([1]=$2 [2]=$3 [3]=$4)
  rm -rf "$work/league"
  for b in 1 2 3; do mkdir -p "$(root "$b")"/{game,ibbs,data,netmail,inbound,log}; done
  for b in 1 2 3; do printf '1:100/%s\r\n%s\r\n' "$b" "${names[$b]}"; done >"$(root 1)/ibbs/QRB-NODE.LST"
  for b in 1 2 3; do run_board "$b" "${prog[$b]}" -SETUP; done
  for c in 1 2; do
    for b in 1 2 3; do play "$b" "$c"; done
    for b in 2 3; do
      run_board "$b" "${prog[$b]}" -IBBSOUT
      carry "$b"
    done
    run_board 1 "${prog[1]}" -IBBSIN
    run_board 1 "${prog[1]}" -IBBSOUT
    carry 1
    for b in 2 3; do run_board "$b" "${prog[$b]}" -IBBSIN; done
  done
  mv "$work/league" "$work/$label"
}

league native "$native" "$native" "$native"
league mixed "$@"

# Compares the two leagues file by file.
perl -e '
  use strict; use warnings; use File::Find;
  my ($a, $b) = @ARGV;
  my (%files, @differ);
  for my $top ($a, $b) {
    find({ no_chdir => 1, wanted => sub { $files{substr($File::Find::name, length $top)} = 1 if -f } }, $top);
  }
  my $slurp = sub { open(my $h, "<:raw", $_[0]) or return undef; local $/; my $s = <$h>; $s };
  my $compared = 0;
  for my $f (sort keys %files) {
    next if $f =~ m{/log/};  # the logs carry the time of each line
    my ($x, $y) = ($slurp->("$a$f"), $slurp->("$b$f"));
    if (!defined $x || !defined $y) { push @differ, "$f is in one league only"; next; }
    if ($f =~ /\.MSG$/i && length($x) >= 190 && length($y) >= 190) {
      substr($_, 144, 20) = "" for $x, $y;   # the date and time of the message
    }
    if ($f =~ /QRB-DUPE\.DAT$/i) { next if length($x) == length($y); }
    push @differ, "$f differs" if $x ne $y;
    ++$compared;
  }
  print "byte-order-league: $compared files compared\n";
  if (@differ) { print STDERR "byte-order-league: $_\n" for @differ; exit 1; }
' "$work/native" "$work/mixed" || { keep=1; fail "the leagues differ; both stay in $work"; }
for f in coord/game/TOP-IBBS.DAT node2/game/TOP-IBBS.DAT node3/game/TOP-IBBS.DAT; do
  [[ -s $work/mixed/$f ]] || { keep=1; fail "no $f in $work/mixed"; }
done
cmp -s "$work/mixed/coord/game/TOP-IBBS.DAT" "$work/mixed/node2/game/TOP-IBBS.DAT" &&
  cmp -s "$work/mixed/coord/game/TOP-IBBS.DAT" "$work/mixed/node3/game/TOP-IBBS.DAT" ||
  { keep=1; fail "the boards of the mixed league show different lists; see $work"; }
echo "byte-order-league: every packet, message and TOP-IBBS.DAT of the mixed league equals the native league's"
