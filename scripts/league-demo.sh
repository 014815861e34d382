#!/usr/bin/env bash
# A whole league on this machine: one co-ordinator and three nodes (five with --large),
# each configured through qrb-ibbs -SETUP with typed keys, a stand-in game on every
# board, and real FidoNet software carrying the traffic: per board crashmail (SCAN
# exports the stored netmail, TOSS imports the received .pkt) and one binkd on its own
# loopback port, with a session password for each link.
#
# Usage: scripts/league-demo.sh [--large] [--build BUILD_DIR | --installed] [DIR]
#   DIR         where the boards are set up (new or empty; default: a new folder in /tmp)
#   --large     one co-ordinator, five nodes and three cycles
#   --build     the build folder to use (default build/; configured and built when needed)
#   --installed run the qrb-ibbs and qrb-view found in PATH (an installed package)
#               instead of building
#
# Runs two cycles (three with --large), new scores on some boards before each later
# one; a cycle is: every node's -IBBSOUT, the mailers carry, the co-ordinator's -IBBSIN
# and -IBBSOUT, the mailers carry, every node's -IBBSIN. Ends by printing the league
# list that every board's game shows. Exit status 0 only when every board's
# TOP-IBBS.DAT is the same and equals the ranking this script computes itself from the
# boards' local lists. Installs crashmail and binkd (and a compiler and CMake to build)
# when missing; stops every daemon it started, by PID.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=mailers/mailers.sh
. "$repo/scripts/mailers/mailers.sh"
. "$repo/scripts/board-setup.sh"

usage() {
  echo "usage: $0 [--large] [--build BUILD_DIR | --installed] [DIR]" >&2
  exit 2
}
large=0
dir=
build=$repo/build
installed=0
while (($#)); do
  case $1 in
    --large) large=1 ;;
    --build) (($# >= 2)) || usage; build=$(realpath -m "$2"); shift ;;
    --installed) installed=1 ;;
    -*) usage ;;
    *) [[ -z $dir ]] || usage; dir=$1 ;;
  esac
  shift
done

say() { printf '%s\n' "$*"; }
fail() {
  printf 'league-demo: %s\n' "$*" >&2
  exit 1
}

# ---- tools and build --------------------------------------------------------------
# need_packages installs what is missing and leaves the host's services as they were:
# Debian's binkd package would enable and start binkd.service (as ftn, on 0.0.0.0:24554).
# shellcheck source=need-packages.sh
. "$repo/scripts/need-packages.sh"
# The stand-in game and the ranking check are Perl with its full library (Encode).
need_packages crashmail binkd perl
mailers_need_tools || fail "crashmail and binkd are needed"

if ((installed)); then
  program=$(command -v qrb-ibbs) || fail "no qrb-ibbs in PATH; install the package first"
  viewer=$(command -v qrb-view) || fail "no qrb-view in PATH; install the package first"
  bulletin=$(command -v qrb-bulletin) || bulletin=
  say "Using the installed $program and $viewer"
