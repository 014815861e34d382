#!/usr/bin/env bash
# A league across separate hosts: every board in a network namespace of its own, with
# one address on a private bridge (10.250.0.0/16) that a namespace of this script
# holds, its own binkd listening on that address, its own crashmail and its own board
# folder configured through qrb-ibbs -SETUP. Board 1:100/1 is the co-ordinator; every
# other board routes to it, with a session password on every link.
#
# Usage (root): scripts/league-net.sh [--boards N] [--cycles C] [--loss PCT] [--chaos]
#                 [--hubs H] [--toss-once] [--poll-seconds T] [--parallel J]
#                 [--seed S] [--keep DIR] [--clean-bound B] [--build BUILD_DIR]
#                 [--signed [--forge]]
#   --boards N     boards in the league, the co-ordinator included (2 to 250, default 12)
#   --hubs H       a routed league: H regional hubs, each a league member in a net of
#                  its own (1:101 to 1:10H) that carries its members' netmail to and
#                  from the co-ordinator; one share of the nodes calls the co-ordinator
#                  directly (default 0: a star)
#   --toss-once    hubs toss only in the script's phases, not after every session (shows
#                  the netmail lost to packet names binkd already has)
#   --poll-seconds T  a poll's time limit (default 15)
#   --parallel J   at most J boards work at once (default 12 per core)
#   --cycles C     cycles with new scores and faults (default 4)
#   --loss PCT     drop PCT % of the packets arriving on every board (nftables numgen)
#   --chaos        cut a few boards off for a whole cycle, kill binkd with SIGKILL in
#                  the middle of sessions, kill qrb-ibbs with SIGKILL at random moments
#                  of its runs (each followed by the next scheduled run)
#   --kill-percent P  with --chaos, the share of qrb-ibbs runs and binkd polls killed
#                  (default 20)
#   --rate CPS     binkd sends files at CPS bytes a second (default 400, a slow line, so
#                  that a session is killed in the middle of a file; 0: unlimited)
#   --seed S       repeat the random choices of an earlier run (the seed is printed)
#   --keep DIR     set the boards up in DIR (new or empty) and keep them
#   --clean-bound B  at most B clean cycles to converge (default 6)
#   --build        the build folder (default build/; configured and built when needed)
#   --signed       a signed league: every board makes its key pair (qrb-keys new), the
#                  co-ordinator trusts every member's key and every member the
#                  co-ordinator's, and every board takes signed packets only
#   --forge        with --signed and --hubs: in every cycle with faults the first hub
#                  forges a packet of one of its members (its last packet's name, a
#                  score raised) and a league list for each of its members, each with a
#                  signature file that names the board it claims; every forgery must be
#                  refused and logged, and every board still converge
#
# A cycle: some boards get new scores from the stand-in game; every node runs -IBBSOUT,
# crashmail SCAN and a binkd poll of the co-ordinator; the co-ordinator tosses, runs
# -IBBSIN and -IBBSOUT and scans; the nodes poll again, toss and run -IBBSIN. Nodes run
# in parallel. After the last cycle with faults, clean cycles (no new scores, no
# faults) run until every board's TOP-IBBS.DAT equals the ranking computed here from
# all the boards' last local lists, or the bound is reached. Exit status 0 only when
# the league converged and every board passed its checks: every stored message whole
# and, while unsent, with its packet; nothing in an inbound folder but its BAD folder;
# every file in BAD logged as refused or stale; no run failing in the clean cycles.
#
# Everything the script starts is stopped by its PID, and every namespace it made is
# deleted by name, at the end, on failure and on SIGINT/SIGTERM.
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=mailers/mailers.sh
. "$repo/scripts/mailers/mailers.sh"
. "$repo/scripts/board-setup.sh"

