#!/usr/bin/env bash
# The sysop's way on a fresh Debian 12, under real systemd and real cron.
#
# A root made by mmdebstrap from this host's package sources is booted twice with
# systemd-nspawn (systemd as PID 1):
#   1. with the host's network: the README's two fresh-machine commands run in a clean
#      copy of the source tree, with nothing installed beforehand, and must leave no
#      service enabled, running or listening that was not before; then the package is
#      built there, and the packages docs/first-board.md installs are downloaded.
#   2. with a network of its own (loopback only): the package is installed and the
#      shell blocks of docs/first-board.md run in order, only its settings filled in, for
#      a co-ordinator (systemd timers), a node on systemd timers and a node on cron, on
#      short schedules. Then nothing but the timers and cron drive the league through
#      two cycles (the sample scores, then new scores that one node's game writes as
#      an account of its own, after the guide's block for it, with umask 022), with
#      the nightly tidy (log rotation, old stored netmail) run once in between; every
#      board must show the ranking scripts/league-ranking.pl computes, have its
#      bulletins, and nothing may reach the journal or the sysop's mail. Last, the
#      mistakes a sysop makes are made one by one (a table of rows below), and each
#      one's message must reach the place a person reads: the journal, the sysop's
#      mailbox (cron's mail and the failed units', forwarded by /etc/aliases), the
#      health report, the terminal.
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
# What the host runs and listens on: enabled and active services and sockets, and the
# sockets that the container's own processes listen on (its network is the host's, whose
# other listeners come and go).
host_state() {
  in_container 'systemctl list-unit-files --state=enabled --type=service,socket --no-legend --plain | awk "{ print \"enabled \" \$1 }"
    systemctl list-units --state=active --type=service,socket --no-legend --plain | awk "{ print \"active \" \$1 }"
    ls -l /proc/[0-9]*/fd 2>/dev/null | sed -n "s/.*socket:\[\([0-9]*\)\]\$/\1/p" | sort -u >/tmp/sockets
    awk "NR == FNR { own[\$1] = 1; next } FNR > 1 && own[\$10] && (\$4 == \"0A\" || FILENAME ~ /udp/ && \$4 == \"07\") {
      print \"listening \" FILENAME \" \" \$2 }" /tmp/sockets /proc/net/tcp /proc/net/tcp6 /proc/net/udp /proc/net/udp6' |
    sort -u
}
if ((readme)); then
  host_state >"$work/host-before"
  in_container 'cd /root/qrb-ibbs && scripts/league-demo.sh' >"$work/league-demo.log" 2>&1 ||
    { tail -n 30 "$work/league-demo.log" >&2; die "scripts/league-demo.sh failed on a fresh root"; }
  say "  scripts/league-demo.sh: passed"
  in_container 'cd /root/qrb-ibbs && scripts/run-tests.sh' >"$work/run-tests.log" 2>&1 ||
    { grep -E 'FAIL|Failed|\*\*\*' "$work/run-tests.log" | tail -n 40 >&2; tail -n 40 "$work/run-tests.log" >&2
      die "scripts/run-tests.sh failed on a fresh root"; }
  say "  scripts/run-tests.sh: $(grep -E 'tests passed' "$work/run-tests.log" | tail -n 1)"
  # The two commands leave the host as they found it (binkd's package enables and starts
  # binkd.service; Chromium's recommended packages bring avahi-daemon).
  host_state >"$work/host-after"
  added=$(comm -13 "$work/host-before" "$work/host-after")
  [[ -z $added ]] || die "the README's commands left the host with more running or listening:"$'\n'"$added"
  say "  the host runs and listens on what it did before"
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
SYSOP_MAIL=sysop
KEEP_NETMAIL_DAYS=30
PORT=24554
NODES='1:100/2 SECRET2 Night Owl BBS
1:100/3 SECRET3 Harbour Light'"
settings[nightowl]="BOARD=nightowl
ADDRESS=1:100/2
BBS_NAME='Night Owl BBS'
SYSOP_NAME='Sysop of Night Owl BBS'
TIMER_SCHEDULE='*:*:10/20'
SYSOP_MAIL=sysop
KEEP_NETMAIL_DAYS=30
UPLINK=1:100/1
UPLINK_HOST=127.0.0.1:24554
PASSWORD=SECRET2
GAME_USER=quorba"
settings[harbour]="BOARD=harbour
ADDRESS=1:100/3
BBS_NAME='Harbour Light'
SYSOP_NAME='Sysop of Harbour Light'
CRON_SCHEDULE='* * * * *'
SYSOP_MAIL=sysop
KEEP_NETMAIL_DAYS=30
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
[[ -z $(extract | cut -f2 | grep -vxE '(host|board|node|coordinator|settings|game)( (systemd|cron))?' | sort -u) ]] ||
  die "docs/first-board.md has blocks of unknown kinds: $(extract | cut -f2 | sort -u | tr '\n' ',')"

