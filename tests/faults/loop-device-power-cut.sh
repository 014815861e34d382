#!/usr/bin/env bash
# Power cuts on a real device: a league of a co-ordinator and two nodes lives on an ext4
# file system on a loop device, and its cycles are cut at random moments. ext4 is
# mounted so that what no one synced stays in memory: commit=600 (the journal commits
# only when a sync asks for it, not every five seconds) and noauto_da_alloc (a file
# renamed over another is not written out first, as on XFS, btrfs and f2fs). A cut
# kills the whole cycle with SIGKILL, then copies the loop device's backing image while
# the file system is still mounted and nothing was flushed: the copy holds what the
# device held at that moment, and whatever sat in the page cache is lost, as in a power
# cut. The copy is checked and replayed by e2fsck, mounted on another loop device at the
# same place, and checked:
#   - every unsent stored message names a packet that is there and not empty (no
#     message without its packet), and every TOP-IBBS.DAT is a whole list;
#   - quiet cycles (no new scores, no cuts) converge: every board's TOP-IBBS.DAT equals
#     the ranking computed here from the boards' local score lists (no score lost);
#   - no run fails and no packet is refused into a BAD folder.
# The recovered league is the one the next cut starts from.
#
# A cycle: every node's -IBBSOUT, the mail carried, the co-ordinator's -IBBSIN and
# -IBBSOUT, the mail carried, every node's -IBBSIN. The mail is carried by this script
# in place of the mailers: every unsent stored message's packet is copied into the
# inbound folder of its receiver, synced there, and only then are the message and the
# packet deleted, as a mailer that loses nothing would.
#
# Usage (root): tests/faults/loop-device-power-cut.sh PROGRAM [--cuts N] [--seconds S] [--seed S]
#   PROGRAM    the qrb-ibbs to run
#   --cuts N   cuts to make (default 30)
#   --seconds S  start no new cut after S seconds (default 90)
#   --seed S   repeat the random choices of an earlier run (the seed is printed)
# Exit status 0 when every cut passed its checks; 1 on a failure, with the folder of
# the league's logs named; 2 on a usage error or a missing tool. Every loop device,
# mount and image the script made is removed by its own name at the end, also on a
# failure or a signal.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
. "$repo/scripts/board-setup.sh"

