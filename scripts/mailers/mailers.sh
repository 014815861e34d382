# shellcheck shell=bash
# Shell library (bash, sourced): configures and drives Debian's crashmail tosser and
# binkd mailer for boards of a league: on loopback ports of this machine, or each on
# an address of its own (MAILERS_LISTEN, e.g. in a network namespace).
#
# A board is a folder set as qrb-ibbs sees it: its netmail folder (stored *.msg
# messages), its IBBS data folder (the packets those messages attach) and its inbound
# folder (where received files land). Its mailer keeps everything else in a folder of
# its own (MAILER_DIR):
#   crashmail.prefs, binkd.cfg      the two configurations, written by mailers_write_configs
#   crashmail-run                   runs crashmail SCAN or TOSS under the board's lock
#   outbound/                       BinkleyTerm-style outbound (flow files, .?ut packets)
#   packets/                        crashmail's copies of attached files, deleted by binkd once sent
#   tmp/, bad/                      crashmail's work folder and its area for bad messages
#   partial/                        binkd's files being received (never seen in the inbound)
#   insecure/                       files from callers without the session password
#   *.log, *.out                    the tools' logs and console output
#
# Functions (each prints a plain reason on stderr and returns non-zero on failure):
#   mailers_need_tools                   install crashmail and binkd when missing
#   mailers_free_port VAR                set VAR to a free TCP port of 127.0.0.1, one not
#                                        handed out before in this shell
#   mailers_write_configs MAILER_DIR OWN_ADDR PORT NETMAIL DATA INBOUND PEER...
#   mailers_configure_board MAILER_DIR IBBS_DIR PORT PEER...   (settings from IBBS_DIR/QRB-IBBS.CFG,
#                                        folders found as qrb-ibbs finds them: mailers_resolve_folder)
#       PEER is "ADDRESS,PORT,PASSWORD" (zone:net/node, the peer's binkd port, 1 to 8
#       letters or digits shared by both sides as session and packet password); PORT
#       may be HOST:PORT for a peer on another host (an IPv4 address)
#   mailers_start MAILER_DIR             start the board's binkd server, wait until it listens
#   mailers_scan MAILER_DIR              crashmail SCAN: export stored netmail into the outbound
#   mailers_poll MAILER_DIR PEER_ADDR    one binkd session with the peer (sends and receives)
#   mailers_toss MAILER_DIR              crashmail TOSS: import received .pkt files
#                                        (both through MAILER_DIR/crashmail-run, one at a time)
#   mailers_stop_all                     stop every binkd this shell started, by PID
#   mailers_clear_stale_busy MAILER_DIR  delete the busy flags (.bsy, .csy) a killed binkd left
#   mailers_node_list IBBS_DIR           print the addresses of IBBS_DIR/QRB-NODE.DAT
#   mailers_clean_data IBBS_DIR [AGE]    delete sent packets from the data folder
#   mailers_cfg_text IBBS_DIR FIELD      print a field of QRB-IBBS.CFG (own, route, game, ibbs,
#                                        data, netmail, inbound, log, sysop, bbs)
#   mailers_resolve_folder IBBS_DIR PATH print the host folder qrb-ibbs opens for PATH
#
# What the tools do with qrb-ibbs's traffic (crashmail 1.7, binkd 1.1a):
# - crashmail opens stored messages only as lower-case N.msg, and never exports 1.msg
#   (it keeps that number for its highwater mark even with MSG_HIGHWATER off, which
#   is left off here so every message is looked at on every scan).
# - An attached file that does not open (a wrong path, or a path in the wrong case) is
#   dropped without a word: crashmail sends and deletes the message without the file.
# - It takes the zones from the INTL line, not from the header. ALLOWKILLSENT makes it
#   delete a KillSent message once exported; it copies the attached file into
#   packets/ and lists the copy as "^path" in a .dlo flow file, so binkd deletes the
#   copy once sent. The packet in the data folder stays (FLAGS KFS is not read).
# - binkd -p ends with status 0 even when the call fails, so mailers_poll reads the
#   session result from its output. A session also carries what the called side holds
#   for the caller.
# - The configurations hold the session passwords in the clear (binkd needs them so),
#   so they are written readable by their owner only.

