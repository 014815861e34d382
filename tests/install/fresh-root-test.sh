#!/usr/bin/env bash
# The sysop's way on a fresh Debian 12, under real systemd and real cron.
#
# A root made by mmdebstrap from this host's package sources is booted twice with
# systemd-nspawn (systemd as PID 1):
#   1. with the host's network: the README's two fresh-machine commands run in a clean
#      copy of the source tree, with nothing installed beforehand; then the package is
#      built there, and the packages docs/first-board.md installs are downloaded.
#   2. with a network of its own (loopback only): the package is installed and the
#      shell blocks of docs/first-board.md run in order, only its settings filled in, for
#      a co-ordinator (systemd timers), a node on systemd timers and a node on cron, on
#      short schedules. Then nothing but the timers and cron drive the league through
#      two cycles (the sample scores, then new scores from one node's game); every
#      board must show the ranking scripts/league-ranking.pl computes, have its
#      bulletins, and nothing may reach the journal or cron's mail. Last, the inbound
#      folder of both nodes is renamed, and the failure must reach the journal and the
#      mail with its checkpoint code.
# Every process runs inside the container; the container is stopped by its PID and its
# root deleted at the end, also on failure or interruption.
#
# Usage (root): tests/install/fresh-root-test.sh [--keep] [--guide-only]
#   --keep              keep the root folder (its path is printed)
#   --guide-only        leave out the README's two commands (while working on the guide)
#   QRB_FRESH_CPUS=0-5  limit the container to these CPUs (default: all)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
keep=0 readme=1
for arg in "$@"; do
  case $arg in
    --keep) keep=1 ;;
    --guide-only) readme=0 ;;
    *) echo "usage: $0 [--keep] [--guide-only]" >&2; exit 2 ;;
  esac
done
say() { printf '%s\n' "$*"; }
die() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }
((EUID == 0)) || die "the fresh-root test needs root (mmdebstrap, systemd-nspawn)"
# shellcheck source=../../scripts/need-packages.sh
. "$repo/scripts/need-packages.sh"
need_packages mmdebstrap systemd-container perl git
for tool in mmdebstrap systemd-nspawn nsenter perl git; do
  command -v "$tool" >/dev/null || die "$tool is not installed"
done

started=$SECONDS
phase_started=$SECONDS
phase() {
  say "  ($((SECONDS - phase_started)) s)"
  phase_started=$SECONDS
  say "== $*"
}

work=$(mktemp -d /var/tmp/qrb-fresh-root.XXXXXX)
root=$work/root
nspawn_pid=
leader=