container_start "$work/boot2.log" --private-network
# The sysop's own login, to which the guide forwards the boards' mail, and the account
# the BBS runs the game as.
in_container 'useradd --create-home sysop && useradd --system --user-group quorba' ||
  die "cannot make the accounts of the sysop and the game"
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
      <(grep -vE '^\s*([;#]|$)' "$root/srv/bbs/$b/etc/${f/crashmail.prefs/crashmail/crashmail.prefs}") ||
      die "examples/$f.$r is not what docs/first-board.md writes"
  done
done
diff -u --label examples/logrotate.conf --label "guide's nightowl/etc/logrotate.conf" \
  <(grep -vE '^\s*(#|$)' "$repo/examples/logrotate.conf") <(grep -vE '^\s*(#|$)' "$root/srv/bbs/nightowl/etc/logrotate.conf") ||
  die "examples/logrotate.conf is not what docs/first-board.md writes"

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
    [[ ! -s $root/var/mail/$b ]] || die "the mail of $b was not forwarded:"$'\n'"$(cat "$root/var/mail/$b")"
    [[ -z $(ls -A "$root/srv/bbs/$b/mail/insecure") ]] || die "$b received files outside a protected session"
  done
  [[ ! -s $root/var/mail/sysop ]] || die "the sysop was mailed:"$'\n'"$(cat "$root/var/mail/sysop")"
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
phase "the guide's block for the game's account (nightowl), and the nightly tidy, once"
{ echo 'set -euo pipefail'; printf '%s\n' "${settings[nightowl]}"; blocks_for game; } >"$root/root/guide-game.sh"
in_container 'bash /root/guide-game.sh' >"$work/guide-game.log" 2>&1 ||
  { tail -n 30 "$work/guide-game.log" >&2; die "the guide's game block failed"; }