usage() {
  echo "usage: $0 [--boards N] [--hubs H] [--cycles C] [--loss PCT] [--chaos] [--kill-percent P] [--rate CPS] [--toss-once] [--poll-seconds T] [--parallel J] [--seed S] [--keep DIR] [--clean-bound B] [--build BUILD_DIR] [--signed [--forge]]" >&2
  exit 2
}
hubs=0 toss_once=0 poll_seconds=15 parallel=$((12 * $(nproc))) signed=0 forge=0
boards_wanted=12 cycles=4 loss=0 chaos=0 kill_percent=20 rate=400 seed= keep= clean_bound=6 build=$repo/build
while (($#)); do
  case $1 in
    --boards) (($# >= 2)) || usage; boards_wanted=$2; shift ;;
    --cycles) (($# >= 2)) || usage; cycles=$2; shift ;;
    --hubs) (($# >= 2)) || usage; hubs=$2; shift ;;
    --toss-once) toss_once=1 ;;
    --signed) signed=1 ;;
    --forge) forge=1 ;;
    --poll-seconds) (($# >= 2)) || usage; poll_seconds=$2; shift ;;
    --parallel) (($# >= 2)) || usage; parallel=$2; shift ;;
    --loss) (($# >= 2)) || usage; loss=$2; shift ;;
    --chaos) chaos=1 ;;
    --kill-percent) (($# >= 2)) || usage; kill_percent=$2; shift ;;
    --rate) (($# >= 2)) || usage; rate=$2; shift ;;
    --seed) (($# >= 2)) || usage; seed=$2; shift ;;
    --keep) (($# >= 2)) || usage; keep=$2; shift ;;
    --clean-bound) (($# >= 2)) || usage; clean_bound=$2; shift ;;
    --build) (($# >= 2)) || usage; build=$(realpath -m "$2"); shift ;;
    *) usage ;;
  esac
  shift
done
number() { [[ $1 =~ ^[0-9]{1,6}$ ]]; }
number "$boards_wanted" && ((boards_wanted >= 2 && boards_wanted <= 250)) || usage
number "$cycles" && ((cycles >= 1)) || usage
number "$loss" && ((loss <= 50)) || usage
number "$clean_bound" && ((clean_bound >= 1)) || usage
number "$kill_percent" && ((kill_percent <= 100)) || usage
number "$rate" || usage
# Every region holds its hub and at least one member.
number "$hubs" && ((boards_wanted - 1 >= 2 * (hubs + 1) || hubs == 0)) && ((hubs <= 99)) || usage
number "$poll_seconds" && ((poll_seconds >= 5)) || usage
number "$parallel" && ((parallel >= 1)) || usage
((!forge || (signed && hubs >= 1))) || usage
[[ -z $seed ]] && seed=$(( $(od -An -N2 -tu2 /dev/urandom) ))
number "$seed" || usage
RANDOM=$seed

say() { printf '%s\n' "$*"; }
fail() {
  printf 'league-net: %s\n' "$*" >&2
  exit 1
}
[[ $(id -u) == 0 ]] || fail "run as root: the boards live in network namespaces"

# ---- tools and build --------------------------------------------------------------
need=()
command -v ip >/dev/null 2>&1 || need+=(iproute2)
command -v nft >/dev/null 2>&1 || need+=(nftables)
command -v perl >/dev/null 2>&1 || need+=(perl)
if ((${#need[@]})); then
  say "Installing ${need[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}" >/dev/null || fail "could not install ${need[*]}"
fi
mailers_need_tools || fail "crashmail and binkd are needed"
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" >/dev/null || fail "cmake configure failed"
fi
say "Building qrb-ibbs and qrb-bulletin in $build (when out of date)"
build_out=$(cmake --build "$build" -j"$(($(nproc) < 8 ? $(nproc) : 8))" --target qrb-ibbs qrb-bulletin qrb-keys 2>&1) ||
  { printf '%s\n' "$build_out" | tail -n 30 >&2; fail "the build failed"; }
program=$build/qrb-ibbs
[[ -x $program ]] || fail "no $program after the build"
[[ -x $build/qrb-bulletin ]] || fail "no $build/qrb-bulletin after the build"
((!signed)) || [[ -x $build/qrb-keys ]] || fail "no $build/qrb-keys after the build"

# ---- the work folder ----------------------------------------------------------------
temporary=0
if [[ -n $keep ]]; then
  mkdir -p "$keep" || fail "cannot create $keep"
  [[ -z $(ls -A "$keep") ]] || fail "$keep is not empty; give a new or empty folder"
  dir=$(cd "$keep" && pwd -P)
else
  dir=$(mktemp -d /tmp/qrb-net.XXXXXX) || fail "cannot make a work folder"
  temporary=1
fi
[[ $dir =~ ^[A-Za-z0-9/._+-]+$ ]] ||
  fail "$dir holds characters the mailers' configurations cannot carry; use letters, digits and / . _ + -"
# A stored message names its attached packet ($dir/b250/data/QRI00250.001) in at most 71 characters.
((${#dir} + 23 <= 71)) || fail "$dir is too long a path for the packets' names in netmail (at most 48 characters)"

# ---- clean-up: by PID and by the names this run made ----------------------------------
tag=qln$$
hubns=${tag}h
made_ns=()
jobs_running=()

# Prints every descendant of the processes given, by their parent links in /proc.
descendants() {
  perl -e '
    my %kids;
    for my $stat (glob "/proc/[0-9]*/stat") {
      open(my $h, "<", $stat) or next;
      my $s = <$h> // next;
      $s =~ /^(\d+) \(.*\) \S+ (\d+)/s or next;
      push @{ $kids{$2} }, $1;
    }
    my @queue = @ARGV;
    while (@queue) {
      my $p = shift @queue;
      for my $k (@{ $kids{$p} || [] }) { print "$k\n"; push @queue, $k }
    }' "$@"
}

# Kills process $1 and every process it started, with SIGKILL, and waits (at most two
# seconds) until they are gone, so that what they leave behind can be judged.
kill_tree() {
  local pids p waited=0
  mapfile -t pids < <(descendants "$1")
  pids+=("$1")
  kill -KILL "${pids[@]}" 2>/dev/null
  for p in "${pids[@]}"; do
    while mailers_alive "$p" && ((waited++ < 20)); do sleep 0.1; done
  done
  return 0
}

finish() {
  local status=$?
  trap - EXIT INT TERM
  local p pids
  # Whatever this script still runs (parallel jobs, the daemons and their sessions).
  mapfile -t pids < <(descendants $$)
  for p in "${pids[@]}"; do
    [[ $p == "$BASHPID" ]] && continue
    kill -KILL "$p" 2>/dev/null
  done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  MAILERS_PIDS=()
  for p in "${made_ns[@]}"; do ip netns del "$p" 2>/dev/null; done
  if ((status == 0 && temporary)); then
    rm -rf "$dir"
  elif ((status != 0)); then
    echo "league-net: the boards stay in $dir (program output in b*/log, mailers in b*/mailer)" >&2
  fi
  exit "$status"
}
trap finish EXIT
trap "exit 130" INT
trap "exit 143" TERM

# ---- the boards ---------------------------------------------------------------------
# In a routed league node b is in region (b - 2) mod (H + 1): region 0 calls the
# co-ordinator directly (net 100), region r its hub, board r + 2, in net 100 + r. Node
# numbers are unique across the nets: a packet's name carries only the node number.
net=100
coordinator=1
nodes=()
for ((b = 2; b <= boards_wanted; b++)); do nodes+=("$b"); done
boards=("$coordinator" "${nodes[@]}")
region_of() { if ((hubs && $1 != coordinator)); then echo $((($1 - 2) % (hubs + 1))); else echo 0; fi; }
net_of() { echo $((net + $(region_of "$1"))); }
is_hub() { local r; r=$(region_of "$1"); ((r > 0 && $1 == r + 2)); }
# The board a node calls: its hub, or the co-ordinator for a hub or a direct board.
uplink() {
  local r; r=$(region_of "$1")
  if ((r == 0)) || is_hub "$1"; then echo "$coordinator"; else echo $((r + 2)); fi
}
hub_list=() members=() top=()
for b in "${nodes[@]}"; do
  if is_hub "$b"; then hub_list+=("$b"); fi
  if (($(uplink "$b") == coordinator)); then top+=("$b"); else members+=("$b"); fi
done
members_of() { local m; for m in "${members[@]}"; do (($(uplink "$m") == $1)) && echo "$m"; done; }
# A hub's session with the co-ordinator carries its whole region's traffic (at the
# default rate about 4 seconds of the line per member and cycle, and more after a cut):
# its poll limit grows by 10 seconds per member.
declare -A poll_limit
for b in "${nodes[@]}"; do poll_limit[$b]=$poll_seconds; done
for b in "${hub_list[@]}"; do poll_limit[$b]=$((poll_seconds + 10 * $(members_of "$b" | wc -l))); done
root() { echo "$dir/b$1"; }
addr() { echo "1:$(net_of "$1")/$1"; }
ns() { echo "${tag}b$1"; }
ipof() { echo "10.250.$(($1 / 200)).$(($1 % 200 + 10))"; }
name_of() { if (($1 == coordinator)); then echo "Quorba Central"; else echo "Board $1 BBS"; fi; }
first=(Ann Bo Cy Dee Eli Fay Gus Hal Ida Jo Kit Lou Mara Ned Otto Pia Rex Sol Tess Uma)
last=(Vance Holm Quill Roth Stone Amari Dietz Cobb Ortega Brandt Lind Carver Marlowe)
players_of() { echo $((2 + $1 % 3)); }
player_name() { local i=$(($1 * 4 + $2)); echo "${first[i % 20]} ${last[i / 20 % 13]}"; }

# The keys a sysop types into qrb-ibbs -SETUP for a board.
setup_keys() {
  local board=$1
  board_setup_keys "$(root "$board")" "$(addr "$board")" "$(addr "$coordinator")" "$(name_of "$board")" \
    $((board == coordinator))
}

say "Seed $seed (repeat the choices of this run with --seed $seed)"
say "Setting up a league of ${#boards[@]} boards in $dir"
for b in "${boards[@]}"; do mkdir -p "$(root "$b")"/{game,ibbs,data,netmail,inbound,log}; done
for b in "${boards[@]}"; do printf '%s\r\n%s\r\n' "$(addr "$b")" "$(name_of "$b")"; done \
  >"$(root "$coordinator")/ibbs/QRB-NODE.LST"
for b in "${boards[@]}"; do
  r=$(root "$b")
  (cd "$r/ibbs" && setup_keys "$b" | TERM=dumb timeout 30 "$program" -SETUP >"$r/log/setup.out" 2>&1) ||
    fail "qrb-ibbs -SETUP on $(addr "$b") failed; see $r/log/setup.out"
  [[ $(mailers_cfg_text "$r/ibbs" own) == "$(addr "$b")" && $(mailers_cfg_text "$r/ibbs" bbs) == "$(name_of "$b")" ]] ||
    fail "QRB-IBBS.CFG of $(addr "$b") does not hold what was typed into the setup"
  printf ' ' >"$r/ibbs/.key"
  # The packet serial of a board that has sent for years: its names wrap from 999 to 001
  # within the run (the co-ordinator's within its first ranking).
  perl -e 'print pack("s<", 994)' >"$r/ibbs/PACKET.CTL" || fail "cannot write the packet serial of $(addr "$b")"
done
[[ $(stat -c %s "$(root "$coordinator")/ibbs/QRB-NODE.DAT" 2>/dev/null) == $((41 * ${#boards[@]})) ]] ||
  fail "the setup's node-list compiler did not write ${#boards[@]} records into QRB-NODE.DAT"

# A signed league: every board's pair, the keys exchanged as sysops mail them (each
# member trusts the co-ordinator, the co-ordinator every member), signed packets only.
if ((signed)); then
  for b in "${boards[@]}"; do
    (cd "$(root "$b")/ibbs" && "$build/qrb-keys" new >/dev/null && "$build/qrb-keys" policy signed >/dev/null) ||
      fail "qrb-keys on $(addr "$b") failed"
  done
  coordinator_key=$(cd "$(root "$coordinator")/ibbs" && "$build/qrb-keys" show) || fail "qrb-keys show on the co-ordinator"
  for b in "${boards[@]}"; do
    ((b == coordinator)) && continue
    (cd "$(root "$b")/ibbs" && "$build/qrb-keys" trust "$coordinator_key" >/dev/null) ||
      fail "$(addr "$b") cannot trust the co-ordinator's key"
    line=$(cd "$(root "$b")/ibbs" && "$build/qrb-keys" show) || fail "qrb-keys show on $(addr "$b")"
    (cd "$(root "$coordinator")/ibbs" && "$build/qrb-keys" trust "$line" >/dev/null) ||
      fail "the co-ordinator cannot trust the key of $(addr "$b")"
  done
  say "  signed: every board has its key pair, the keys are exchanged, every policy is \"signed\""
fi

# ---- the network --------------------------------------------------------------------
ip netns add "$hubns" || fail "cannot make the namespace $hubns"
made_ns+=("$hubns")
ip -n "$hubns" link add br0 type bridge && ip -n "$hubns" link set br0 up || fail "cannot make the bridge"
for b in "${boards[@]}"; do
  n=$(ns "$b")
  ip netns add "$n" || fail "cannot make the namespace $n"
  made_ns+=("$n")
  ip -n "$hubns" link add "v$b" type veth peer name eth0 netns "$n" &&
    ip -n "$hubns" link set "v$b" master br0 up &&
    ip -n "$n" addr add "$(ipof "$b")/16" dev eth0 &&
    ip -n "$n" link set eth0 up && ip -n "$n" link set lo up ||
    fail "cannot connect $n to the bridge"
done

# Packet loss and partitions: a table of this script in every board's namespace.
nft_board() { ip netns exec "$(ns "$1")" nft "${@:2}"; }
set_loss() {
  local b pct=$1
  for b in "${boards[@]}"; do
    nft_board "$b" delete table inet qrbloss 2>/dev/null
    ((pct > 0)) || continue
    nft_board "$b" -f - <<EOF || fail "cannot set the packet loss on $(addr "$b")"
table inet qrbloss {
  chain input { type filter hook input priority 0; policy accept; iifname "eth0" numgen random mod 100 < $pct drop; }
}
EOF
  done
}
set_cut() {
  local b=$1 on=$2
  nft_board "$b" delete table inet qrbcut 2>/dev/null
  ((on)) || return 0
  nft_board "$b" -f - <<EOF || fail "cannot cut $(addr "$b") off"
table inet qrbcut {
  chain input { type filter hook input priority -10; policy accept; iifname "eth0" drop; }
}
EOF
}

# ---- the mailers --------------------------------------------------------------------
binkp=24554
declare -A password
for b in "${nodes[@]}"; do password[$b]=$(od -An -N4 -tx4 /dev/urandom | tr -d ' \n'); done
# A hub takes the files of every link into an inbound box of that link (binkd's ibox
# field) and, after each session, moves them into its inbound and tosses
# (examples/hub-toss: why, and in what order).
hub_boxes() {
  local mailer=$1 inbound=$2
  mkdir -p "$mailer/boxes" || return 1
  perl -i -pe 's{^(node (\d+):(\d+)/(\d+)\@fidonet -md \S+ \S+)$}{$1 - - '"$mailer"'/boxes/$2-$3-$4}' "$mailer/binkd.cfg" || return 1
  grep -o "$mailer/boxes/[0-9-]*" "$mailer/binkd.cfg" | xargs mkdir -p || return 1
  printf '#!/bin/sh\nexec %s %s %s "$1" %s TOSS\n' "$repo/examples/hub-toss" "$mailer/boxes" "$inbound" \
    "$mailer/crashmail-run" >"$mailer/hub-toss" && chmod 755 "$mailer/hub-toss"
}

# A routed league: the co-ordinator's crashmail routes each region's netmail through
# its hub; a member's routes everything through its hub (its route-to address stays the
# co-ordinator); NODIRECTATTACH keeps an attach on that route (crashmail would queue it
# direct to the addressee, whom no session of this board ever reaches); a hub tosses
# after every session that brought netmail, so that a packet name binkd already has
# is never answered "already have" while the first packet waits untossed. The
# co-ordinator's binkd takes a session from every board at once.
for b in "${boards[@]}"; do
  peers=() cm_extra=() bk_extra=()
  if ((b == coordinator)); then
    for n in "${top[@]}"; do peers+=("$(addr "$n"),$(ipof "$n"):$binkp,${password[$n]}"); done
    for h in "${hub_list[@]}"; do cm_extra+=("ROUTE \"1:$(net_of "$h")/*\" \"$(addr "$h")\" $(addr "$b")"); done
    bk_extra+=("maxservers $((${#boards[@]} + 10))")
  else
    u=$(uplink "$b")
    [[ $(mailers_cfg_text "$(root "$b")/ibbs" route) == "$(addr "$coordinator")" ]] ||
      fail "the route-to address of $(addr "$b") is not the co-ordinator's"
    peers+=("$(addr "$u"),$(ipof "$u"):$binkp,${password[$b]}")
    if is_hub "$b"; then
      for m in $(members_of "$b"); do peers+=("$(addr "$m"),$(ipof "$m"):$binkp,${password[$m]}"); done
      ((toss_once)) || bk_extra+=("exec \"$(root "$b")/mailer/hub-toss *A0\" *")
    fi
    ((u == coordinator)) || cm_extra+=("ROUTE \"*:*/*\" \"$(addr "$u")\" $(addr "$b")")
  fi
  ((hubs)) && cm_extra+=("NODIRECTATTACH")
  MAILERS_LISTEN=$(ipof "$b")
  mailers_configure_board "$(root "$b")/mailer" "$(root "$b")/ibbs" "$binkp" "${peers[@]}" ||
    fail "cannot configure the mailers of $(addr "$b")"
  ((${#cm_extra[@]})) && printf '%s\n' "${cm_extra[@]}" >>"$(root "$b")/mailer/crashmail.prefs"
  ((${#bk_extra[@]})) && printf '%s\n' "${bk_extra[@]}" >>"$(root "$b")/mailer/binkd.cfg"
  if is_hub "$b" && ((!toss_once)); then
    hub_boxes "$(root "$b")/mailer" "$(mailers_resolve_folder "$(root "$b")/ibbs" "$(mailers_cfg_text "$(root "$b")/ibbs" inbound)")" ||
      fail "cannot set up the inbound boxes of hub $(addr "$b")"
  fi
  ((rate == 0)) || echo "limit-rate $rate *" >>"$(root "$b")/mailer/binkd.cfg"
done
declare -A server
start_server() {
  MAILERS_RUN=(ip netns exec "$(ns "$1")")
  mailers_clear_stale_busy "$(root "$1")/mailer"
  mailers_start "$(root "$1")/mailer" || fail "binkd of $(addr "$1") does not start"
  server[$1]=${MAILERS_PIDS[-1]}
  MAILERS_RUN=()
}
for b in "${boards[@]}"; do start_server "$b"; done
say "  every board configured by qrb-ibbs -SETUP, in a namespace of its own, its binkd on $(ipof "$coordinator") to $(ipof "${boards[-1]}") port $binkp"

# ---- the work of one board ------------------------------------------------------------
events=$dir/events.log
: >"$events"
event() { printf '%s %s %s\n' "$cycle" "$1" "$2" >>"$events"; }

# Runs qrb-ibbs WORD on board B; with a delay in tenths of a millisecond, the run is
# killed with SIGKILL that long after its start if it still runs, and the next scheduled
# run follows.
run_board() {
  local b=$1 word=$2 delay=$3 r pid status out
  r=$(root "$b")
  out=$r/log/run$word.out
  (cd "$r/ibbs" && TERM=dumb exec timeout -s KILL 60 "$program" "$word" <.key >"$out" 2>&1) &
  pid=$!
  if [[ -n $delay ]]; then
    sleep "$(printf '%d.%04d' $((delay / 10000)) $((delay % 10000)))"
    if mailers_alive "$pid"; then
      kill_tree "$pid"
      wait "$pid" 2>/dev/null
      event killed "$b $word"
      run_board "$b" "$word" ""
      return
    fi
  fi
  wait "$pid"
  status=$?
  if ((status != 0)) || grep -q 'ERROR:[0-9]' "$out"; then
    event failed "$b $word $(grep -ao 'ERROR:[0-9]*' "$out" | head -1) status $status"
    cp "$out" "$r/log/failed-c$cycle$word.out"
  fi
}

# One binkd session of board B with the board it calls (the co-ordinator or its hub),
# given the poll limit (15 seconds, as a mailer event of a scheduler is); with a delay
# in milliseconds, binkd is killed with SIGKILL that long after its start and the
# board calls again.
poll() {
  local b=$1 delay=$2 r pid waited=0 started=$SECONDS up
  r=$(root "$b")
  up=$(addr "$(uplink "$b")")
  mailers_clear_stale_busy "$r/mailer"
  # The flags binkd skips a node for, as the poll starts: a poll that calls no one while
  # mail waits (seen once in a while after a poll killed in a cut) names them.
  local flags
  flags=$(cd "$r/mailer/outbound" 2>/dev/null && for f in *.[bc]sy *.hld *.try; do
    [[ -e $f ]] && printf '%s:%s ' "$f" "$(head -c 20 "$f" | tr -dc '0-9 ')"; done)
  ip netns exec "$(ns "$b")" "$(mailers_binkd)" -p -P "$up" "$r/mailer/binkd.cfg" \
    </dev/null >"$r/mailer/poll.out" 2>&1 &
  pid=$!
  if [[ -n $delay ]]; then
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    if mailers_alive "$pid"; then
      kill_tree "$pid"
      wait "$pid" 2>/dev/null
      cat "$r/mailer/poll.out" >>"$r/mailer/binkd.out"
      event binkd-killed "$b poll"
      poll "$b" ""
      return
    fi
  fi
  # The poll limit, and, while no session is up, at most T seconds without a line of
  # binkd's (a call to a host that is cut off: the uplink, or a member a hub has mail
  # for, whom its poll calls too). While a session is up binkd writes nothing as a file
  # comes in (a hub's netmail packet after a cut takes a minute at 400 bytes a second),
  # and it ends a session that stalls itself (its timeout 30s).
  local size=0 last=0 idle=0 open=0
  while mailers_alive "$pid" && ((waited++ < ${poll_limit[$b]} * 10)); do
    sleep 0.1
    ((waited % 10)) && continue
    size=$(stat -c %s "$r/mailer/poll.out" 2>/dev/null || echo 0)
    if ((size != last)); then
      last=$size idle=0
      open=$(($(grep -c 'protected session' "$r/mailer/poll.out") - $(grep -c 'done (' "$r/mailer/poll.out")))
    elif ((open <= 0 && (idle += 10) >= poll_seconds * 10)); then
      break
    fi
  done
  mailers_alive "$pid" && kill_tree "$pid"
  wait "$pid" 2>/dev/null
  cat "$r/mailer/poll.out" >>"$r/mailer/binkd.out"
  if ! grep -q "done (to $up@fidonet, OK" "$r/mailer/poll.out"; then
    event poll-failed "$b $((SECONDS - started)) s"
    if ! grep -q 'call to' "$r/mailer/poll.out" && [[ -n $(ls "$r/mailer/outbound" 2>/dev/null) ]]; then
      event poll-skipped "$b flags ${flags:-none}; outbound $(ls "$r/mailer/outbound" | tr '\n' ' ')"
    fi
  fi
}

# Queues again, in the mailer's outbound to the co-ordinator, the oldest packet board B
# sent whose bytes differ from its newest: a stale copy, as a mailer that resends an old
# file after a newer one (or an outbound restored from a backup) delivers it.
replay_old_packet() {
  local b=$1 r old new
  r=$(root "$b")
  new=$(ls -t "$r/mailer/kept" 2>/dev/null | head -1)
  [[ -n $new ]] || return 0
  for old in $(ls -tr "$r/mailer/kept"); do
    cmp -s "$r/mailer/kept/$old" "$r/mailer/kept/$new" && continue
    mkdir -p "$r/mailer/replay" && cp -p "$r/mailer/kept/$old" "$r/mailer/replay/$old" &&
      echo "^$r/mailer/replay/$old" >>"$r/mailer/outbound/$(printf '%04x%04x' "$(net_of "$coordinator")" "$coordinator").dlo" &&
      event replayed "$b $old"
    return 0
  done
}

node_send() {
  local b=$1 run_delay=$2 poll_delay=$3 r
  r=$(root "$b")
  run_board "$b" -IBBSOUT "$run_delay"
  mailers_scan "$r/mailer" 2>/dev/null || event failed "$b crashmail-scan"
  # Every packet sent is kept (with its time) for replay_old_packet.
  mkdir -p "$r/mailer/kept" && find "$r/data" -maxdepth 1 -name 'QRI*' -exec cp -p -n {} "$r/mailer/kept/" \;
  mailers_clean_data "$r/ibbs" 0 2>/dev/null || event failed "$b clean-data"
  ((b == replay_board)) && replay_old_packet "$b"
  poll "$b" "$poll_delay"
}
node_receive() {
  local b=$1 run_delay=$2 poll_delay=$3 r
  r=$(root "$b")
  poll "$b" "$poll_delay"
  board_toss "$b" 2>/dev/null || event failed "$b crashmail-toss"
  run_board "$b" -IBBSIN "$run_delay"
}
coordinator_work() {
  local in_delay=$1 out_delay=$2 r
  r=$(root "$coordinator")
  mailers_toss "$r/mailer" 2>/dev/null || event failed "$coordinator crashmail-toss"
  run_board "$coordinator" -IBBSIN "$in_delay"
  run_board "$coordinator" -IBBSOUT "$out_delay"
  mailers_scan "$r/mailer" 2>/dev/null || event failed "$coordinator crashmail-scan"
  mailers_clean_data "$r/ibbs" 0 2>/dev/null || event failed "$coordinator clean-data"
}

# ---- random choices, all drawn here so that a seed repeats them -------------------------
# (Only in this shell: a subshell draws from a generator seeded afresh.)
chance() { ((RANDOM % 100 < $1)); }
# Sets run_kill to a kill delay for a qrb-ibbs run in tenths of a millisecond, or to
# nothing. A run takes a few milliseconds (the co-ordinator's outbound longer, one
# message per node), so most kills land inside it.
draw_run_kill() {
  run_kill=
  if ((faulty && chaos)) && chance "$kill_percent"; then run_kill=$((RANDOM % (100 + 5 * ${#nodes[@]}))); fi
}
# A hub's crashmail killed in P % of its tosses (drawn in the job's subshell, from the
# seed of the cycle and the board: a subshell's RANDOM starts afresh).
draw_toss_kill_for() {
  toss_kill=
  ((faulty && chaos)) || return 0
  RANDOM=$((seed + cycle * 1000 + $1))
  chance "$kill_percent" && toss_kill=$((1 + RANDOM % 60))
  return 0
}
# Sets poll_kill to a kill delay for a binkd poll (ms), or to nothing.
draw_poll_kill() { poll_kill=; if ((faulty && chaos)) && chance "$kill_percent"; then poll_kill=$((50 + RANDOM % 3000)); fi; }

# Runs JOB for every board given, in parallel (at most --parallel at once, so that a
# busy CPU does not make polls miss their limit), the binkd of board SERVER perhaps
# killed in between (with its sessions) and started again.
parallel_nodes() {
  local job=$1 target=$2 b pid kill_at=-1 started base
  shift 2
  jobs_running=()
  # The binkd servers are jobs of this shell too.
  base=$(jobs -rp | wc -l)
  ((faulty && chaos)) && chance 50 && kill_at=$((100 + RANDOM % 3000))
  started=${EPOCHREALTIME/./}
  for b in "$@"; do
    draw_run_kill
    draw_poll_kill
    while (($(jobs -rp | wc -l) >= base + parallel)); do wait -n; done
    "$job" "$b" "$run_kill" "$poll_kill" 2>>"$(root "$b")/log/jobs.err" &
    jobs_running+=($!)
    if ((kill_at >= 0 && (${EPOCHREALTIME/./} - started) / 1000 >= kill_at)); then
      kill_server "$target"; kill_at=-1
    fi
  done
  if ((kill_at >= 0)); then
    kill_at=$((kill_at - (${EPOCHREALTIME/./} - started) / 1000))
    ((kill_at > 0)) && sleep "$(printf '%d.%03d' $((kill_at / 1000)) $((kill_at % 1000)))"
    kill_server "$target"
  fi
  # (A job that wait -n reaped already is no child any more: bash says so, harmlessly.)
  for pid in "${jobs_running[@]}"; do wait "$pid" 2>/dev/null; done
  jobs_running=()
}
kill_server() {
  { kill_tree "${server[$1]}"; wait "${server[$1]}"; } 2>/dev/null
  event binkd-killed "$1 server"
  start_server "$1"
}

# Kills with SIGKILL the first crashmail that the binkd of hub H starts after a session
# (its toss of what a member sent), watching for at most 5 seconds.
kill_hub_crashmail() {
  local h=$1 tries=0 p
  while ((tries++ < 250)); do
    for p in $(descendants "${server[$h]}"); do
      if [[ $(cat "/proc/$p/comm" 2>/dev/null) == crashmail ]]; then
        kill -KILL "$p" 2>/dev/null && event crashmail-killed "$h session-toss"
        return 0
      fi
    done
    sleep 0.02
  done
  return 0
}

# A board's scheduled toss; a hub's first moves on what every link's box holds (binkd
# runs nothing after a session it was killed in).
board_toss() {
  local m
  m=$(root "$1")/mailer
  if is_hub "$1" && ((!toss_once)); then
    "$m/hub-toss" all </dev/null >>"$m/crashmail.out" 2>&1 && mailers_name_copies "$m"
  else
    mailers_toss "$m"
  fi
}

# A hub's toss in the script's phase (binkd tossed after each session already, unless
# --toss-once); with a delay in tenths of a millisecond crashmail is killed with
# SIGKILL that long after its start, in the middle of a toss, and the next toss follows.
hub_toss() {
  local b=$1 delay=$2 pid
  if [[ -n $delay ]]; then
    board_toss "$b" 2>/dev/null &
    pid=$!
    sleep "$(printf '%d.%04d' $((delay / 10000)) $((delay % 10000)))"
    if mailers_alive "$pid"; then
      kill_tree "$pid"
      wait "$pid" 2>/dev/null
      event crashmail-killed "$b toss"
    else
      wait "$pid" || event failed "$b crashmail-toss"
    fi
  fi
  board_toss "$b" 2>/dev/null || event failed "$b crashmail-toss"
}
# The forging hub: a packet of its first member under the name of that member's last
# packet, one score raised, and a league list for each of its members (serial 000, which
# no co-ordinator writes), each with a signature file that names the board it claims and
# a signature no key made; every file attached by a netmail of its own, in the hub's
# netmail folder before its scan.
forge_hub_mail() {
  local h=$1 r m last name file
  r=$(root "$h")
  forge_file() {  # FILE SIGNER DEST: the file's signature file and the two messages
    local file=$1 signer=$2 dest=$3 base sig n=9000 f
    base=${file##*/}
    sig=${file%/*}/QS${base:2}
    perl -e 'my ($z, $n, $f) = $ARGV[0] =~ m{^(\d+):(\d+)/(\d+)$}; open(my $r, "<:raw", "/dev/urandom") or die;
      read($r, my $s, 64) == 64 or die; print pack("a8 s<4 a64", "QRBSIG\r\n", 1, $z, $n, $f, $s)' "$signer" >"$sig" || return 1
    for f in "$file" "$sig"; do
      while [[ -e $r/netmail/$n.msg ]]; do ((n++)); done
      "$repo/tests/interop/write-stored-message.pl" "$r/netmail/$n.msg" "$f" "$dest" "$(addr "$h")" || return 1
    done
    event forged-packet "$h $base"
  }
  # The member's newest packet of an earlier cycle: one of this cycle may still be on its
  # way, and two files of one name in one session would make binkd drop one.
  m=$(members_of "$h" | head -1)
  last=$(find "$(root "$m")/mailer/kept" -type f ! -newer "$dir/cycle-start" -printf '%T@ %f\n' 2>/dev/null |
    sort -rn | head -1 | cut -d' ' -f2)
  if [[ -n $last ]]; then
    file=$r/data/${last^^}
    # Record 1's score (bytes 70 to 73) raised to the top of the league.
    perl -e 'local $/; my $b = <STDIN>; substr($b, 70, 4) = pack("l<", 2000000000); print $b' \
      <"$(root "$m")/mailer/kept/$last" >"$file" && forge_file "$file" "$(addr "$m")" "$(addr "$coordinator")" ||
      event failed "$h forge"
  fi
  for m in $(members_of "$h"); do
    file=$r/data/QRO$(printf '%05d' "$m").000
    perl -e 'print pack("A10 A25 A35 l<", "LX", "Quorba Central", "Mallory Forger", 2000000000)' >"$file" &&
      forge_file "$file" "$(addr "$coordinator")" "$(addr "$m")" || event failed "$h forge"
  done
}

# A hub or a direct board: a hub first tosses what its members sent.
top_send() {
  local b=$1
  if is_hub "$b"; then
    draw_toss_kill_for "$b"
    hub_toss "$b" "$toss_kill"
    ((forge && faulty && b == hub_list[0])) && forge_hub_mail "$b"
  fi
  node_send "$@"
}

# ---- scores ---------------------------------------------------------------------------
# Every player's score only grows, and no two scores of the league are equal, so the
# ranking of the boards' last lists is the one list every board must show at the end.
declare -A score
play() {
  local b=$1 k list=()
  for ((k = 0; k < $(players_of "$b"); k++)); do
    if [[ -z ${score[$b.$k]:-} ]] || chance 70; then
      score[$b.$k]=$((${score[$b.$k]:-0} + (1 + RANDOM % 3000) * 1024))
    fi
    list+=("$(player_name "$b" "$k")=$((score[$b.$k] - score[$b.$k] % 1024 + b * 4 + k))")
  done
  "$repo/scripts/stand-in-game.pl" "$(root "$b")/game" "${list[@]}" || fail "the stand-in game failed on $(addr "$b")"
}

expected=$dir/expected-TOP-IBBS.DAT
compute_expected() {
  local b args=()
  for b in "${boards[@]}"; do
    [[ -s $(root "$b")/game/QUORBA.IBT ]] && args+=("$(name_of "$b")=$(root "$b")/game/QUORBA.IBT")
  done
  rm -f "$dir/expected-high-score"
  "$repo/scripts/league-ranking.pl" "$expected" "$dir/expected-high-score" "${args[@]}" ||
    fail "cannot compute the ranking"
}
agreeing() {
  local b count=0
  for b in "${boards[@]}"; do cmp -s "$expected" "$(root "$b")/game/TOP-IBBS.DAT" && ((count++)); done
  echo "$count"
}

# ---- counting ------------------------------------------------------------------------
# Lines of a kind added to the boards' logs since the last mark.
declare -A mark
mark_logs() {
  local b f
  for b in "${boards[@]}"; do
    for f in "$(root "$b")/log/QRB-IBBS.LOG" "$(root "$b")/mailer/binkd.log"; do
      mark[$f]=$(stat -c %s "$f" 2>/dev/null || echo 0)
    done
  done
}
new_lines() {
  local which=$1 pattern=$2 b f total=0 n
  for b in "${boards[@]}"; do
    if [[ $which == log ]]; then f=$(root "$b")/log/QRB-IBBS.LOG; else f=$(root "$b")/mailer/binkd.log; fi
    [[ -f $f ]] || continue
    n=$(tail -c +$((${mark[$f]:-0} + 1)) "$f" | grep -aEc "$pattern")
    total=$((total + n))
  done
  echo "$total"
}
# Sets resent to the packet files received again by a board that had received the
# same name before (called in this shell, which keeps the names received).
declare -A received
count_resent() {
  local b f name
  resent=0
  for b in "${boards[@]}"; do
    f=$(root "$b")/mailer/binkd.log
    [[ -f $f ]] || continue
    while read -r name; do
      name=${name^^}
      if [[ -n ${received[$b.$name]:-} ]]; then ((resent++)); fi
      received[$b.$name]=1
    done < <(tail -c +$((${mark[$f]:-0} + 1)) "$f" | grep -aoiE 'rcvd: QR[IO][0-9]{5}\.[0-9A-Z]{3}' | cut -c7-)
  done
}
# Files binkd of any board holds partly received.
partial_files() { find "$dir"/b*/mailer/partial -type f 2>/dev/null | wc -l; }
events_of() { awk -v c="$1" -v e="$2" '$1 == c && $2 == e' "$events" | wc -l; }

rows=()
region_cut=0 region_cut_left=0
header=$(printf '%5s  %-9s  %6s  %5s  %7s  %6s  %7s  %6s  %5s  %7s  %6s  %6s  %6s  %6s  %8s  %5s' \
  cycle kind scores sent carried resent partial replay stale refused killed binkd toss failed agreeing secs)

run_cycle() {
  local started=$SECONDS played=0 cut=() b kind
  replay_board=0
  touch "$dir/cycle-start"
  mark_logs
  if ((faulty)); then
    for b in "${boards[@]}"; do
      if ((cycle == 1)) || chance 35; then play "$b"; ((played++)); fi
    done
    if ((chaos)); then
      for b in "${nodes[@]}"; do
        ((${#cut[@]} < (${#nodes[@]} + 9) / 10)) && chance 15 && cut+=("$b")
      done
      ((${#cut[@]})) || cut+=("${nodes[RANDOM % ${#nodes[@]}]}")
      # A whole region cut off, its hub unreachable, for two cycles (one when no
      # faulty cycle follows).
      if ((hubs)); then
        if ((region_cut_left <= 0)) && chance 60; then
          region_cut=${hub_list[RANDOM % hubs]} region_cut_left=2
        fi
        if ((region_cut_left > 0)); then
          cut+=("$region_cut"); ((region_cut_left--))
          event region-cut "$region_cut"
        fi
      fi
      for b in "${cut[@]}"; do set_cut "$b" 1; event cut "$b"; done
      # A stale copy from a board that calls the co-ordinator and sent lists of different
      # bytes before.
      local candidates=()
      for b in "${top[@]}"; do
        (($(find "$(root "$b")/mailer/kept" -type f 2>/dev/null | xargs -r md5sum | cut -d' ' -f1 | sort -u | wc -l) >= 2)) &&
          candidates+=("$b")
      done
      ((${#candidates[@]})) && replay_board=${candidates[RANDOM % ${#candidates[@]}]}
    fi
    kind=faulty
  else
    kind=clean
  fi

  if ((hubs)); then
    # Members send to their hubs (a hub's binkd perhaps killed), the hubs and the direct
    # boards to the co-ordinator.
    local killer=
    if ((faulty && chaos && !toss_once)) && chance 50; then
      kill_hub_crashmail "${hub_list[RANDOM % hubs]}" &
      killer=$!
    fi
    parallel_nodes node_send "${hub_list[RANDOM % hubs]}" "${members[@]}"
    [[ -n $killer ]] && wait "$killer"
    parallel_nodes top_send "$coordinator" "${top[@]}"
  else
    parallel_nodes node_send "$coordinator" "${nodes[@]}"
  fi
  draw_run_kill
  local in_kill=$run_kill
  draw_run_kill
  coordinator_work "$in_kill" "$run_kill" 2>>"$(root "$coordinator")/log/jobs.err"
  parallel_nodes node_receive "$coordinator" "${top[@]}"
  if ((hubs)); then
    parallel_nodes node_receive "${hub_list[RANDOM % hubs]}" "${members[@]}"
  fi
  for b in "${cut[@]}"; do set_cut "$b" 0; done

  compute_expected
  local agree
  agree=$(agreeing)
  count_resent
  rows+=("$(printf '%5s  %-9s  %6s  %5s  %7s  %6s  %7s  %6s  %5s  %7s  %6s  %6s  %6s  %6s  %8s  %5s' \
    "$cycle" "$kind${cut[*]:+ cut${#cut[@]}}$( ((hubs && faulty && region_cut_left >= 0)) && [[ " ${cut[*]} " == *" $region_cut "* ]] && echo "+R")" "$played" \
    "$(new_lines log 'Packet to Node')" "$(new_lines binkd 'rcvd: QR[IO]')" "$resent" "$(partial_files)" \
    "$(events_of "$cycle" replayed)" \
    "$(new_lines log 'Stale Inbound File')" "$(new_lines log 'Refused Inbound File')" \
    "$(events_of "$cycle" killed)" "$(events_of "$cycle" binkd-killed)" "$(events_of "$cycle" crashmail-killed)" "$(events_of "$cycle" failed)" \
    "$agree/${#boards[@]}" $((SECONDS - started)))")
  say "${rows[-1]}"
  ((agree == ${#boards[@]}))
}

# ---- the checks on every board --------------------------------------------------------
check_boards() {
  local b r problems=0 f name
  for b in "${boards[@]}"; do
    r=$(root "$b")
    # Stored messages: a whole header, and an unsent message of this board names a packet that is there.
    if ! perl -e '
        my ($netmail, $own) = @ARGV; my $bad = 0;
        opendir(my $d, $netmail) or die "cannot read $netmail\n";
        for my $m (sort grep { /^\d+\.msg$/i } readdir $d) {
          open(my $h, "<:raw", "$netmail/$m") or next;
          local $/; my $bytes = <$h> // "";
          if (length($bytes) < 190) { print "  $m: shorter than its 190-byte header\n"; $bad++; next }
          my @text = map { substr($bytes, $_->[0], $_->[1]) } [0, 36], [36, 36], [72, 72], [144, 20];
          if (grep { index($_, "\0") < 0 } @text) { print "  $m: a header text without its NUL\n"; $bad++; next }
          my ($orig, $attribute) = (unpack("s<", substr($bytes, 168, 2)), unpack("S<", substr($bytes, 186, 2)));
          next unless $orig == $own && ($attribute & 0x10) && !($attribute & 0x08);
          (my $subject = substr($bytes, 72, 72)) =~ s/\0.*//s;
          unless (-f $subject) { print "  $m: unsent, names $subject, which is not there\n"; $bad++ }
        }
        exit($bad ? 1 : 0);' "$r/netmail" "$b" >"$dir/check.out" 2>&1; then
      say "  $(addr "$b"): stored messages:"; cat "$dir/check.out"; ((problems++))
    fi
    # The mailer delivered what was queued again (binkd deletes such a copy once sent).
    for f in "$r/mailer/replay"/*; do
      [[ -e $f ]] && { say "  $(addr "$b"): the old packet ${f##*/} queued again was never sent"; ((problems++)); }
    done
    # The inbound holds nothing but BAD, and every file in BAD is logged as refused or stale.
    for f in "$r/inbound"/* "$r/inbound"/.[!.]*; do
      [[ -e $f && ${f##*/} != BAD ]] || continue
      say "  $(addr "$b"): left in the inbound: ${f##*/}"; ((problems++))
    done
    for f in "$r/inbound/BAD"/*; do
      [[ -e $f ]] || continue
      # A name already taken in BAD gets .1, .2, ... added.
      name=${f##*/}
      [[ $name =~ ^(.+\.[^.]*)\.[0-9]+$ ]] && name=${BASH_REMATCH[1]}
      grep -aqiE "(Refused|Stale) Inbound File: ${name//./\\.}" "$r/log/QRB-IBBS.LOG" ||
        { say "  $(addr "$b"): $name is in BAD without a log line"; ((problems++)); }
    done
  done
  ((problems == 0))
}

# ---- the health reports of the co-ordinator -------------------------------------------
# Reads the co-ordinator's log in order: a serial reported "Missing In Transit" must not
# have arrived (filed, refused or stale) before the report, and every packet a node
# wrote (mailer/kept, in the order written) that never arrived, between two of its node
# that arrived, must have been reported (of packets written before the first that ever
# arrived the co-ordinator cannot know). Then qrb-bulletin --health must name no board
# that sent as silent.
# Sets health_summary; false on a fault.
check_health() {
  local b r written=()
  for b in "${nodes[@]}"; do
    r=$(root "$b")
    # Oldest first: a node writes one packet a cycle.
    while IFS= read -r f; do written+=("$b $f"); done < <(ls -tr "$r/mailer/kept" 2>/dev/null)
  done
  if ! printf '%s\n' "${written[@]}" | perl -e '
      my ($log, $killed_runs) = @ARGV; my (%written, %arrived, %reported); my ($lines, $bad, $twice) = (0, 0, 0);
      my %order;
      while (<STDIN>) { my ($b, $name) = split; $written{$b}{$1 + 0} = $order{$b}++ if $name =~ /\.(\d{3})$/; }
      open(my $h, "<", $log) or die "cannot read $log\n";
      while (<$h>) {
        if (/(?:Filed|Refused|Stale) Inbound File: QRI(\d{5})\.(\d{3})/i) {
          my ($b, $s) = ($1 + 0, $2 + 0);
          $arrived{$b}{$s} = 1;
        } elsif (/Missing In Transit: .* of \d+:\d+\/(\d+) - packets (\d{3}) to (\d{3}) never arrived/) {
          my ($b, $from, $to) = ($1 + 0, $2 + 0, $3 + 0); $lines++;
          for (my $s = $from; ; $s = $s % 999 + 1) {
            if ($arrived{$b}{$s}) { print "  node $b: packet $s reported missing after it arrived\n"; $bad++ }
            if ($reported{$b}{$s}) {
              $twice++;
              unless ($killed_runs) { print "  node $b: packet $s reported missing twice\n"; $bad++ }
            }
            $reported{$b}{$s} = 1;
            last if $s == $to;
          }
        }
      }
      my $missing = 0;
      for my $b (sort { $a <=> $b } keys %written) {
        # The first and the last packet of the node that arrived, in the order written.
        my @got = sort { $a <=> $b } map { $written{$b}{$_} } grep { exists $written{$b}{$_} } keys %{$arrived{$b}};
        next unless @got;
        for my $s (sort { $a <=> $b } keys %{$written{$b}}) {
          next if $arrived{$b}{$s} || $written{$b}{$s} < $got[0] || $written{$b}{$s} > $got[-1];
          $missing++;
          unless ($reported{$b}{$s}) { print "  node $b: packet $s never arrived and was not reported missing\n"; $bad++ }
        }
      }
      my $count = 0; $count += keys %{$reported{$_}} for keys %reported;
      print "SUMMARY $lines $count $missing $twice\n";
      exit($bad ? 1 : 0);' "$(root "$coordinator")/log/QRB-IBBS.LOG" "$(awk -v c="$coordinator" '$2 == "killed" && $3 == c && $4 == "-IBBSIN"' "$events" | wc -l)" \
      >"$dir/health.out" 2>&1; then
    grep -v '^SUMMARY' "$dir/health.out"
    health_summary="Missing in transit: FAULTS in the reports."
    return 1
  fi
  local lines serials missing twice report silent=0 ok=0
  read -r _ lines serials missing twice < <(grep '^SUMMARY' "$dir/health.out")
  if ! report=$("$build/qrb-bulletin" -C "$(root "$coordinator")/ibbs" --health 2>&1); then
    say "  qrb-bulletin --health failed: $report"
    health_summary="Health report: FAILED."
    return 1
  fi
  for b in "${nodes[@]}"; do
    grep -q "of $(addr "$b"): \(not heard\|never heard\)" <<<"$report" || continue
    # A board whose packets reached the co-ordinator was heard.
    grep -aqiE "(Filed|Refused|Stale) Inbound File: QRI$(printf '%05d' "$b")\." "$(root "$coordinator")/log/QRB-IBBS.LOG" &&
      { say "  $(addr "$b") sent but is reported silent"; ((++silent)); }
  done
  health_summary="Missing in transit: $lines log line(s) reporting $serials packet(s), every one of the $missing packet(s) that never arrived among them; qrb-bulletin --health names $(grep -c . <<<"$report") board(s), none that sent as silent."
  health_counts="missing reported $serials in $lines line(s) of $missing never arrived ($twice again by a run after a killed one), silent $silent"
  ((silent == 0))
}

# ---- the health reports of the nodes --------------------------------------------------
# A node infers no lost lists from its co-ordinator's serials (they count the lists of
# every node from one counter): no node may log "Missing In Transit", and once the clean
# cycles brought every node its list, qrb-bulletin --health on a node may name its
# co-ordinator for stale or refused lists it really had, never as silent or with lists
# missing. Sets node_summary; false on a fault.
check_node_health() {
  local b r report bad=0 named=0
  for b in "${nodes[@]}"; do
    r=$(root "$b")
    if grep -aq "Missing In Transit" "$r/log/QRB-IBBS.LOG" 2>/dev/null; then
      say "  $(addr "$b") logged: $(grep -a -m1 "Missing In Transit" "$r/log/QRB-IBBS.LOG" | tr -d '\r')"
      ((++bad))
    fi
    if ! report=$("$build/qrb-bulletin" -C "$r/ibbs" --health 2>&1); then
      say "  qrb-bulletin --health failed on $(addr "$b"): $report"
      ((++bad))
      continue
    fi
    [[ -n $report ]] && ((named++))
    if grep -qE "missing|not heard|never heard" <<<"$report"; then
      say "  $(addr "$b") reports: $report"
      ((++bad))
    fi
  done
  node_counts="false node reports $bad"
  node_summary="Nodes: no Missing In Transit line in any node's log; qrb-bulletin --health on $named of ${#nodes[@]} node(s) names its co-ordinator for stale or refused lists only, none as silent or missing lists."
  ((bad)) && node_summary="Nodes: FALSE lines in the nodes' logs or health reports."
  ((bad == 0))
}

# ---- what the mailers left --------------------------------------------------------------
# Nothing queued on any board once the clean cycles ran: no netmail packet, no flow
# file and no copy of an attached file waiting in a mailer's outbound. Sets
# queue_summary; false on a fault.
check_queued() {
  local b f left=0
  for b in "${boards[@]}"; do
    while IFS= read -r f; do
      say "  $(addr "$b"): left queued: ${f#"$dir"/}"; ((left++))
    done < <(find "$(root "$b")/mailer/outbound" "$(root "$b")/mailer/packets" -type f \
      ! -name '*.[bc]sy' ! -name '*.try' ! -name '*.hld' ! -size 0 2>/dev/null)
  done
  queue_summary="queued $left"
  ((left == 0))
}

# The hubs: every file a hub received for another board (a member's score packet, a
# member's list from the co-ordinator) was received by that board in the end; nothing
# stays in a hub's inbound or its boxes; every "already have" a hub's binkd answered
# left no file behind: no score file received in that session stayed behind or failed
# to reach its board. Sets hub_summary; false on a fault.
check_hubs() {
  local h bad=0 stranded=0 have=0 have_left=0 forwarded=0 name to f pid log
  for h in "${hub_list[@]}"; do
    log=$(root "$h")/mailer/binkd.log
    # Files of the hub that did not go on: stranded, or never received where they were for.
    local -A lost=()
    while IFS= read -r f; do
      say "  hub $(addr "$h"): stranded: ${f#"$dir"/}"; ((stranded++)); lost[${f##*/}]=1
    done < <(find "$(root "$h")/inbound" "$(root "$h")/mailer/boxes" -path '*/BAD' -prune -o -type f ! -name '.lock' ! -name '.moved' -print 2>/dev/null)
    while read -r name; do
      name=${name^^}
      [[ $name =~ ^QR([IO])([0-9]{5})\. ]] || continue
      if [[ ${BASH_REMATCH[1]} == I ]]; then to=$coordinator; else to=$((10#${BASH_REMATCH[2]})); fi
      ((to == h)) && continue
      ((forwarded++))
      grep -aqi "rcvd: $name" "$(root "$to")/mailer/binkd.log" 2>/dev/null ||
        { say "  hub $(addr "$h"): $name never reached $(addr "$to")"; bad=1; lost[$name]=1; }
    done < <(grep -aoiE 'rcvd: QR[IO][0-9]{5}\.[0-9A-Z]{3}' "$log" 2>/dev/null | cut -c7- | sort -u)
    # An "already have" left a file behind when a score file of that session did not go on.
    while read -r pid name; do
      ((have++))
      for f in $(grep -a "\[$pid\] rcvd: QR" "$log" | grep -aoiE 'QR[IO][0-9]{5}\.[0-9A-Z]{3}'); do
        [[ -n ${lost[${f^^}]:-} ]] || continue
        say "  hub $(addr "$h"): already had $name in the session that brought $f, which did not go on"
        ((have_left++))
        break
      done
    done < <(grep -aoE '\[[0-9]+\] already have [^ ]+' "$log" 2>/dev/null | tr -d '[]' | awk '{ print $1, $4 }')
    unset lost
  done
  hub_summary="hub files forwarded $forwarded, stranded $stranded, already-have $have ($have_left left a file)"
  ((bad == 0 && stranded == 0 && have_left == 0))
}

# ---- the run --------------------------------------------------------------------------
say "  faults: loss $loss % on every board's arriving packets$( ((chaos)) && echo ', cut boards, binkd and qrb-ibbs killed with SIGKILL')"
say ""
say "$header"
total_started=$SECONDS
# Other work on the machine slows the boards down: the run's figures stand beside it.
load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
faulty=1
set_loss "$loss"
for ((cycle = 1; cycle <= cycles; cycle++)); do run_cycle || true; done
faulty=0
set_loss 0
converged=0 clean=0
faulty_seconds=$((SECONDS - total_started))
while ((clean < clean_bound)); do
  ((clean++))
  if run_cycle; then converged=1; break; fi
  ((cycle++))
done
say ""
status=0
if ((converged)); then
  say "Converged after $clean clean cycle(s): all ${#boards[@]} boards show the ranking computed from the boards' last local lists."
else
  say "NOT converged after $clean clean cycles: $(agreeing) of ${#boards[@]} boards show the computed ranking ($expected)."
  for b in "${boards[@]}"; do
    cmp -s "$expected" "$(root "$b")/game/TOP-IBBS.DAT" || say "  differs: $(addr "$b") ($(name_of "$b"))"
  done
  status=1
fi
failed_clean=$(awk -v from=$((cycles + 1)) '$1 >= from && $2 == "failed"' "$events")
if [[ -n $failed_clean ]]; then
  say "Runs failed in the clean cycles (cycle event board run):"
  printf '  %s\n' "$failed_clean"
  status=1
fi
if check_boards; then
  say "Every board: stored messages whole and with their packets; inbound folders hold only BAD, every file there logged."
else
  status=1
fi
health_summary= health_counts="missing-in-transit check failed" node_counts="node check failed"
check_health || status=1
say "$health_summary"
node_summary=
check_node_health || status=1
say "$node_summary"
# The forgeries: each refused where it arrived, for its signature, and logged so.
forge_summary=
if ((forge)); then
  forged_in=$(grep -acE "Refused Inbound File: QRI[0-9]{5}\.[0-9]{3} - signature QSI[0-9]{5}\.[0-9]{3} is not [0-9:/]+'s over this packet" \
    "$(root "$coordinator")/log/QRB-IBBS.LOG")
  forged_lists=0
  for b in "${members[@]}"; do
    ((forged_lists += $(grep -acE "Refused Inbound File: QRO[0-9]{5}\.000 - signature QSO[0-9]{5}\.000 is not 1:[0-9]+/$coordinator's over this packet" \
      "$(root "$b")/log/QRB-IBBS.LOG")))
  done
  forged=$(awk '$2 == "forged-packet"' "$events" | wc -l)
  forge_summary="forged $forged packet(s): $forged_in forged packet(s) refused by the co-ordinator, $forged_lists forged list(s) by the members"
  say "Forgeries: $forge_summary."
  if ((forged == 0 || forged_in == 0 || forged_lists == 0 || forged_in + forged_lists != forged)); then
    say "  FAULT: every forgery must arrive and be refused for its signature"
    status=1
  fi
fi
queue_summary= hub_summary="no hubs"
check_queued || status=1
if ((hubs)); then check_hubs || status=1; fi
say "Mailers: $queue_summary on any board; $hub_summary."
say "Summary: $( ((converged)) && echo "converged after $clean clean cycle(s)" || echo "NOT converged")," \
  "$(agreeing)/${#boards[@]} boards agree; $health_counts; $node_counts; $queue_summary; $hub_summary; status $status"
say "Wall time: $((faulty_seconds / cycles)) s per faulty cycle on average, $((SECONDS - total_started)) s for all cycles" \
  "on $(nproc) core(s); load average $load_at_start at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end."
"$repo/scripts/league-table.pl" "$(root "$coordinator")/game/TOP-IBBS.DAT" >/dev/null 2>&1 || true
exit "$status"