else
  build_log=$(mktemp /tmp/qrb-league-build.XXXXXX)
  if [[ ! -f $build/CMakeCache.txt ]]; then
    need=()
    command -v g++ >/dev/null 2>&1 || need+=(g++)
    command -v cmake >/dev/null 2>&1 || need+=(cmake)
    command -v make >/dev/null 2>&1 || need+=(make)
    dpkg -s libgtest-dev >/dev/null 2>&1 || need+=(libgtest-dev)
    # Signing: Ed25519 through libsodium, found by pkg-config.
    dpkg -s libsodium-dev >/dev/null 2>&1 || need+=(libsodium-dev)
    command -v pkg-config >/dev/null 2>&1 || need+=(pkg-config)
    # The configure step looks for Python, which the tests' checks run on.
    command -v python3 >/dev/null 2>&1 || need+=(python3)
    ((${#need[@]} == 0)) || need_packages "${need[@]}"
    say "Configuring the build in $build"
    cmake -S "$repo" -B "$build" >"$build_log" 2>&1 || { tail -n 20 "$build_log" >&2; fail "cmake configure failed"; }
  fi
  targets=(--target qrb-ibbs)
  [[ -d $repo/src/view ]] && targets+=(--target qrb-view)
  [[ -f $repo/src/app/bulletin_main.cpp || -f $repo/src/view/bulletin_main.cpp ]] && targets+=(--target qrb-bulletin)
  say "Building qrb-ibbs in $build (when out of date)"
  cmake --build "$build" -j"$(nproc)" "${targets[@]}" >"$build_log" 2>&1 ||
    { tail -n 30 "$build_log" >&2; fail "the build failed"; }
  rm -f "$build_log"
  program=$build/qrb-ibbs
  viewer=$build/qrb-view
  bulletin=$build/qrb-bulletin
  [[ -x $program ]] || fail "no $program after the build"
fi

# ---- the league ---------------------------------------------------------------------
if [[ -z $dir ]]; then
  dir=$(mktemp -d /tmp/qrb-league.XXXXXX)
else
  mkdir -p "$dir" || fail "cannot create $dir"
  [[ -z $(ls -A "$dir") ]] || fail "$dir is not empty; give a new or empty folder"
  dir=$(cd "$dir" && pwd -P)
fi
[[ $dir =~ ^[A-Za-z0-9/._+-]+$ ]] ||
  fail "$dir holds characters the mailers' configurations cannot carry; use letters, digits and / . _ + -"
# A stored message names its attached packet in at most 71 characters.
((${#dir} + 24 <= 71)) || fail "$dir is too long a path for the packets' names in netmail (at most 47 characters)"

finish() {
  local status=$?
  mailers_stop_all
  ((status == 0)) || echo "league-demo: the boards stay in $dir (program output in */log, mailers in */mailer)" >&2
}
trap finish EXIT
trap "exit 130" INT
trap "exit 143" TERM

net=100
coordinator=1
names=([1]="Quorba Central" [2]="Night Owl BBS" [3]="Harbour Light" [4]="Copper Wire"
  [5]="Pixel Palace" [6]="Rusty Modem")
if ((large)); then nodes=(2 3 4 5 6) cycles=3; else nodes=(2 3 4) cycles=2; fi
boards=("$coordinator" "${nodes[@]}")
root() { if (($1 == coordinator)); then echo "$dir/coord"; else echo "$dir/node$1"; fi; }
addr() { echo "1:$net/$1"; }

# The scores each board's game has before cycle N (empty: no new scores that cycle).
# All scores differ, so the ranking does not hang on the order of equal scores. In
# cycle 2 the best player of cycle 1 falls back, so the all-time high score stays his
# while place 1 goes to another.
scores() {
  local board=$1 cycle=$2
  case $cycle:$board in
    1:1) echo "Zed Marlowe=4200|Ida Quill=1730|Otto Brandt=610" ;;
    1:2) echo "Mara Vance=3900|Lou Müller=2250|Pia Holm=95" ;;
    1:3) echo "Rex Ortega=5100|Tess Amari=880" ;;
    1:4) echo "Gus Pennyworth=2990|Yana Roth=1410|Eli Stone=-20" ;;
    1:5) echo "Kit Carver=3330|Bo Lindqvist=720" ;;
    1:6) echo "Nell Fairbanks=4480|Ray Cobb=1190" ;;
    2:1) echo "Zed Marlowe=4210|Ida Quill=2100|Otto Brandt=615" ;;
    2:2) echo "Mara Vance=4800|Lou Müller=2260|Pia Holm=140" ;;
    2:3) echo "Rex Ortega=2400|Tess Amari=1005" ;;
    3:4) echo "Gus Pennyworth=7010|Yana Roth=1420|Eli Stone=33" ;;
    3:6) echo "Nell Fairbanks=4490|Ray Cobb=6600" ;;
    *) ;;
  esac
}

# Runs qrb-ibbs in a board's program folder; one key cuts the closing pause short.
run_program() {
  local board=$1 word=$2 out status=0
  out="$(root "$board")/log/run${word}.out"
  (cd "$(root "$board")/ibbs" && printf ' ' | TERM=dumb timeout 60 "$program" "$word" >"$out" 2>&1) || status=$?
  ((status == 0)) || fail "qrb-ibbs $word on $(addr "$board") ended with status $status; see $out"
  if grep -q 'ERROR:[0-9]' "$out"; then
    fail "qrb-ibbs $word on $(addr "$board") reported $(grep -ao 'ERROR:[0-9]*.*' "$out" | head -1)"
  fi
}

# The keys a sysop types into qrb-ibbs -SETUP for a board.
setup_keys() {
  local board=$1
  board_setup_keys "$(root "$board")" "$(addr "$board")" "$(addr "$coordinator")" "${names[$board]}" \
    $((board == coordinator))
}

say "Setting up a league of $((${#nodes[@]} + 1)) boards in $dir"
for b in "${boards[@]}"; do
  r=$(root "$b")
  mkdir -p "$r"/{game,ibbs,data,netmail,inbound,log}
done
# The co-ordinator's node list: address line and BBS name line per member, CR LF.
for b in "${boards[@]}"; do printf '%s\r\n%s\r\n' "$(addr "$b")" "${names[$b]}"; done \
  >"$(root "$coordinator")/ibbs/QRB-NODE.LST"
