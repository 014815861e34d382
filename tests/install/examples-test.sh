#!/usr/bin/env bash
# Checks the installed examples against what the league demo and the interoperability
# test run for real.
# Usage: tests/install/examples-test.sh mailers|schedulers|units [QRB_IBBS_BINARY]
#   mailers     the binkd and crashmail examples carry the same league lines (inbound
#               folders, outbound, packet folder, routes, file attaches, session
#               passwords) as the configurations scripts/mailers/mailers.sh writes for
#               the same boards; binkd and crashmail (where installed) take them; the
#               sample node list compiles to those boards
#   schedulers  the crontabs and units run qrb-ibbs with its command words in the
#               board's folder
#   units       the systemd units pass systemd-analyze verify (exit 77, skipped,
#               where systemd-analyze is missing)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
examples=$repo/examples
check=${1:?usage: $0 mailers|schedulers|units [QRB_IBBS_BINARY]}
binary=$(realpath -m "${2:-$repo/build/qrb-ibbs}")

work=$(mktemp -d /tmp/qrb-examples.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The lines of FILE whose first word is one of WORDS, comments and blank lines
# dropped, one blank between words, sorted.
league_lines() {
  local file=$1
  shift
  perl -e '
    my ($file, @words) = @ARGV;
    my %want = map { $_ => 1 } @words;
    open(my $h, "<", $file) or die "cannot read $file\n";
    my @out;
    while (<$h>) {
      next if /^\s*[;#]/ || /^\s*$/;
      s/^\s+|\s+$//g;
      my @w = split /\s+/;
      push @out, join(" ", @w) . "\n" if $want{$w[0]};
    }
    print sort @out;' "$file" "$@"
}

# Rewrites the folders and hosts of a configuration mailers.sh wrote for a board in
# $work into the ones the examples use (Debian's binkd spool).
to_example_paths() {
  local board=$1
  shift
  perl -pe '
    BEGIN { ($b, %host) = (shift, @ARGV); @ARGV = () }
    s{\Q$b\E/mailer/outbound}{/var/spool/ftn/outb}g;
    s{\Q$b\E/mailer/(packets|tmp|bad|partial|insecure)}{/var/spool/ftn/$1}g;
    s{\Q$b\E/netmail}{/var/spool/ftn/netmail}g;
    s{\Q$b\E/inbound}{/var/spool/ftn/inb}g;
    s{127\.0\.0\.1:(\d+)}{$host{$1} // "port-$1"}ge;' "$board" "$@"
}

check_mailers() {
  # shellcheck source=../../scripts/mailers/mailers.sh
  . "$repo/scripts/mailers/mailers.sh"
  local crashmail_words=(INBOUND OUTBOUND TEMPDIR CREATEPKTDIR PACKETDIR FORCEINTL ALLOWKILLSENT
    DEFAULTZONE AKA NODE FILEATTACH ROUTE NETMAIL)
  local binkd_words=(domain address inbound inbound-nonsecure temp-inbound send-if-pwd node)
  # role, own address, then per peer: address, example host, password
  local boards=(
    "node 1:100/2 1:100/1 quorba-central.example.net SECRET2"
    "coordinator 1:100/1 1:100/2 night-owl.example.net SECRET2 1:100/3 harbour-light.example.net SECRET3")
  local line role own peers hosts port b i
  for line in "${boards[@]}"; do
    read -r role own rest <<<"$line"
    read -r -a fields <<<"$rest"
    b=$work/$role
    mkdir -p "$b"/{netmail,data,inbound}
    peers=() hosts=()
    for ((i = 0; i < ${#fields[@]}; i += 3)); do
      port=$((30000 + i))
      peers+=("${fields[i]},$port,${fields[i + 2]}")
      hosts+=("$port" "${fields[i + 1]}")
    done
    mailers_write_configs "$b/mailer" "$own" 24554 "$b/netmail" "$b/data" "$b/inbound" "${peers[@]}" ||
      { fail "mailers_write_configs for the $role"; continue; }
    diff -u --label "league demo's crashmail for the $role" --label "examples/crashmail.prefs.$role" \
      <(league_lines "$b/mailer/crashmail.prefs" "${crashmail_words[@]}" | to_example_paths "$b" "${hosts[@]}") \
      <(league_lines "$examples/crashmail.prefs.$role" "${crashmail_words[@]}") ||
      fail "examples/crashmail.prefs.$role does not agree with scripts/mailers/mailers.sh"
    diff -u --label "league demo's binkd for the $role" --label "examples/binkd.cfg.$role" \
      <(league_lines "$b/mailer/binkd.cfg" "${binkd_words[@]}" | to_example_paths "$b" "${hosts[@]}") \
      <(league_lines "$examples/binkd.cfg.$role" "${binkd_words[@]}") ||
      fail "examples/binkd.cfg.$role does not agree with scripts/mailers/mailers.sh"
  done

  # The tools themselves read every line of the examples, moved into a scratch tree:
  # binkd -d parses its configuration, crashmail SCAN reads its own and runs.
  local root=$work/spool-root cfg out
  mkdir -p "$root"/spool/{inb,outb,tmp,packets,netmail,bad,partial,insecure} "$root"/{log,lib,run}
  for role in node coordinator; do
    if [[ -x $(mailers_binkd) ]]; then
      cfg=$root/binkd.cfg.$role
      sed -e "s#/var/spool/ftn#$root/spool#g; s#/var/log/binkd#$root/log#g; s#/run/ftn#$root/run#g" \
        "$examples/binkd.cfg.$role" >"$cfg"
      out=$("$(mailers_binkd)" -d "$cfg" 2>&1 >/dev/null) || fail "binkd does not take examples/binkd.cfg.$role:"$'\n'"$out"
    else
      echo "note: no binkd, examples/binkd.cfg.$role not parsed"
    fi
    if command -v crashmail >/dev/null 2>&1; then
      cfg=$root/crashmail.prefs.$role
      sed -e "s#/var/spool/ftn#$root/spool#g; s#/var/log/crashmail#$root/log#g; s#/var/lib/crashmail#$root/lib#g" \
        "$examples/crashmail.prefs.$role" >"$cfg"
      out=$(cd "$root" && timeout 30 crashmail SETTINGS "$cfg" SCAN </dev/null 2>&1) ||
        fail "crashmail does not take examples/crashmail.prefs.$role:"$'\n'"$out"
    else
      echo "note: no crashmail, examples/crashmail.prefs.$role not read"
    fi
  done

  # The sample node list, compiled by the program's own setup as the demo does it,
  # names the co-ordinator and exactly the nodes its mailer examples serve.
  [[ -x $binary ]] || { fail "no program $binary to compile the node list with"; return; }
  local ibbs=$work/compile
  mkdir -p "$ibbs"
  cp "$examples/QRB-NODE.LST" "$ibbs/"
  # Option C: own address, IBBS folder, co-ordinator, save; N compiles, a key, Q quits.
  printf 'C\nA\n1:100/1\nD\n%s\nJ\nQ\nN Q' "$ibbs" |
    (cd "$ibbs" && TERM=dumb timeout 30 "$binary" -SETUP >"$work/setup.out" 2>&1) ||
    fail "qrb-ibbs -SETUP could not compile examples/QRB-NODE.LST"
  local listed served
  listed=$(mailers_node_list "$ibbs" | tr '\n' ' ')
  [[ $listed == "1:100/1 1:100/2 1:100/3 " ]] ||
    fail "examples/QRB-NODE.LST compiles to '$listed', not the boards of the examples"
  served=$(league_lines "$examples/crashmail.prefs.coordinator" NODE | awk '{ print $2 }' | tr '\n' ' ')
  [[ "1:100/1 $served" == "$listed" ]] ||
    fail "the co-ordinator's mailer examples serve '$served', the node list holds '$listed'"
}

check_schedulers() {
  local f line
  for f in "$examples"/crontab.*; do
    while IFS= read -r line; do
      [[ $line =~ ^[[:space:]]*(#|$) || $line =~ ^[A-Z_]+= ]] && continue
      read -r -a w <<<"$line"
      ((${#w[@]} > 5)) || { fail "${f##*/}: not a crontab line: $line"; continue; }
      [[ $line != *qrb-ibbs* ]] && continue
      [[ $line =~ cd\ /[^\ ]+\ \&\&\ qrb-ibbs\ -IBBS(OUT|IN) ]] ||
        fail "${f##*/}: qrb-ibbs not run with a command word in its board folder: $line"
      [[ $line =~ qrb-ibbs\ -IBBS(OUT|IN)\ \>/dev/null ]] ||
        fail "${f##*/}: the screen of qrb-ibbs is not sent to /dev/null: $line"
    done <"$f"
  done
  local direction word
  for direction in out in; do
    word=-IBBS${direction^^}
    f=$examples/qrb-ibbs-$direction@.service
    grep -qx "ExecStart=/usr/bin/qrb-ibbs $word" "$f" || fail "${f##*/} does not run qrb-ibbs $word"
    grep -qx 'WorkingDirectory=%f' "$f" || fail "${f##*/} does not run in the board folder of its instance"
    grep -q '^User=' "$f" || fail "${f##*/} runs as root"
    grep -qx 'Type=oneshot' "$f" || fail "${f##*/} is not a oneshot service"
    [[ -f $examples/qrb-ibbs-$direction@.timer ]] || fail "no timer for ${f##*/}"
  done
}

check_units() {
  command -v systemd-analyze >/dev/null 2>&1 || { echo "SKIP: no systemd-analyze"; exit 77; }
  [[ -x $binary ]] || { fail "no program $binary"; return; }
  local instance unit units=() out
  instance=$(systemd-escape --path /srv/bbs/quorba/ibbs)
  # An instance of each template; the programs are the ones just built (qrb-bulletin
  # beside qrb-ibbs), since verify checks that ExecStart names an executable.
  local bulletin
  bulletin=$(dirname "$binary")/qrb-bulletin
  [[ -x $bulletin ]] || { fail "no program $bulletin"; return; }
  for unit in qrb-ibbs-out@ qrb-ibbs-in@; do
    sed -e "s#/usr/bin/qrb-ibbs #$binary #; s#/usr/bin/qrb-ibbs\$#$binary#" -e "s#/usr/bin/qrb-bulletin#$bulletin#" \
      "$examples/$unit.service" >"$work/$unit$instance.service"
    cp "$examples/$unit.timer" "$work/$unit$instance.timer"
    units+=("$work/$unit$instance.service" "$work/$unit$instance.timer")
  done
  # verify reports unknown keys without failing, so any word from it is a fault.
  if ! out=$(cd "$work" && systemd-analyze verify --man=no "${units[@]}" 2>&1) || [[ -n $out ]]; then
    fail "systemd-analyze verify:"$'\n'"$out"
  fi
}

case $check in
  mailers) check_mailers ;;
  schedulers) check_schedulers ;;
  units) check_units ;;
  *) echo "usage: $0 mailers|schedulers|units [QRB_IBBS_BINARY]" >&2; exit 2 ;;
esac
((failures == 0)) || exit 1
echo "ok: $check"