usage() {
  echo "usage: $0 PROGRAM [--cuts N] [--seconds S] [--seed S]" >&2
  exit 2
}
(($# >= 1)) || usage
program=$(realpath "$1")
shift
cuts=30 seconds=90 seed=$((RANDOM * 32768 + RANDOM))
while (($#)); do
  (($# >= 2)) || usage
  case $1 in
    --cuts) cuts=$2 ;;
    --seconds) seconds=$2 ;;
    --seed) seed=$2 ;;
    *) usage ;;
  esac
  shift 2
done

say() { printf '%s\n' "$*"; }
where=         # the cut being checked, for the messages
fail() {
  printf 'loop-device-power-cut: %s%s\n' "${where:+$where: }" "$*" >&2
  exit 1
}
missing() {
  printf 'loop-device-power-cut: cannot run: %s\n' "$*" >&2
  exit 2
}
[[ -x $program ]] || missing "no program $program"
[[ $(id -u) == 0 ]] || missing "it needs root (loop devices and mounts)"
for tool in unshare losetup mkfs.ext4 e2fsck mount umount mountpoint perl; do
  command -v "$tool" >/dev/null || missing "no $tool (Debian packages util-linux, mount, e2fsprogs, perl)"
done
# The mounts live in a mount namespace of this script's own: a namespace that another
# program makes meanwhile (ip netns exec, a container) would otherwise take a copy of
# them and hold the loop device after this script has unmounted it. The namespace ends
# with the script.
if [[ -z ${QRB_CUT_NAMESPACE:-} ]]; then
  QRB_CUT_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$program" --cuts "$cuts" \
    --seconds "$seconds" --seed "$seed"
fi

work=$(mktemp -d /tmp/qrb-cut.XXXXXX)
mnt=$work/mnt
logs=$work/logs
mkdir -p "$mnt" "$logs"
devices=()     # loop devices attached by this script and not yet detached
cycle_pid=     # the process group of a cycle running in the background
# Kills the cycle's process group (every run in it: timeout runs in the foreground so as
# to stay in it) and waits, at most ten seconds, until none of it is left.
kill_cycle() {
  local i
  kill -KILL -- "-$cycle_pid" 2>/dev/null || true
  cycle_status=0
  wait "$cycle_pid" 2>/dev/null || cycle_status=$?
  for ((i = 0; i < 500; i++)); do
    kill -0 -- "-$cycle_pid" 2>/dev/null || break
    sleep 0.02
  done
  cycle_pid=
}
detach() {
  local dev=$1 kept=() d
  losetup -d "$dev"
  for d in "${devices[@]}"; do [[ $d == "$dev" ]] || kept+=("$d"); done
  devices=("${kept[@]}")
}
finish() {
  local status=$? d
  [[ -z $cycle_pid ]] || kill_cycle
  mountpoint -q "$mnt" && umount "$mnt"
  for d in "${devices[@]}"; do losetup -d "$d" || true; done
  if ((status == 0)); then
    rm -rf "$work"
  else
    # The images go; the logs of the runs and of the cuts stay.
    rm -f "$work"/*.img
    echo "loop-device-power-cut: the logs stay in $logs (seed $seed)" >&2
  fi
}
trap finish EXIT
trap "exit 130" INT
trap "exit 143" TERM

RANDOM=$seed
options=commit=600,noauto_da_alloc
attach_and_mount() {
  local image=$1 dev
  dev=$(losetup --find --show "$image") || fail "cannot attach $image to a loop device"
  devices+=("$dev")
  mount -t ext4 -o "$options" "$dev" "$mnt" || fail "cannot mount $dev ($image) on $mnt"
  device=$dev
}

# ---- the league ---------------------------------------------------------------------
coordinator=1
nodes=(2 3)
boards=("$coordinator" "${nodes[@]}")
names=([1]="Cut Central" [2]="Brownout BBS" [3]="Surge Point")
root() { if (($1 == coordinator)); then echo "$mnt/coord"; else echo "$mnt/node$1"; fi; }
addr() { echo "1:100/$1"; }

# Runs qrb-ibbs in a board's program folder; a key cuts the closing pause short.
run_program() {
  local board=$1 word=$2 out status=0
  echo "$(addr "$board") $word" >"$work/step"
  out="$logs/$(addr "$board" | tr :/ __)$word.out"
  (cd "$(root "$board")/ibbs" && printf ' ' | TERM=dumb timeout --foreground 60 "$program" "$word" >"$out" 2>&1) || status=$?
  ((status == 0)) || fail "qrb-ibbs $word on $(addr "$board") ended with status $status: $(tail -n 3 "$out")"
  if grep -aq 'ERROR:[0-9]' "$out"; then
    fail "qrb-ibbs $word on $(addr "$board") reported $(grep -ao 'ERROR:[0-9]*.*' "$out" | head -1)"
  fi
}

# Carries every unsent stored message of a board: its packet (found by name in the
# data folder) is copied into the inbound folder of the board its name is for (QRI:
# the co-ordinator; QROnnnnn: node nnnnn) under a scratch name, synced, renamed, the
# folder synced; then the message and the packet are deleted. A message whose packet
# is missing or empty fails.
carry() {
  local board=$1
  echo "$(addr "$board") mail" >"$work/step"
  perl -e '
    use strict; use warnings; use Fcntl; use IO::Handle;
    my ($from, $mnt) = @ARGV;
    sub entry {   # the entry of a folder whose name matches, whatever its case
      my ($dir, $name) = @_;
      opendir(my $d, $dir) or die "cannot read $dir: $!\n";
      my ($e) = grep { lc $_ eq lc $name } readdir $d;
      return defined $e ? "$dir/$e" : undef;
    }
    sub sync_path {
      my $path = shift;
      sysopen(my $h, $path, O_RDONLY) or die "cannot open $path: $!\n";
      $h->sync or die "cannot sync $path: $!\n";
    }
    opendir(my $n, "$from/netmail") or die "cannot read $from/netmail: $!\n";
    for my $m (sort grep { /^\d+\.msg$/i } readdir $n) {
      open(my $h, "<:raw", "$from/netmail/$m") or die "cannot read $m: $!\n";
      local $/; my $bytes = <$h> // "";
      length($bytes) >= 190 or die "stored message $from/netmail/$m is torn: " . length($bytes) . " bytes\n";
      next if unpack("s<", substr($bytes, 186, 2)) & 8;
      (my $subject = substr($bytes, 72, 72)) =~ s/\0.*//s;
      (my $name = $subject) =~ s/.*[\\\/]//;
      my $packet = entry("$from/data", $name);
      defined $packet or die "stored message $from/netmail/$m names $subject, which is not there\n";
      -s $packet or die "stored message $from/netmail/$m names $subject, which is empty\n";
      my $to = $name =~ /^QRI/i ? "$mnt/coord" : $name =~ /^QRO(\d{5})/i ? "$mnt/node" . ($1 + 0) : undef;
      defined $to && -d "$to/inbound" or die "stored message $from/netmail/$m: no board takes $name\n";
      open(my $in, "<:raw", $packet) or die "cannot read $packet: $!\n";
      my $data = <$in>;
      my $scratch = "$to/inbound/carry.tmp";
      open(my $out, ">:raw", $scratch) or die "cannot write $scratch: $!\n";
      print $out $data or die "cannot write $scratch: $!\n";
      $out->flush; $out->sync or die "cannot sync $scratch: $!\n";
      close($out) or die "cannot write $scratch: $!\n";
      rename($scratch, "$to/inbound/" . uc $name) or die "cannot rename $scratch: $!\n";
      sync_path("$to/inbound");
      unlink("$from/netmail/$m", $packet) == 2 or die "cannot delete $m and $packet: $!\n";
    }' "$(root "$board")" "$mnt" || fail "carrying the mail of $(addr "$board"): see above"
}

cycle() {
  local b
  for b in "${nodes[@]}"; do
    run_program "$b" -IBBSOUT
    carry "$b"
  done
  run_program "$coordinator" -IBBSIN
  run_program "$coordinator" -IBBSOUT
  carry "$coordinator"
  for b in "${nodes[@]}"; do run_program "$b" -IBBSIN; done
  echo "end of the cycle" >"$work/step"
}

# New scores from the stand-in game on some boards (on all with "all"), put on disk:
# the game is not what is tested. Every score differs from every other, so the
# ranking does not hang on the order of equal scores. A board always has the same
# number of players (2 to 4): a shorter list would leave the records beyond it in the
# league files, which the ranking here does not follow.
plays=0
play() {
  local b k players
  for b in "${boards[@]}"; do
    [[ $1 == all ]] || ((RANDOM % 2)) || continue
    players=()
    for ((k = 1; k <= 2 + b % 3; k++)); do
      plays=$((plays + 1))
      players+=("Player $b-$k=$(((RANDOM % 5000 + 1) * 10000 + plays))")
    done
    "$repo/scripts/stand-in-game.pl" "$(root "$b")/game" "${players[@]}" || fail "the stand-in game failed"
  done
  sync -f "$mnt"
}

# Every TOP-IBBS.DAT is a whole list: eleven 74-byte records, place 1 filled.
check_lists_whole() {
  local b list
  for b in "${boards[@]}"; do
    list=$(root "$b")/game/TOP-IBBS.DAT
    [[ -f $list ]] || continue
    perl -e '
      my $file = shift; open(my $h, "<:raw", $file) or die "cannot read $file\n";
      local $/; my $bytes = <$h> // "";
      length($bytes) == 814 or die "$file is torn: " . length($bytes) . " bytes\n";
      substr($bytes, 35, 35) =~ /[^ \0]/ or die "$file is torn: place 1 is blank\n";' "$list" ||
      fail "the list of $(addr "$b") is not whole"
  done
}

check_nothing_refused() {
  local b bad
  for b in "${boards[@]}"; do
    bad=$(root "$b")/inbound/BAD
    [[ ! -d $bad || -z $(ls -A "$bad") ]] || fail "$(addr "$b") refused packets into $bad: $(ls "$bad" | tr '\n' ' ')"
  done
}

# True when every board's TOP-IBBS.DAT equals the ranking computed from the local lists.
league_agrees() {
  local b args=()
  for b in "${boards[@]}"; do args+=("${names[$b]}=$(root "$b")/game/QUORBA.IBT"); done
  "$repo/scripts/league-ranking.pl" "$work/expected" "$work/high-score" "${args[@]}" ||
    fail "cannot compute the ranking"
  for b in "${boards[@]}"; do cmp -s "$work/expected" "$(root "$b")/game/TOP-IBBS.DAT" || return 1; done
}

# Prints the places where a board's list differs from the computed ranking.
show_difference() {
  perl -e '
    my ($who, $want, $got) = @ARGV;
    my @lists = map { open(my $h, "<:raw", $_) or die "cannot read $_\n"; local $/; <$h> // "" } $want, $got;
    for my $k (0 .. 10) {
      my ($w, $g) = map { length($_) >= 74 * ($k + 1) ? substr($_, 74 * $k, 74) : "" } @lists;
      next if $w eq $g;
      my $show = sub { my $r = shift; return "(none)" unless length $r;
        join(" ", map { s/ +$//r } substr($r, 10, 25), substr($r, 35, 35)) . " " . unpack("l<", substr($r, 70, 4)) };
      printf STDERR "  %s place %d: the ranking has %s, the board has %s\n", $who, $k + 1, $show->($w), $show->($g);
    }' "$1" "$work/expected" "$2"
}

# Quiet cycles until the league agrees; at most three.
converge() {
  local c
  for ((c = 1; c <= 3; c++)); do
    cycle
    check_nothing_refused
    if league_agrees; then
      return 0
    fi
  done
  local differ=() b
  for b in "${boards[@]}"; do
    cmp -s "$work/expected" "$(root "$b")/game/TOP-IBBS.DAT" && continue
    differ+=("$(addr "$b")")
    show_difference "$(addr "$b")" "$(root "$b")/game/TOP-IBBS.DAT"
  done
  fail "three quiet cycles after the cut, the list of ${differ[*]} still differs from the ranking of the boards' local lists (a score was lost)"
}

say "A league of three boards on ext4 on a loop device (mounted $options), seed $seed"
image=$work/league-0.img
truncate -s 32M "$image"
mkfs.ext4 -q -F -E lazy_itable_init=0,lazy_journal_init=0 "$image" || missing "mkfs.ext4 failed"
attach_and_mount "$image"
for b in "${boards[@]}"; do mkdir -p "$(root "$b")"/{game,ibbs,data,netmail,inbound,log}; done
for b in "${boards[@]}"; do printf '%s\r\n%s\r\n' "$(addr "$b")" "${names[$b]}"; done \
  >"$(root "$coordinator")/ibbs/QRB-NODE.LST"
for b in "${boards[@]}"; do
  r=$(root "$b")
  board_setup_keys "$r" "$(addr "$b")" "$(addr "$coordinator")" "${names[$b]}" $((b == coordinator)) |
    (cd "$r/ibbs" && TERM=dumb timeout 30 "$program" -SETUP >"$logs/setup-$b.out" 2>&1) ||
    fail "qrb-ibbs -SETUP on $(addr "$b") failed; see $logs/setup-$b.out"
done
play all
start=$(date +%s%N)
cycle
took_ms=$((($(date +%s%N) - start) / 1000000))
league_agrees || fail "the first cycle, without a cut, did not give every board the ranking"
say "  the first cycle, uncut: ${took_ms} ms"

# ---- the cuts -----------------------------------------------------------------------
declare -A cut_in
began=$SECONDS
made=0
for ((n = 1; n <= cuts; n++)); do
  ((SECONDS - began < seconds)) || break
  play some
  # A moment within two thirds of the first cycle: that one had news on every board, a
  # later one on about half of them.
  delay_ms=$((RANDOM * 32768 + RANDOM))
  delay_ms=$((delay_ms % (took_ms * 2 / 3 + 1)))
  echo "the start of the cycle" >"$work/step"
  set -m
  cycle >"$logs/cut-$n.out" 2>&1 &
  cycle_pid=$!
  set +m
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill_cycle
  # A cycle that ended on its own before the cut must have done its work.
  ((cycle_status == 0 || cycle_status == 128 + 9)) || fail "the cycle failed before the cut: $(tail -n 3 "$logs/cut-$n.out")"
  # What the device holds now, with nothing flushed; then the running system goes.
  cut=$work/league-$n.img
  cp --sparse=always "$image" "$cut"
  step=$(cat "$work/step")
  step=${step:-the moment between two steps}
  where="cut $n at ${delay_ms} ms, during $step"
  cut_in[$step]=$((${cut_in[$step]:-0} + 1))
  umount "$mnt"
  detach "$device"
  rm -f "$image"
  image=$cut
  status=0
  e2fsck -fy "$image" >"$logs/fsck-$n.out" 2>&1 || status=$?
  ((status < 4)) || fail "e2fsck could not repair the file system (status $status; see $logs/fsck-$n.out)"
  attach_and_mount "$image"
  check_lists_whole
  for b in "${boards[@]}"; do carry "$b"; done
  converge
  made=$((made + 1))
  say "  $where: nothing lost, the league converged"
  where=
done
((made > 0)) || fail "no cut was made"
say "$made cuts in $((SECONDS - began)) s, by the step they fell in:"
for step in "${!cut_in[@]}"; do say "  ${cut_in[$step]}  $step"; done
say "Every cut lost nothing: every message had its packet, every list was whole, the league converged."