for b in "${boards[@]}"; do
  r=$(root "$b")
  status=0
  (cd "$r/ibbs" && setup_keys "$b" | TERM=dumb timeout 30 "$program" -SETUP >"$r/log/setup.out" 2>&1) || status=$?
  ((status == 0)) || fail "qrb-ibbs -SETUP on $(addr "$b") ended with status $status; see $r/log/setup.out"
  [[ $(stat -c %s "$r/ibbs/QRB-IBBS.CFG" 2>/dev/null) == 506 ]] ||
    fail "qrb-ibbs -SETUP wrote no 506-byte QRB-IBBS.CFG for $(addr "$b"); see $r/log/setup.out"
  [[ $(mailers_cfg_text "$r/ibbs" own) == "$(addr "$b")" &&
    $(mailers_cfg_text "$r/ibbs" bbs) == "${names[$b]}" &&
    $(mailers_cfg_text "$r/ibbs" data) == "${r^^}/DATA" ]] ||
    fail "QRB-IBBS.CFG of $(addr "$b") does not hold what was typed into the setup"
done
list_count=${#boards[@]}
[[ $(stat -c %s "$(root "$coordinator")/ibbs/QRB-NODE.DAT" 2>/dev/null) == $((41 * list_count)) ]] ||
  fail "the setup's node-list compiler did not write $list_count records into QRB-NODE.DAT"
say "  every board configured by qrb-ibbs -SETUP; the co-ordinator's node list compiled ($list_count entries)"

# Mailers: a port per board, a password per link, configurations from each board's own
# settings (its address, folders and route-to address; the co-ordinator's node list).
declare -A port password
for b in "${boards[@]}"; do mailers_free_port "port[$b]" || fail "no free port"; done
for b in "${nodes[@]}"; do password[$b]=$(od -An -N4 -tx4 /dev/urandom | tr -d ' \n'); done
peers_of() {
  local b=$1 a n
  if ((b == coordinator)); then
    # Every member of the compiled node list but the co-ordinator itself.
    for a in $(mailers_node_list "$(root "$coordinator")/ibbs"); do
      n=${a##*/}
      ((n == coordinator)) && continue
      echo "$a,${port[$n]},${password[$n]}"
    done
  else
    a=$(mailers_cfg_text "$(root "$b")/ibbs" route)
    echo "$a,${port[$coordinator]},${password[$b]}"
  fi
}
for b in "${boards[@]}"; do
  mapfile -t peers < <(peers_of "$b")
  mailers_configure_board "$(root "$b")/mailer" "$(root "$b")/ibbs" "${port[$b]}" "${peers[@]}" ||
    fail "cannot configure the mailers of $(addr "$b")"
done
for b in "${boards[@]}"; do
  mailers_start "$(root "$b")/mailer" || fail "binkd of $(addr "$b") does not start"
done
say "  binkd listening for $(for b in "${boards[@]}"; do printf '%s on %s  ' "$(addr "$b")" "${port[$b]}"; done)"

# ---- cycles -------------------------------------------------------------------------
expected=$dir/expected-TOP-IBBS.DAT
high_state=$dir/expected-high-score
filed=()   # boards in the order the co-ordinator's league first filed them

play() {
  local b=$1 c=$2 list
  list=$(scores "$b" "$c")
  [[ -n $list ]] || return 1
  IFS='|' read -r -a players <<<"$list"
  "$repo/scripts/stand-in-game.pl" "$(root "$b")/game" "${players[@]}" || fail "the stand-in game failed on $(addr "$b")"
}

# True when every board's TOP-IBBS.DAT holds the same bytes as the co-ordinator's.
all_same_list() {
  local b
  for b in "${nodes[@]}"; do
    cmp -s "$(root "$coordinator")/game/TOP-IBBS.DAT" "$(root "$b")/game/TOP-IBBS.DAT" || return 1
  done
}

packets_in() { find "$1" -maxdepth 1 -name 'QR[IO]*' | wc -l; }

carry_to_coordinator() {
  local b=$1 r
  r=$(root "$b")
  mailers_scan "$r/mailer" || fail "crashmail SCAN on $(addr "$b")"
  mailers_clean_data "$r/ibbs" 0 || fail "cannot clean the data folder of $(addr "$b")"
  mailers_poll "$r/mailer" "$(addr "$coordinator")" || fail "binkd session $(addr "$b") -> $(addr "$coordinator")"
}

for ((c = 1; c <= cycles; c++)); do
  say ""
  say "Cycle $c"
  played=()
  for b in "${boards[@]}"; do play "$b" "$c" && played+=("$(addr "$b")"); done
  say "  new scores on ${played[*]}"

  sent=()
  for b in "${nodes[@]}"; do
    before=$(packets_in "$(root "$b")/data")
    run_program "$b" -IBBSOUT
    # A node sends only when its game set the news flag; its data folder then holds one
    # packet more (sent packets stay there, see the README).
    if (($(packets_in "$(root "$b")/data") > before)); then
      sent+=("$b")
      carry_to_coordinator "$b"
    fi
  done
  say "  nodes sent: $(for b in "${sent[@]}"; do printf '%s ' "$(addr "$b")"; done)"
  hub=$(root "$coordinator")
  mailers_toss "$hub/mailer" || fail "crashmail TOSS on the co-ordinator"
  for b in "${sent[@]}"; do
    compgen -G "$hub/inbound/QRI$(printf '%05d' "$b").*" >/dev/null ||
      fail "the packet of $(addr "$b") did not arrive in the co-ordinator's inbound"
  done
  run_program "$coordinator" -IBBSIN
  if compgen -G "$hub/inbound/QRI*" >/dev/null; then
    fail "the co-ordinator's -IBBSIN left packets in its inbound: $(ls "$hub/inbound" | tr '\n' ' ')"
  fi
  for b in "${sent[@]}" "$coordinator"; do
    [[ " ${filed[*]} " == *" $b "* ]] || filed+=("$b")
  done
  run_program "$coordinator" -IBBSOUT
  mailers_scan "$hub/mailer" || fail "crashmail SCAN on the co-ordinator"
  mailers_clean_data "$hub/ibbs" 0 || fail "cannot clean the data folder of the co-ordinator"
  for b in "${nodes[@]}"; do
    r=$(root "$b")
    # The node calls its co-ordinator, which hands over what waits for it.
    mailers_poll "$r/mailer" "$(addr "$coordinator")" || fail "binkd session $(addr "$b") -> $(addr "$coordinator")"
    mailers_toss "$r/mailer" || fail "crashmail TOSS on $(addr "$b")"
    compgen -G "$r/inbound/QRO$(printf '%05d' "$b").*" >/dev/null ||
      fail "no league list arrived in the inbound of $(addr "$b")"
    run_program "$b" -IBBSIN
  done
  say "  co-ordinator filed, ranked and sent; every node installed its list"

  # The ranking computed here, from every board's local list.
  args=()
  for b in "${filed[@]}"; do args+=("${names[$b]}=$(root "$b")/game/QUORBA.IBT"); done
  "$repo/scripts/league-ranking.pl" "$expected" "$high_state" "${args[@]}" || fail "cannot compute the ranking"
  differ=()
  for b in "${boards[@]}"; do
    cmp -s "$expected" "$(root "$b")/game/TOP-IBBS.DAT" || differ+=("$(addr "$b") (${names[$b]})")
  done
  if ((${#differ[@]} == ${#boards[@]})) && all_same_list; then
    fail "after cycle $c all boards show the same list, but it differs from the computed ranking ($expected)"
  elif ((${#differ[@]})); then
    fail "after cycle $c the TOP-IBBS.DAT of ${differ[*]} differs from the computed ranking ($expected)"
  fi
  say "  all $((${#nodes[@]} + 1)) boards show the same list, equal to the computed ranking"
done

for b in "${boards[@]}"; do
  (($(packets_in "$(root "$b")/data") == 0)) || fail "sent packets stayed in the data folder of $(addr "$b")"
done

# ---- the league list ----------------------------------------------------------------
say ""
if [[ -x $viewer ]]; then how="read by qrb-view"; else how="read from the file"; fi
say "The league list every board's game shows ($(root "$coordinator")/game/TOP-IBBS.DAT, $how):"
"$repo/scripts/league-table.pl" "$(root "$coordinator")/game/TOP-IBBS.DAT" "$viewer" ||
  fail "cannot show the league list"
say ""
say "All boards agree: every TOP-IBBS.DAT equals the ranking computed from the boards' local lists."

# ---- the bulletins ------------------------------------------------------------------
# What the players see: the co-ordinator's bulletins with the table of every board, and
# those of the first node.
if [[ -x $bulletin ]]; then
  say ""
  say "The bulletins, written by qrb-bulletin:"
  mkdir -p "$dir/bulletins"
  for b in "$coordinator" "${nodes[0]}"; do
    if ((b == coordinator)); then who=coord; else who=node$b; fi
    out="$dir/bulletins/$who"
    "$bulletin" -C "$(root "$b")/ibbs" --title "Quorba Slots League of net $net" \
      --ansi "$out.ans" --ascii "$out.asc" --html "$out.html" ||
      fail "qrb-bulletin on $(addr "$b") failed"
    grep -q 'Mara Vance' "$out.asc" || fail "the ASCII bulletin of $(addr "$b") does not show the league list"
    say "  $(addr "$b") (${names[$b]}): $out.ans  $out.asc  $out.html"
  done
fi
say "The boards stay in $dir: each board's files, its qrb-ibbs log in log/, its mailers in mailer/."