# A week has passed since each log was last rotated, a month since every stored message
# was written: the tidy of each board, as its timer or its crontab starts it, rotates
# every log and deletes the messages that are done with.
declare -A sent_before
for b in "${boards[@]}"; do
  d=$root/srv/bbs/$b
  { echo 'logrotate state -- version 2'
    for f in QRB-IBBS.LOG binkd.log crashmail.log; do printf '"/srv/bbs/%s/log/%s" 2026-1-1-0:0:0\n' "$b" "$f"; done
  } >"$d/log/logrotate.state"
  chown "$(uid "$b"):$(uid "$b")" "$d/log/logrotate.state"
  chmod 0640 "$d/log/logrotate.state"
  sent_before[$b]=$(perl -e 'for (@ARGV) { open(my $h, "<:raw", $_) or next; read($h, my $d, 190) == 190 or next;
    print "$_\n" if unpack("v", substr($d, 186, 2)) & 8 }' "$d"/mail/netmail/*.msg | wc -l)
  ((sent_before[$b] > 0)) || die "$b holds no stored message that is done with, to tidy"
  touch -d '31 days ago' "$d"/mail/netmail/*.msg
done
for b in central nightowl; do
  in_container "systemctl start qrb-ibbs-tidy@$b.service" || { failed_unit_report "qrb-ibbs-tidy@$b.service"; die "the tidy of $b failed"; }
done
tidy_line=$(in_container 'crontab -u harbour -l' | grep -v '^#' | grep logrotate | sed -E 's/^([^[:space:]]+[[:space:]]+){5}//')
[[ -n $tidy_line ]] || die "the crontab of harbour has no tidy line"
out=$(in_container "runuser -u harbour -- env -i HOME=/srv/bbs/harbour SHELL=/bin/sh PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin \
  KEEP_NETMAIL_DAYS=30 sh -c '$tidy_line'" 2>&1) || die "the tidy line of harbour's crontab failed: $out"
[[ -z $out ]] || die "the tidy line of harbour's crontab is not quiet (cron would mail it): $out"
for b in "${boards[@]}"; do
  d=$root/srv/bbs/$b
  for f in QRB-IBBS.LOG binkd.log crashmail.log; do
    [[ -s $d/log/$f.1 ]] || die "the tidy of $b did not rotate log/$f: $(ls "$d/log")"
  done
  left=$(perl -e 'for (@ARGV) { open(my $h, "<:raw", $_) or next; read($h, my $d, 190) == 190 or next;
    print "$_\n" if unpack("v", substr($d, 186, 2)) & 8 }' "$d"/mail/netmail/*.msg 2>/dev/null | wc -l)
  ((left == 0)) || die "the tidy of $b left $left of ${sent_before[$b]} old messages that were done with"
  say "  $b: logs rotated, ${sent_before[$b]} old stored messages deleted"
done

phase "cycle 2, after the rotation: new scores that nightowl's game writes as its own account, umask 022"
mkdir -p "$root/var/tmp/game"
perl "$repo/scripts/stand-in-game.pl" "$root/var/tmp/game" "Nora Quayle=9100" "Olaf Brandvold=3350"
chmod 0755 "$root/var/tmp/game" && chmod 0644 "$root/var/tmp/game"/*
in_container "runuser -u quorba -- sh -c 'umask 022 && cat /var/tmp/game/QUORBA.IBT >/srv/bbs/nightowl/game/QUORBA.IBT &&
  cat /var/tmp/game/QUORBA.PLK >/srv/bbs/nightowl/game/QUORBA.PLK'" || die "the game's account cannot write the game folder"
rm -rf "$root/var/tmp/game"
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
  # The log the rotation took away was made anew, with its banner.
  head -n 1 "$root/srv/bbs/$b/log/QRB-IBBS.LOG" | grep -q '^ << QRB_IBBS v.* Log Created on ' ||
    die "the new QRB-IBBS.LOG of $b does not begin with its banner"
done
quiet_league
cat "$root/srv/bbs/central/log/QRB-IBBS.LOG.1" "$root/srv/bbs/central/log/QRB-IBBS.LOG" | grep -c 'Packet to Node 1:100/2' |
  { read -r n; ((n >= 2)); } || die "the co-ordinator sent fewer than two lists to 1:100/2"
for b in nightowl harbour; do
  cat "$root/srv/bbs/$b/log/QRB-IBBS.LOG.1" "$root/srv/bbs/$b/log/QRB-IBBS.LOG" | grep -c 'Inbound File: QRO' |
    { read -r n; ((n >= 2)); } || die "$b took fewer than two league lists"
done
[[ -s $root/srv/bbs/central/log/binkd.log ]] || die "the co-ordinator's binkd wrote no new log after the rotation"
say "  bulletins published; new logs begun; no line in the journal or the mail; no failed unit"

# -- the mistakes a sysop makes, and where each one's message appears -----------------
# The sysop's mailbox from a mark on (its size before the mistake).
mail_mark() { stat -c %s "$root/var/mail/sysop" 2>/dev/null || echo 0; }
mail_since() { tail -c +$(($1 + 1)) "$root/var/mail/sysop" 2>/dev/null || true; }
journal_since() { in_container "journalctl -q -o cat _UID=$(uid "$1") --since @$2" || true; }
# expect ROW LIMIT WHERE PATTERN [WHERE PATTERN...]: waits until each WHERE (mail:MARK,
# or journal:BOARD:SECONDS) holds a line matching its extended regular expression.
expect() {
  local row=$1 limit=$2 deadline=$((SECONDS + $2)) where pattern i found all
  shift 2
  local -a pairs=("$@")
  while :; do
    all=1
    for ((i = 0; i < ${#pairs[@]}; i += 2)); do
      where=${pairs[i]} pattern=${pairs[i + 1]}
      case $where in
        mail:*) found=$(mail_since "${where#mail:}" | grep -m1 -E -- "$pattern") || true ;;
        journal:*) where=${where#journal:}; found=$(journal_since "${where%%:*}" "${where#*:}" | grep -m1 -E -- "$pattern") || true ;;
      esac
      [[ -n $found ]] || { all=0; break; }
    done
    ((all)) && break
    ((SECONDS < deadline)) || die "row '$row': no line matching '$pattern' in ${pairs[i]} within $limit s"
    sleep 3
  done
  for ((i = 0; i < ${#pairs[@]}; i += 2)); do
    where=${pairs[i]} pattern=${pairs[i + 1]}
    case $where in
      mail:*) found=$(mail_since "${where#mail:}" | grep -m1 -E -- "$pattern") ;;
      journal:*) where=${where#journal:}; found=$(journal_since "${where%%:*}" "${where#*:}" | grep -m1 -E -- "$pattern") ;;
    esac
    say "  $row: ${pairs[i]%%:*}: $found"
  done
}
cfg_of() { echo "$root/srv/bbs/$1/ibbs/QRB-IBBS.CFG"; }
new_scores() {
  perl "$repo/scripts/stand-in-game.pl" "$root/srv/bbs/$1/game" "$2"
  chown "$(uid "$1"):$(uid "$1")" "$root/srv/bbs/$1/game/QUORBA.IBT" "$root/srv/bbs/$1/game/QUORBA.PLK"
}
setup_keys() { printf "$2" | in_container "cd /srv/bbs/$1/ibbs && runuser -u $1 -- qrb-ibbs -SETUP >/dev/null"; }
for b in nightowl harbour; do cp -p "$(cfg_of "$b")" "$work/$b.cfg"; done
in_container 'crontab -u harbour -l' >"$work/harbour.crontab"

phase "mistakes: QRB-IBBS.CFG's address text edited by hand (nightowl); a mistyped command word in a crontab line (harbour)"
t=$(date +%s) m=$(mail_mark)
perl -e 'open(my $h, "+<:raw", shift) or die; print $h "1:100/9"' "$(cfg_of nightowl)"
new_scores nightowl "Pia Edit=1200"
in_container 'crontab -u harbour -l | sed "s/qrb-ibbs -IBBSOUT/qrb-ibbs -IBBSOTU/" | crontab -u harbour -'
expect "address text edited" 120 "journal:nightowl:$t" 'qrb-ibbs: ERROR:0' "mail:$m" 'qrb-ibbs-[a-z]+@nightowl.service failed'
expect "mistyped command word" 150 "mail:$m" '^qrb-ibbs: .*-IBBSOTU'
cp -p "$work/nightowl.cfg" "$(cfg_of nightowl)"
in_container 'crontab -u harbour -' <"$work/harbour.crontab"

phase "mistakes: NUL bytes of QRB-IBBS.CFG turned into blanks (nightowl); a route-to crashmail cannot route (harbour)"
t=$(date +%s) m=$(mail_mark)
perl -e 'open(my $h, "+<:raw", $ARGV[0]) or die; local $/; my $d = <$h>; $d =~ tr/\0/ /; seek($h, 0, 0); print $h $d' "$(cfg_of nightowl)"
setup_keys harbour 'C\nB\n1:101/1\nQ\nQ\n'
new_scores harbour "Quinn Lost=1300"
expect "NUL bytes turned into blanks" 120 "journal:nightowl:$t" 'qrb-ibbs: ERROR:0'
expect "a message crashmail cannot route" 150 "mail:$m" 'message lost'
cp -p "$work/nightowl.cfg" "$(cfg_of nightowl)"
cp -p "$work/harbour.cfg" "$(cfg_of harbour)"

phase "mistakes: QRB-IBBS.CFG cut short (nightowl); route-to 1:1xx/1 typed in -SETUP (harbour); root runs -IBBSOUT by hand; the health report"
t=$(date +%s) m=$(mail_mark)
truncate -s 300 "$(cfg_of nightowl)"
expect "configuration cut short" 120 "journal:nightowl:$t" 'qrb-ibbs: ERROR:0.*300' "mail:$m" 'qrb-ibbs: ERROR:0.*300'
cp -p "$work/nightowl.cfg" "$(cfg_of nightowl)"
# The guide's setup block of a node, the route-to mistyped: refused where it is typed.
{ echo 'set -uo pipefail'; printf '%s\n' "${settings[harbour]}" | sed 's/^UPLINK=.*/UPLINK=1:1xx\/1/'
  # The block that shows the setup's refusals, then the node's setup block.
  extract | perl -F'\t' -ane '$blk{$F[0]} .= join("\t", @F[2 .. $#F]) if $F[1] =~ /^(board|node)$/;
    END { for (sort { $a <=> $b } keys %blk) { print $blk{$_} if $blk{$_} =~ /setup_refusals\(\)|qrb-ibbs -SETUP/ } }'
} >"$root/root/setup-typo.sh"
out=$(in_container 'bash /root/setup-typo.sh' 2>&1) || true
route=$(perl -e 'open(my $h, "<:raw", shift) or die; read($h, my $d, 70); print unpack("A35", substr($d, 35))' "$(cfg_of harbour)")
[[ $route == 1:100/1 ]] || die "row 'route-to 1:1xx/1': -SETUP saved the route-to '$route'"
grep -q 'Invalid route-to address' <<<"$out" || die "row 'route-to 1:1xx/1': the guide's block said nothing of the refused address: $out"
say "  route-to 1:1xx/1: the terminal: $(grep -m1 'Invalid route-to address' <<<"$out")"
# Root in a board's folder: refused before a file is written, with the account to run as.
new_scores nightowl "Rita Root=1400"
status=0
out=$(in_container 'cd /srv/bbs/nightowl/ibbs && qrb-ibbs -IBBSOUT 2>&1 >/dev/null') || status=$?
((status == 1)) && grep -q nightowl <<<"$out" || die "row 'root runs -IBBSOUT': exit $status, said: $out"
owned=$(find "$root/srv/bbs/nightowl" -user 0 -newer "$work/nightowl.cfg" 2>/dev/null)
[[ -z $owned ]] || die "row 'root runs -IBBSOUT': root-owned files in the board: $owned"
say "  root runs -IBBSOUT: $out"
# A forged packet of node 2 refused on the co-ordinator: the morning's report says so.
perl -e 'my $r = ""; $r .= pack("A10A25A35l<", "SPINS00001", "Forged BBS", "Mallory", 99999) for 1 .. 2; print $r' \
  >"$root/srv/bbs/central/mail/inbound/QRI00002.900"