# Settings a caller may change before writing configurations and starting binkd:
# the IPv4 address binkd listens on, and a command that binkd is started through
# (e.g. "ip netns exec NAME" for a board in a network namespace of its own).
MAILERS_LISTEN=${MAILERS_LISTEN:-127.0.0.1}
MAILERS_RUN=()
# PIDs of the binkd servers started by this shell.
MAILERS_PIDS=()
# Ports handed out by mailers_free_port in this shell.
MAILERS_PORTS=()

mailers_fail() {
  echo "mailers: $*" >&2
  return 1
}

mailers_need_tools() {
  local missing=()
  command -v crashmail >/dev/null 2>&1 || missing+=(crashmail)
  command -v binkd >/dev/null 2>&1 || [[ -x /usr/sbin/binkd ]] || missing+=(binkd)
  ((${#missing[@]} == 0)) && return 0
  if [[ $(id -u) != 0 ]]; then
    mailers_fail "missing ${missing[*]}; install them with: sudo apt-get install -y ${missing[*]}"
    return 1
  fi
  echo "mailers: installing ${missing[*]}" >&2
  DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null ||
    { mailers_fail "could not install ${missing[*]}"; return 1; }
}

mailers_binkd() {
  if command -v binkd >/dev/null 2>&1; then command -v binkd; else echo /usr/sbin/binkd; fi
}

# True when some socket of this machine uses the local TCP port $1.
mailers_port_in_use() {
  local hex
  hex=$(printf '%04X' "$1")
  cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | awk -v p="$hex" '
    NR > 0 { split($2, a, ":"); if (a[2] == p) found = 1 } END { exit !found }'
}

mailers_free_port() {
  # Names of its own that no caller passes as VAR.
  local _mfp_var=$1 _mfp_port _mfp_tries=0 _mfp_taken _mfp_p
  while ((_mfp_tries++ < 200)); do
    _mfp_port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    _mfp_taken=0
    for _mfp_p in "${MAILERS_PORTS[@]}"; do [[ $_mfp_p == "$_mfp_port" ]] && _mfp_taken=1; done
    ((_mfp_taken)) && continue
    mailers_port_in_use "$_mfp_port" && continue
    MAILERS_PORTS+=("$_mfp_port")
    printf -v "$_mfp_var" '%s' "$_mfp_port"
    return 0
  done
  mailers_fail "no free TCP port found on 127.0.0.1"
}

# Checks a zone:net/node address the mailers can carry (no negative numbers, no point).
mailers_check_address() {
  [[ $1 =~ ^[0-9]{1,5}:[0-9]{1,5}/[0-9]{1,5}$ ]] ||
    mailers_fail "address '$1' is not zone:net/node with numbers from 0 to 65535"
}

# Checks a folder for a configuration line: absolute host path, nothing the
# configuration syntax would read differently.
mailers_check_folder() {
  [[ $1 == /* ]] || { mailers_fail "folder '$1' is not an absolute host path"; return 1; }
  [[ $1 =~ ^[A-Za-z0-9/._+-]+$ ]] ||
    { mailers_fail "folder '$1' holds characters the mailer configuration cannot carry"; return 1; }
  [[ -d $1 ]] || mailers_fail "folder '$1' does not exist"
}

# zone:net/node -> "zone net node"
mailers_split_address() {
  local a=$1
  echo "${a%%:*} $(t=${a#*:}; echo "${t%%/*}") ${a##*/}"
}

mailers_write_configs() {
  local dir=$1 own=$2 port=$3 netmail=$4 data=$5 inbound=$6
  shift 6
  mailers_check_address "$own" || return 1
  [[ $port =~ ^[0-9]+$ ]] && ((port > 0 && port < 65536)) || { mailers_fail "bad port '$port'"; return 1; }
  mkdir -p "$dir" || return 1
  dir=$(cd "$dir" && pwd -P) || return 1
  local f
  for f in "$dir" "$netmail" "$data" "$inbound"; do mailers_check_folder "$f" || return 1; done
  [[ $data != "$inbound" && $data != "$netmail" ]] ||
    { mailers_fail "the data folder must differ from the netmail and inbound folders"; return 1; }
  mkdir -p "$dir"/{outbound,packets,tmp,bad,partial,insecure} || return 1
  local zone
  read -r zone _ _ < <(mailers_split_address "$own")

  local cm="$dir/crashmail.prefs" bk="$dir/binkd.cfg"
  : >"$cm" && : >"$bk" && chmod 600 "$cm" "$bk" || return 1
  {
    echo "; crashmail for board $own, written by scripts/mailers/mailers.sh"
    echo "SYSOP \"Sysop of $own\""
    echo "LOGFILE \"$dir/crashmail.log\""
    echo "LOGLEVEL 3"
    echo "DUPEFILE \"$dir/crashmail.dupes\" 200"
    echo "DUPEMODE IGNORE"
    echo "DEFAULTZONE $zone"
    echo "INBOUND \"$inbound\""
    echo "OUTBOUND \"$dir/outbound\""
    echo "TEMPDIR \"$dir/tmp\""
    echo "CREATEPKTDIR \"$dir/tmp\""
    echo "PACKETDIR \"$dir/packets\""
    echo "STATSFILE \"$dir/crashmail.stats\""
    echo "FORCEINTL"
    echo "ALLOWKILLSENT"
    echo "AKA $own"
    echo "DOMAIN \"fidonet\""
  } >"$cm" || return 1
  {
    echo "# binkd for board $own, written by scripts/mailers/mailers.sh"
    echo "domain fidonet $dir/outbound $zone"
    echo "address $own@fidonet"
    echo "sysname \"QRB-IBBS board $own\""
    echo "sysop \"Sysop of $own\""
    echo "location \"$MAILERS_LISTEN\""
    echo "nodeinfo 115200,TCP,BINKP"
    echo "log $dir/binkd.log"
    echo "loglevel 4"
    echo "conlog 4"
    echo "iport $port"
    echo "listen $MAILERS_LISTEN"
    echo "inbound $inbound"
    echo "inbound-nonsecure $dir/insecure"
    echo "temp-inbound $dir/partial"
    echo "send-if-pwd"
    echo "timeout 30s"
    echo "connect-timeout 10s"
    echo "remove-try-files"
    echo "kill-dup-partial-files"
    echo "kill-old-bsy 10m"
  } >"$bk" || return 1

  local peer addr pport pwd phost
  for peer in "$@"; do
    IFS=, read -r addr pport pwd <<<"$peer"
    mailers_check_address "$addr" || return 1
    phost=127.0.0.1
    if [[ $pport == *:* ]]; then phost=${pport%:*} pport=${pport##*:}; fi
    [[ $phost =~ ^[0-9]{1,3}(\.[0-9]{1,3}){3}$ ]] || { mailers_fail "bad host in peer '$peer'"; return 1; }
    [[ $pport =~ ^[0-9]+$ ]] || { mailers_fail "bad port in peer '$peer'"; return 1; }
    [[ $pwd =~ ^[A-Za-z0-9]{1,8}$ ]] ||
      { mailers_fail "password of peer $addr must be 1 to 8 letters or digits"; return 1; }
    {
      echo "NODE $addr \"\" \"$pwd\""
      echo "FILEATTACH \"$addr\""
      echo "ROUTE \"$addr\" \"$addr\" $own"
    } >>"$cm"
    echo "node $addr@fidonet -md $phost:$pport $pwd" >>"$bk"
  done
  {
    echo "NETMAIL \"NETMAIL\" $own MSG \"$netmail\""
    echo "AREA \"BAD\" $own MSG \"$dir/bad\""
  } >>"$cm" || return 1
  {
    echo "#!/bin/sh"
    echo "# crashmail SCAN or TOSS for board $own, one at a time (see mailers_crashmail_run)."
    echo "exec flock -w 60 $dir/crashmail.flock timeout 60 sh -c 'rm -f \"\$1.busy\" && exec crashmail SETTINGS \"\$1\" \"\$2\"' crashmail-run $cm \"\$1\""
  } >"$dir/crashmail-run" && chmod 755 "$dir/crashmail-run"
}

# Prints one field of IBBS_DIR/QRB-IBBS.CFG, trailing blanks removed.
mailers_cfg_text() {
  local cfg="$1/QRB-IBBS.CFG"
  [[ -f $cfg ]] || { mailers_fail "no $cfg"; return 1; }
  perl -e '
    my ($file, $field) = @ARGV;
    my %at = (own => [0, 35], route => [35, 35], game => [70, 60], ibbs => [130, 60],
              data => [190, 60], netmail => [250, 60], inbound => [310, 60], log => [370, 60],
              sysop => [439, 33], bbs => [472, 34]);
    my $f = $at{$field} or die "unknown field $field\n";
    open(my $h, "<:raw", $file) or die "cannot open $file\n";
    local $/; my $bytes = <$h>;
    length($bytes) >= 506 or die "$file is shorter than 506 bytes\n";
    my $t = substr($bytes, $f->[0], $f->[1]);
    $t =~ s/ +$//;
    print $t, "\n";' "$cfg" "$2"
}

# Prints the address zone:net/node of every record of IBBS_DIR/QRB-NODE.DAT, the node
# list the co-ordinator sends to, in list order.
mailers_node_list() {
  perl -e '
    open(my $h, "<:raw", $ARGV[0]) or die "cannot open $ARGV[0]\n";
    local $/; my $bytes = <$h> // "";
    for (my $at = 0; $at + 41 <= length $bytes; $at += 41) {
      printf "%d:%d/%d\n", unpack("s<s<s<", substr($bytes, $at, 6));
    }' "$1/QRB-NODE.DAT" || mailers_fail "cannot read the node list of $1"
}

# Deletes the packets of the board's data folder that no unsent stored message names
# any more and that are at least MIN_AGE seconds old (default 600). crashmail sends a
# copy of the attached file and leaves the packet itself (it does not act on FLAGS
# KFS), so this does that one step. Run it after crashmail SCAN, never during a
# qrb-ibbs run: a packet is written a moment before its message.
mailers_clean_data() {
  local ibbs=$1 age=${2:-600} data netmail
  data=$(mailers_resolve_folder "$ibbs" "$(mailers_cfg_text "$ibbs" data)") &&
    netmail=$(mailers_resolve_folder "$ibbs" "$(mailers_cfg_text "$ibbs" netmail)") || return 1
  perl -e '
    use strict; use warnings; use Cwd ();
    my ($data, $netmail, $age) = @ARGV;
    my %named;
    opendir(my $n, $netmail) or die "cannot read $netmail\n";
    for my $m (grep { /^\d+\.msg$/i } readdir $n) {
      open(my $h, "<:raw", "$netmail/$m") or next;
      local $/; my $bytes = <$h> // "";
      next if length($bytes) < 190;
      my $attribute = unpack("s<", substr($bytes, 186, 2));
      next if $attribute & 8;    # sent (or received): its file is no longer wanted
      (my $subject = substr($bytes, 72, 72)) =~ s/\0.*//s;
      $named{$subject} = 1;
      $named{Cwd::abs_path($subject)} = 1 if -e $subject;
    }
    opendir(my $d, $data) or die "cannot read $data\n";
    for my $p (grep { /^Q[RS][IO].{5}\.\w{3}$/i } readdir $d) {
      my $path = Cwd::abs_path("$data/$p");
      next if $named{$path} || time - (stat $path)[9] < $age;
      unlink $path or die "cannot delete $path\n";
    }' "$data" "$netmail" "$age" || mailers_fail "cannot clean the data folder of $ibbs"
}

# Prints the host folder that qrb-ibbs, started in IBBS_DIR, opens for a configured
# folder: a DOS path X:\A\B is found below the entry "X:" of IBBS_DIR (a link or a
# folder, any case) or else below /; a path starting with "\" is on drive C; a host
# path starts with "/"; anything else is relative to IBBS_DIR. Every component is
# matched exactly first, else without regard to case, as the program does.
mailers_resolve_folder() {
  perl -e '
    use strict; use warnings; use Cwd ();
    my ($ibbs, $path) = @ARGV;
    $path =~ s/^\s+|\s+$//g;
    my ($base, @parts);
    if ($path =~ m{^/}) {
      ($base, @parts) = ("/", split m{/}, $path);
    } elsif ($path =~ m{^([A-Za-z]):(.*)$} || $path =~ m{^()(\\.*)$}) {
      my ($drive, $rest) = ($1 eq "" ? "C" : $1, $2);
      $base = "/";
      opendir(my $d, $ibbs) or die "cannot read $ibbs\n";
      for my $e (sort readdir $d) {
        if (lc $e eq lc "$drive:") { $base = "$ibbs/$e"; last }
      }
      @parts = split /\\/, $rest;
    } else {
      ($base, @parts) = ($ibbs, split m{[\\/]}, $path);
    }
    my $at = $base;
    for my $p (grep { length && $_ ne "." } @parts) {
      if (-e "$at/$p") { $at = "$at/$p"; next }
      opendir(my $d, $at) or die "cannot read $at\n";
      my ($match) = grep { lc $_ eq lc $p } sort readdir $d;
      defined $match or die "no folder $at/$p (configured as $path)\n";
      $at = "$at/$match";
    }
    -d $at or die "$at (configured as $path) is not a folder\n";
    print Cwd::abs_path($at), "\n";' "$1" "$2" || { mailers_fail "cannot find the folder '$2' of $1"; return 1; }
}

mailers_configure_board() {
  local dir=$1 ibbs=$2 port=$3
  shift 3
  local own data netmail inbound
  own=$(mailers_cfg_text "$ibbs" own) && data=$(mailers_cfg_text "$ibbs" data) || return 1
  # crashmail opens the attached file by the host path the message names; a data
  # folder configured as a DOS path is named by its DOS path, which no host tool opens.
  [[ $data == /* ]] ||
    { mailers_fail "the Data Path of $ibbs is '$data': give it as a host path (/...) for these mailers"; return 1; }
  data=$(mailers_resolve_folder "$ibbs" "$data") &&
    netmail=$(mailers_resolve_folder "$ibbs" "$(mailers_cfg_text "$ibbs" netmail)") &&
    inbound=$(mailers_resolve_folder "$ibbs" "$(mailers_cfg_text "$ibbs" inbound)") || return 1
  mailers_write_configs "$dir" "$own" "$port" "$netmail" "$data" "$inbound" "$@"
}

# True while process $1 runs (a process that ended but is not yet reaped does not count).
mailers_alive() {
  local state
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 1
  [[ -n $state && $state != Z ]]
}

# True when a socket of process $3's network namespace listens on address $1, port $2.
mailers_listening() {
  local hex a b c d
  IFS=. read -r a b c d <<<"$1"
  hex=$(printf '%02X%02X%02X%02X:%04X' "$d" "$c" "$b" "$a" "$2")
  awk -v p="$hex" '$2 == p && $4 == "0A" { found = 1 } END { exit !found }' "/proc/$3/net/tcp" 2>/dev/null
}

mailers_start() {
  local dir=$1 port listen
  [[ -f $dir/binkd.cfg ]] || { mailers_fail "no binkd configuration in $dir"; return 1; }
  port=$(awk '$1 == "iport" { print $2 }' "$dir/binkd.cfg")
  listen=$(awk '$1 == "listen" { print $2 }' "$dir/binkd.cfg")
  "${MAILERS_RUN[@]}" "$(mailers_binkd)" -s "$dir/binkd.cfg" </dev/null >>"$dir/binkd.out" 2>&1 &
  local pid=$!
  MAILERS_PIDS+=("$pid")
  echo "$pid" >"$dir/binkd.pid"
  local waited=0
  until mailers_listening "$listen" "$port" "$pid"; do
    if ! mailers_alive "$pid"; then
      mailers_fail "binkd of $dir ended at start (port $port); its output ends:"
      tail -n 5 "$dir/binkd.out" >&2
      return 1
    fi
    if ((waited++ >= 100)); then
      mailers_fail "binkd of $dir does not listen on $listen:$port after 10 seconds"
      return 1
    fi
    sleep 0.1
  done
}

# Every crashmail run of a board goes through MAILER_DIR/crashmail-run WORD (written
# with the configurations): it holds the lock crashmail.flock for the run, so that
# binkd's toss after a session and a scheduled SCAN or TOSS never overlap, and deletes
# the lock crashmail.prefs.busy that a killed crashmail leaves (crashmail waits for
# that file to go, for ever). Under the flock no other crashmail of the board runs, so
# such a file is always stale there.
mailers_crashmail_run() {
  local dir=$1 word=$2
  if ! "$dir/crashmail-run" "$word" </dev/null >>"$dir/crashmail.out" 2>&1; then
    mailers_fail "crashmail $word failed for $dir; its output ends:"
    tail -n 5 "$dir/crashmail.out" >&2
    return 1
  fi
}
mailers_scan() { mailers_crashmail_run "$1" SCAN; }
mailers_toss() { mailers_crashmail_run "$1" TOSS && mailers_name_copies "$1"; }

# binkd stores a second copy of a file received twice in one session as NAME.1 (.2,
# ...), a name qrb-ibbs never lists. As examples/mailer-step does after its toss: once
# NAME is free, a copy of a packet gets that name back, for qrb-ibbs to judge.
mailers_name_copies() {
  local inbound copy
  inbound=$(sed -n 's/^INBOUND[[:space:]]*"\(.*\)"[[:space:]]*$/\1/p' "$1/crashmail.prefs" | head -n 1)
  for copy in "$inbound"/*; do
    [[ ${copy##*/} =~ ^[Qq][Rr][IiOo][0-9]{5}\.[0-9]{3}\.[0-9]{1,3}$ && -f $copy && ! -L $copy ]] || continue
    [[ -e ${copy%.*} || -L ${copy%.*} ]] || mv -n -- "$copy" "${copy%.*}"
  done
  return 0
}

# One session with the peer: binkd as a client only, calling the peer once (whether
# or not mail waits for it) and quitting when its queue is empty. binkd ends with
# status 0 even when the call fails, so success is read from its session line.
mailers_poll() {
  local dir=$1 peer=$2
  local out="$dir/poll.out"
  : >"$out"
  local status=0
  timeout 60 "${MAILERS_RUN[@]}" "$(mailers_binkd)" -p -P "$peer" "$dir/binkd.cfg" </dev/null >"$out" 2>&1 || status=$?
  cat "$out" >>"$dir/binkd.out"
  if ((status == 124)); then
    mailers_fail "binkd poll of $peer from $dir did not end within 60 seconds"
    return 1
  fi
  if ! grep -q "done (to $peer@fidonet, OK" "$out"; then
    mailers_fail "binkd session from $dir to $peer failed; its output ends:"
    tail -n 5 "$out" >&2
    return 1
  fi
}

# binkd marks a node it is in session with by a busy flag in the outbound (.bsy, .csy)
# holding its PID, and skips that node while the flag is there. A binkd killed in a
# session leaves its flags behind and the node is never called again; this deletes
# every flag whose process no longer runs, as a board's start-up script does. (A PID is
# soon another process's where thousands start a minute: only a binkd keeps its flag.)
mailers_clear_stale_busy() {
  local flag pid
  for flag in "$1"/outbound/*.[bc]sy; do
    [[ -f $flag ]] || continue
    read -r pid <"$flag" 2>/dev/null || pid=
    [[ $pid =~ ^[0-9]+$ ]] && mailers_alive "$pid" && [[ $(cat "/proc/$pid/comm" 2>/dev/null) == binkd ]] && continue
    rm -f "$flag"
  done
  return 0
}

mailers_stop_all() {
  local pid waited
  for pid in "${MAILERS_PIDS[@]}"; do
    if mailers_alive "$pid" && grep -q binkd "/proc/$pid/cmdline" 2>/dev/null; then
      kill -TERM "$pid" 2>/dev/null
      waited=0
      while mailers_alive "$pid" && ((waited++ < 50)); do sleep 0.1; done
      mailers_alive "$pid" && kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null || true
  done
  MAILERS_PIDS=()
  return 0
}