# The container's PID 1 is the child of systemd-nspawn.
container_stop() {
  [[ -n $nspawn_pid ]] || return 0
  if kill -0 "$nspawn_pid" 2>/dev/null; then
    [[ -n $leader ]] && kill -RTMIN+4 "$leader" 2>/dev/null   # systemd: power off
    local i
    for ((i = 0; i < 60; i++)); do kill -0 "$nspawn_pid" 2>/dev/null || break; sleep 0.5; done
    kill -0 "$nspawn_pid" 2>/dev/null && kill -KILL "$nspawn_pid" 2>/dev/null
  fi
  wait "$nspawn_pid" 2>/dev/null || true
  nspawn_pid= leader=
  cgroups_remove
}
# systemd-nspawn with no host systemd to make it a scope keeps the container below the
# cgroup it was started from, in subgroups of fixed names (payload, supervisor). Two
# containers started from the same cgroup would share them, and each one's systemd would
# remove and fail to kill the other's unit cgroups (units then fail with 219/CGROUP). So
# every container starts from a cgroup of its own, made here and removed when it stops.
cgroups=()
cgroups_make() {
  local d dirs=() own2 own1
  own2=$(sed -n 's/^0:://p' /proc/self/cgroup)
  own1=$(sed -n 's/^[0-9]*:name=systemd://p' /proc/self/cgroup)
  if [[ $(stat -fc %T /sys/fs/cgroup) == cgroup2fs ]]; then
    dirs=("/sys/fs/cgroup${own2%/}")
  else
    [[ -d /sys/fs/cgroup/systemd && -n $own1 ]] && dirs+=("/sys/fs/cgroup/systemd${own1%/}")
    [[ $(stat -fc %T /sys/fs/cgroup/unified 2>/dev/null) == cgroup2fs ]] && dirs+=("/sys/fs/cgroup/unified${own2%/}")
  fi
  ((${#dirs[@]})) || die "no cgroup hierarchy found for the container"
  for d in "${dirs[@]}"; do
    d=$d/qrb-fresh-root.$$
    mkdir "$d" || die "cannot make the container's cgroup $d"
    cgroups+=("$d")
  done
}
# Moves the calling (sub)shell into the container's cgroups.
cgroups_enter() {
  local d
  for d in "${cgroups[@]}"; do echo "$BASHPID" >"$d/cgroup.procs" || return 1; done
}
cgroups_remove() {
  local d i left=0
  for d in "${cgroups[@]}"; do
    # The last processes leave a moment after they have been reaped.
    for ((i = 0; i < 20; i++)); do
      find "$d" -depth -type d -exec rmdir {} + 2>/dev/null
      [[ -d $d ]] || break
      sleep 0.5
    done
    [[ ! -d $d ]] || { echo "FAIL: the container's cgroup $d is left" >&2; left=1; }
  done
  cgroups=()
  return "$left"
}
cleanup() {
  local status=$?
  container_stop || status=1
  if ((keep)); then
    say "kept: $work"
  elif [[ -d $work ]]; then
    # Nothing of the container may stay mounted below the folder before it goes.
    if findmnt -rn -o TARGET | grep -q "^$work/"; then
      echo "FAIL: mounts left below $work; not deleted" >&2
      status=1
    else
      rm -rf --one-file-system "$work"
    fi
  fi
  say "fresh-root test: $((SECONDS - started)) s in all"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Boots the root; extra options for systemd-nspawn in "$@".
container_start() {
  local log=$1
  shift
  local cpus=()
  [[ -n ${QRB_FRESH_CPUS:-} ]] && cpus=(--cpu-affinity="$QRB_FRESH_CPUS")
  cgroups_make
  (cgroups_enter || exit 125; exec systemd-nspawn --register=no --keep-unit -q -D "$root" "${cpus[@]}" "$@" -b) \
    </dev/null >"$log" 2>&1 &
  nspawn_pid=$!
  local i state
  for ((i = 0; i < 120; i++)); do
    kill -0 "$nspawn_pid" 2>/dev/null || { tail -n 20 "$log" >&2; die "the container did not boot"; }
    leader=$(pgrep -P "$nspawn_pid" | head -n 1) || true
    if [[ -n $leader ]]; then
      state=$(in_container 'systemctl is-system-running' 2>/dev/null) || true
      [[ $state == running || $state == degraded ]] && break
    fi
    sleep 0.5
  done
  [[ $state == running || $state == degraded ]] || die "the container's systemd is $state after 60 s"
  [[ $state == running ]] || in_container 'systemctl --failed --no-pager' >&2
}
# Runs a bash command line inside the container as root, in a clean environment.
in_container() {
  nsenter -t "$leader" -a -- env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM=dumb DEBIAN_FRONTEND=noninteractive bash -c "$1"
}

say "== a Debian 12 root from this host's package sources"
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [[ -s $f ]] && sources+=("$f")
done
((${#sources[@]})) || die "no package sources configured in /etc/apt"
mmdebstrap --quiet --variant=minbase --include=systemd,systemd-sysv,dbus bookworm "$root" "${sources[@]}" \
  >"$work/mmdebstrap.log" 2>&1 || { tail -n 20 "$work/mmdebstrap.log" >&2; die "mmdebstrap failed"; }
# A clean copy of the source tree: the files git tracks or would track, as they stand.
mkdir -p "$root/root/qrb-ibbs"
git -C "$repo" ls-files -z --cached --others --exclude-standard |
  (cd "$repo" && perl -0ne 'chomp; print "$_\0" if -e $_ || -l $_' | tar --null -T - -cf -) |
  tar -C "$root/root/qrb-ibbs" -xf -

phase "boot 1 (the host's network): the README's two fresh-machine commands"
container_start "$work/boot1.log"
if ((readme)); then
  in_container 'cd /root/qrb-ibbs && scripts/league-demo.sh' >"$work/league-demo.log" 2>&1 ||
    { tail -n 30 "$work/league-demo.log" >&2; die "scripts/league-demo.sh failed on a fresh root"; }
  say "  scripts/league-demo.sh: passed"
  in_container 'cd /root/qrb-ibbs && scripts/run-tests.sh' >"$work/run-tests.log" 2>&1 ||
    { grep -E 'FAIL|Failed|\*\*\*' "$work/run-tests.log" | tail -n 40 >&2; tail -n 40 "$work/run-tests.log" >&2
      die "scripts/run-tests.sh failed on a fresh root"; }
  say "  scripts/run-tests.sh: $(grep -E 'tests passed' "$work/run-tests.log" | tail -n 1)"
else
  say "  left out (--guide-only)"
fi
in_container 'cd /root/qrb-ibbs && deb=$(scripts/package.sh) && cp "$deb" /root/' >"$work/package.log" 2>&1 ||
  { tail -n 30 "$work/package.log" >&2; die "scripts/package.sh failed on a fresh root"; }
guide=$repo/docs/first-board.md
# What the guide installs, fetched now, since the second boot has no way out.
downloads=$(perl -ne 'print "$1\n" if /^\s*apt-get install -y (.*)$/' "$guide")
[[ -n $downloads ]] || die "docs/first-board.md installs nothing with apt-get"
while IFS= read -r line; do
  in_container "cd /root && apt-get install -y -q --download-only $line" >>"$work/download.log" 2>&1 ||
    { tail -n 20 "$work/download.log" >&2; die "cannot download what the guide installs: $line"; }
done <<<"$downloads"
container_stop

phase "boot 2 (loopback only): docs/first-board.md for a co-ordinator and two nodes"
# The boards: account, role, scheduler, then the guide's settings for it.
boards=(central nightowl harbour)
declare -A role scheduler settings
role[central]=coordinator scheduler[central]=systemd
role[nightowl]=node scheduler[nightowl]=systemd
role[harbour]=node scheduler[harbour]=cron
settings[central]="BOARD=central
ADDRESS=1:100/1
BBS_NAME='Quorba Central'
SYSOP_NAME='Sysop of Quorba Central'
TIMER_SCHEDULE='*:*:00/20'
PORT=24554
NODES='1:100/2 SECRET2 Night Owl BBS
1:100/3 SECRET3 Harbour Light'"
settings[nightowl]="BOARD=nightowl
ADDRESS=1:100/2
BBS_NAME='Night Owl BBS'
SYSOP_NAME='Sysop of Night Owl BBS'
TIMER_SCHEDULE='*:*:10/20'
UPLINK=1:100/1
UPLINK_HOST=127.0.0.1:24554
PASSWORD=SECRET2"
settings[harbour]="BOARD=harbour
ADDRESS=1:100/3
BBS_NAME='Harbour Light'
SYSOP_NAME='Sysop of Harbour Light'
CRON_SCHEDULE='* * * * *'
UPLINK=1:100/1
UPLINK_HOST=127.0.0.1:24554
PASSWORD=SECRET3"

# The guide's blocks: "```sh TAGS" up to "```", as BLOCK<TAB>TAGS<TAB>text lines.
extract() {
  perl -ne '
    if (/^```sh\b(.*)$/) { $tags = $1; $tags =~ s/^\s+|\s+$//g; $n++; $in = 1; next }
    if ($in && /^```\s*$/) { $in = 0; next }
    print "$n\t$tags\t$_" if $in;' "$guide"
}
# The text of every block whose tags all hold for the board (host: once for the host).
blocks_for() {
  local want=$1
  extract | perl -F'\t' -ane '
    BEGIN { %ok = map { $_ => 1 } split / /, shift @ARGV }
    my ($n, $tags, $text) = (@F[0, 1], join("\t", @F[2 .. $#F]));
    my @t = split / /, $tags;
    print $text if @t && !grep { !$ok{$_} } @t;' "$want"
}
# The placeholders are exactly the variables of the settings block.
documented=$(blocks_for settings | perl -ne 'print "$1\n" if /^([A-Z_]+)=/' | sort -u | tr '\n' ' ')
filled=$(for b in "${boards[@]}"; do printf '%s\n' "${settings[$b]}"; done | perl -ne 'print "$1\n" if /^([A-Z_]+)=/' |
  sort -u | tr '\n' ' ')
[[ -n $documented ]] || die "docs/first-board.md has no settings block"
[[ $filled == "$documented" ]] ||
  die "the test fills '$filled' but the guide's settings are '$documented'"
[[ -z $(extract | cut -f2 | grep -vxE '(host|board|node|coordinator|settings)( (systemd|cron))?' | sort -u) ]] ||
  die "docs/first-board.md has blocks of unknown kinds: $(extract | cut -f2 | sort -u | tr '\n' ',')"

container_start "$work/boot2.log" --private-network
{ echo 'set -euo pipefail'; echo 'cd /root'; blocks_for 'host systemd cron'; } >"$root/root/guide-host.sh"
in_container 'bash /root/guide-host.sh' >"$work/guide-host.log" 2>&1 ||
  { tail -n 30 "$work/guide-host.log" >&2; die "the guide's host blocks failed"; }
for b in "${boards[@]}"; do
  { echo 'set -euo pipefail'; echo 'cd /root'; printf '%s\n' "${settings[$b]}"
    blocks_for "board ${role[$b]} ${scheduler[$b]}"; } >"$root/root/guide-$b.sh"
  in_container "bash /root/guide-$b.sh" >"$work/guide-$b.log" 2>&1 ||
    { tail -n 30 "$work/guide-$b.log" >&2; die "the guide's blocks failed for $b (${role[$b]}, ${scheduler[$b]})"; }
  say "  $b: the guide's blocks for a ${role[$b]} on ${scheduler[$b]} ran"
done

# What the guide wrote for the examples' league is what the examples hold.
for pair in central:coordinator nightowl:node; do
  b=${pair%%:*} r=${pair#*:}
  for f in binkd.cfg crashmail.prefs; do
    diff -u --label "examples/$f.$r" --label "guide's $b/etc/$f" \
      <(grep -vE '^\s*([;#]|$)' "$repo/examples/$f.$r" | sed 's/quorba-central\.example\.net/127.0.0.1/') \
      <(grep -vE '^\s*([;#]|$)' "$root/srv/bbs/$b/etc/$f") ||
      die "examples/$f.$r is not what docs/first-board.md writes"
  done
done

# -- the league, driven by the timers and cron alone ---------------------------------
uid() { stat -c %u "$root/srv/bbs/$1"; }
ibt() { echo "$root/srv/bbs/$1/game/QUORBA.IBT"; }
declare -A bbs=([central]='Quorba Central' [nightowl]='Night Owl BBS' [harbour]='Harbour Light')
high_state=$work/high-score
# The boards in the order of the co-ordinator's league keys (its filing order).
filed_order() {
  local idx=$root/srv/bbs/central/ibbs/QRB-IBBS.IDX
  [[ -f $idx ]] || return 0
  perl -e 'local $/; my $d = <STDIN>; print map { s/ +$//r . "\n" } unpack("(A25)*", $d)' <"$idx"
}
# Waits until every board's TOP-IBBS.DAT is the computed ranking of the boards' lists.
wait_for_league() {
  local label=$1 limit=$2 deadline=$((SECONDS + $2)) expected=$work/expected-$1 order b k args ok
  while ((SECONDS < deadline)); do
    sleep 5
    mapfile -t order < <(filed_order)
    ((${#order[@]} == ${#boards[@]})) || continue
    args=()
    for k in "${order[@]}"; do
      for b in "${boards[@]}"; do [[ ${bbs[$b]^^} == "$k" ]] && args+=("${bbs[$b]}=$(ibt "$b")"); done
    done
    cp "$high_state" "$work/high-try" 2>/dev/null || rm -f "$work/high-try"
    perl "$repo/scripts/league-ranking.pl" "$expected" "$work/high-try" "${args[@]}" ||
      die "cannot compute the ranking"
    ok=1
    for b in "${boards[@]}"; do cmp -s "$expected" "$root/srv/bbs/$b/game/TOP-IBBS.DAT" || ok=0; done
    if ((ok)); then
      mv "$work/high-try" "$high_state"
      say "  $label: every board shows the computed ranking ($((limit - deadline + SECONDS)) s)"
      return 0
    fi
  done
  for b in "${boards[@]}"; do
    cmp -s "$expected" "$root/srv/bbs/$b/game/TOP-IBBS.DAT" || say "  $b differs from the computed ranking" >&2
    tail -n 5 "$root/srv/bbs/$b/log/QRB-IBBS.LOG" >&2 || true
  done
  die "$label: the league did not converge within $limit s"
}
# Nothing but failures may be written: no line in the journal from a board's account, no
# mail, no failed unit.
quiet_league() {
  local b lines
  for b in "${boards[@]}"; do
    lines=$(in_container "journalctl -q -o cat _UID=$(uid "$b")")
    [[ -z $lines ]] || die "the journal holds lines of $b:"$'\n'"$lines"
    [[ ! -s $root/var/mail/$b ]] || die "cron mailed $b:"$'\n'"$(cat "$root/var/mail/$b")"
    [[ -z $(ls -A "$root/srv/bbs/$b/mail/insecure") ]] || die "$b received files outside a protected session"
  done
  lines=$(in_container 'systemctl list-units --failed --plain --no-legend "qrb-ibbs-*"')
  [[ -z $lines ]] || { failed_unit_report "$lines"; die "failed units: $lines"; }
}
# Why each failed unit failed: its status and its whole journal, of every account.
failed_unit_report() {
  local unit
  for unit in $(awk '{ print $1 }' <<<"$1"); do
    [[ $unit =~ ^[A-Za-z0-9@._-]+$ ]] || continue
    say "-- $unit" >&2
    in_container "systemctl status --no-pager --full --lines=0 '$unit'; \
      systemctl show --no-pager -p Result -p ExecMainCode -p ExecMainStatus '$unit'; \
      journalctl -q --no-pager -o short-precise -u '$unit'" >&2 || true
  done
}

phase "cycle 1: the sample scores of the examples on every board"
wait_for_league "cycle 1" 300
quiet_league
phase "cycle 2: new scores from the game of nightowl"
perl "$repo/scripts/stand-in-game.pl" "$root/srv/bbs/nightowl/game" "Nora Quayle=9100" "Olaf Brandvold=3350"
chown "$(uid nightowl):$(uid nightowl)" "$root/srv/bbs/nightowl/game/QUORBA.IBT" "$root/srv/bbs/nightowl/game/QUORBA.PLK"
wait_for_league "cycle 2" 300
quiet_league
# The bulletins follow the list in the same event, a moment later.
for b in "${boards[@]}"; do
  for ((i = 0; i < 30; i++)); do
    grep -qs 'Nora Quayle' "$root/srv/bbs/$b/bulletins/LEAGUE.ASC" && break
    sleep 2
  done
  for f in bulletins/LEAGUE.ANS bulletins/LEAGUE.ASC www/league.html; do
    [[ -s $root/srv/bbs/$b/$f ]] || die "$b has no $f"
  done
  grep -q 'Nora Quayle' "$root/srv/bbs/$b/bulletins/LEAGUE.ASC" || die "the bulletin of $b is not the new ranking"
done
quiet_league
grep -c 'Packet to Node 1:100/2' "$root/srv/bbs/central/log/QRB-IBBS.LOG" | { read -r n; ((n >= 2)); } ||
  die "the co-ordinator sent fewer than two lists to 1:100/2"
for b in nightowl harbour; do
  grep -c 'Inbound File: QRO' "$root/srv/bbs/$b/log/QRB-IBBS.LOG" | { read -r n; ((n >= 2)); } ||
    die "$b took fewer than two league lists"
done
say "  bulletins published; no line in the journal or the mail; no failed unit"

phase "a broken board: the inbound folder of both nodes renamed"
for b in nightowl harbour; do mv "$root/srv/bbs/$b/mail/inbound" "$root/srv/bbs/$b/mail/inbound.renamed"; done
deadline=$((SECONDS + 150))
journal= mail=
while ((SECONDS < deadline)); do
  sleep 5
  journal=$(in_container "journalctl -q -o cat _UID=$(uid nightowl)" | grep -m1 'qrb-ibbs: ERROR:0' || true)
  mail=$(grep -m1 'qrb-ibbs: ERROR:0' "$root/var/mail/harbour" 2>/dev/null || true)
  [[ -n $journal && -n $mail ]] && break
done
[[ -n $journal ]] || die "the missing inbound folder of nightowl reached no journal line with its code"
[[ -n $mail ]] || die "the missing inbound folder of harbour reached no mail with its code"
result=$(in_container 'systemctl show -p Result -p ExecMainStatus qrb-ibbs-in@nightowl.service' | tr '\n' ' ')
[[ $result == *Result=exit-code* ]] || die "qrb-ibbs-in@nightowl.service did not fail: $result"
say "  journal of nightowl: $journal"
say "  mail of harbour:     $mail"
say "  qrb-ibbs-in@nightowl.service: $result"
phase "done"