chown "$(uid central):$(uid central)" "$root/srv/bbs/central/mail/inbound/QRI00002.900"
for ((i = 0; i < 40; i++)); do
  grep -qs 'Refused Inbound File: QRI00002.900' "$root/srv/bbs/central/log/QRB-IBBS.LOG" && break
  sleep 2
done
in_container 'systemctl start qrb-ibbs-health@central.service' >/dev/null 2>&1 || true
expect "health report" 60 "mail:$m" 'Night Owl BBS of 1:100/2: .*refused'

phase "mistakes: the inbound folder of both nodes missing, then made in two spellings"
t=$(date +%s) m=$(mail_mark)
for b in nightowl harbour; do mv "$root/srv/bbs/$b/mail/inbound" "$root/srv/bbs/$b/mail/inbound.renamed"; done
expect "inbound folder missing" 150 "journal:nightowl:$t" 'qrb-ibbs: ERROR:0.*/srv/bbs/nightowl/mail/inbound' \
  "mail:$m" 'qrb-ibbs: ERROR:0.*/srv/bbs/harbour/mail/inbound'
result=$(in_container 'systemctl show -p Result -p ExecMainStatus qrb-ibbs-in@nightowl.service' | tr '\n' ' ')
[[ $result == *Result=exit-code* ]] || die "qrb-ibbs-in@nightowl.service did not fail: $result"
t=$(date +%s) m=$(mail_mark)
for b in nightowl harbour; do
  install -d -o "$(uid "$b")" -g "$(uid "$b")" -m 0700 "$root/srv/bbs/$b/mail/INBOUND" "$root/srv/bbs/$b/mail/inbound"
done
expect "inbound folder in two spellings" 150 \
  "journal:nightowl:$t" 'qrb-ibbs: ERROR:0.*(mail/INBOUND.*mail/inbound|mail/inbound.*mail/INBOUND)' \
  "mail:$m" 'qrb-ibbs: ERROR:0.*/srv/bbs/harbour/mail/(INBOUND.*mail/inbound|inbound.*mail/INBOUND)'
phase "done"
