#!/usr/bin/env bash
# Checks the installed examples against what the league demo and the interoperability
# test run for real.
# Usage: tests/install/examples-test.sh mailers|schedulers|units|hubtoss [QRB_IBBS_BINARY]
#   mailers     the binkd and crashmail examples carry the same league lines (inbound
#               folders, outbound, packet folder, routes, file attaches, session
#               passwords) as the configurations scripts/mailers/mailers.sh writes for
#               the same boards; binkd and crashmail (where installed) take them;
#               mailer-step fails on crashmail's lost and bad messages and tidies only
#               old stored messages that are done with; the sample node list compiles
#               to those boards
#   schedulers  the crontabs and units run qrb-ibbs with its command words in the
#               board's folder, as the board's account, with umask 027, hide no
#               mailer's failure, mail every unit's failure, and let no unit write
#               etc/ (but crashmail's own folder, for the units that run it)
#   units       the systemd units pass systemd-analyze verify, and systemd-analyze
#               security rates each at most 4.5
#   hubtoss     hub-toss moves what a link's box holds into the inbound when it can go
#               on, deletes what was sent again, and keeps nothing for ever
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
examples=$repo/examples
check=${1:?usage: $0 mailers|schedulers|units|hubtoss [QRB_IBBS_BINARY]}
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
# $work into the ones the examples use (the board ACCOUNT's folders below /srv/bbs).
to_example_paths() {
  local board=$1 account=$2
  shift 2
  perl -pe '
    BEGIN { ($b, $a, %host) = (shift, shift, @ARGV); @ARGV = () }
    s{\Q$b\E/mailer/(outbound|packets|tmp|bad|partial|insecure)}{/srv/bbs/$a/mail/$1}g;
    s{\Q$b\E/(netmail|inbound)}{/srv/bbs/$a/mail/$1}g;
    s{127\.0\.0\.1:(\d+)}{$host{$1} // "port-$1"}ge;' "$board" "$account" "$@"
}

check_mailers() {
  # shellcheck source=../../scripts/mailers/mailers.sh
  . "$repo/scripts/mailers/mailers.sh"
  local crashmail_words=(INBOUND OUTBOUND TEMPDIR CREATEPKTDIR PACKETDIR FORCEINTL ALLOWKILLSENT
    DEFAULTZONE AKA NODE FILEATTACH ROUTE NETMAIL)
  local binkd_words=(domain address inbound inbound-nonsecure temp-inbound send-if-pwd node)
  # role, account, own address, then per peer: address, example host, password
  local boards=(
    "node nightowl 1:100/2 1:100/1 quorba-central.example.net:24554 SECRET2"
    "coordinator central 1:100/1 1:100/2 - SECRET2 1:100/3 - SECRET3")
  local line role account own peers hosts port b i
  for line in "${boards[@]}"; do
    read -r role account own rest <<<"$line"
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
      <(league_lines "$b/mailer/crashmail.prefs" "${crashmail_words[@]}" | to_example_paths "$b" "$account" "${hosts[@]}") \
      <(league_lines "$examples/crashmail.prefs.$role" "${crashmail_words[@]}") ||
      fail "examples/crashmail.prefs.$role does not agree with scripts/mailers/mailers.sh"
    diff -u --label "league demo's binkd for the $role" --label "examples/binkd.cfg.$role" \
      <(league_lines "$b/mailer/binkd.cfg" "${binkd_words[@]}" | to_example_paths "$b" "$account" "${hosts[@]}") \
      <(league_lines "$examples/binkd.cfg.$role" "${binkd_words[@]}") ||
      fail "examples/binkd.cfg.$role does not agree with scripts/mailers/mailers.sh"
  done

  # The tools themselves read every line of the examples, moved into a scratch tree:
  # binkd -d parses its configuration, crashmail SCAN reads its own and runs.
  local root=$work/srv cfg out acct
  for role in node coordinator; do
    acct=nightowl
    [[ $role == coordinator ]] && acct=central
    mkdir -p "$root/$acct"/{log,etc/crashmail} "$root/$acct"/mail/{inbound,outbound,tmp,packets,netmail,bad,partial,insecure}
    if [[ -x $(mailers_binkd) ]]; then
      cfg=$root/$acct/etc/binkd.cfg
      sed -e "s#/srv/bbs/#$root/#g" "$examples/binkd.cfg.$role" >"$cfg"
      out=$("$(mailers_binkd)" -d "$cfg" 2>&1 >/dev/null) || fail "binkd does not take examples/binkd.cfg.$role:"$'\n'"$out"
      if [[ $role == node ]]; then
        # binkd ends with 0 after a failed call; mailer-step must not: the node's call,
        # here to a closed port of loopback, fails loudly.
        sed -i -e 's#quorba-central\.example\.net:24554#127.0.0.1:1#' "$cfg"
        if out=$(PATH=$(dirname "$(mailers_binkd)"):$PATH sh "$examples/mailer-step" poll "$cfg" 2>&1); then
          fail "mailer-step poll took a failed call for a good one: $out"
        else
          [[ $out == *"connection to 1:100/1@fidonet failed"* && $out == *"failed (exit status 1)"* ]] ||
            fail "mailer-step poll does not show binkd's failure: $out"
        fi
      fi
    else
      fail "binkd is not installed: examples/binkd.cfg.$role cannot be parsed (apt-get install binkd)"
    fi
    if command -v crashmail >/dev/null 2>&1; then
      cfg=$root/$acct/etc/crashmail/crashmail.prefs
      sed -e "s#/srv/bbs/#$root/#g" "$examples/crashmail.prefs.$role" >"$cfg"
      out=$(cd "$root" && timeout 30 crashmail SETTINGS "$cfg" SCAN </dev/null 2>&1) ||
        fail "crashmail does not take examples/crashmail.prefs.$role:"$'\n'"$out"
      # mailer-step is quiet when the step works and says what failed when it does not.
      out=$(sh "$examples/mailer-step" scan "$cfg" 2>&1) && [[ -z $out ]] ||
        fail "mailer-step scan is not quiet on a working step: $out"
      # With no folder to write its lock in, crashmail fails, and mailer-step says so
      # (root writes any folder: the step then runs as nobody).
      local as=()
      ((EUID == 0)) && as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
      # (A copy of the step, where nobody may read it.)
      cp "$examples/mailer-step" "$work/mailer-step"
      chmod 0755 "$work" "$work/mailer-step" "$root" "$root/$acct" "$root/$acct/etc"
      chmod 0555 "$root/$acct/etc/crashmail"
      if out=$("${as[@]}" sh "$work/mailer-step" scan "$cfg" 2>&1); then
        fail "crashmail without a writable folder for its lock did not fail"
      else
        [[ $out == *"lock file"* && $out == *"failed (exit status 10)"* ]] ||
          fail "mailer-step does not show crashmail's failure: $out"
      fi
      chmod 0755 "$root/$acct/etc/crashmail"
      [[ $role == node ]] && check_mailer_losses "$root/$acct" "$cfg"
    else
      fail "crashmail is not installed: examples/crashmail.prefs.$role cannot be read (apt-get install crashmail)"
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

# What crashmail drops while it ends with status 0 is a failed step: a message to an
# address it has no route for ("message lost"), a packet it sets aside as bad. Then
# mailer-step tidy deletes old stored messages that are done with, and no other.
# BOARD is the node's tree of the examples below a scratch root, PREFS its crashmail.
check_mailer_losses() {
  local board=$1 cfg=$2 out ibbs=$1/ibbs
  [[ -x $binary ]] || { fail "no program $binary to write a message with"; return; }
  mkdir -p "$ibbs/data" "$board/game"
  cp "$examples/QUORBA.IBT" "$examples/QUORBA.PLK" "$board/game/"
  # A route-to that is an address, but not one crashmail routes: 1:101/1.
  printf 'C\nA\n1:100/2\nB\n1:101/1\nC\n%s\nD\n%s\nE\n%s\nF\n%s\nG\n%s\nH\n%s\nQ\nQ\n' "$board/game" "$ibbs" \
    "$ibbs/data" "$board/mail/netmail" "$board/mail/inbound" "$board/log" |
    (cd "$ibbs" && TERM=dumb timeout 30 "$binary" -SETUP >/dev/null 2>&1) &&
    (cd "$ibbs" && TERM=dumb timeout 30 "$binary" -IBBSOUT >/dev/null 2>&1) ||
    { fail "qrb-ibbs could not write a message to 1:101/1"; return; }
  if out=$(sh "$examples/mailer-step" scan "$cfg" 2>&1); then
    fail "mailer-step scan took a lost message for a good step: $out"
  else
    [[ $out == *"1:101/1"*"message lost"* && $out == *"lost messages or set them aside"* ]] ||
      fail "mailer-step scan does not show the lost message: $out"
  fi
  printf 'not a packet' >"$board/mail/inbound/0badf00d.pkt"
  if out=$(sh "$examples/mailer-step" toss "$cfg" 2>&1); then
    fail "mailer-step toss took a bad packet for a good step: $out"
  else
    [[ $out == *"0badf00d.pkt to .bad"* ]] || fail "mailer-step toss does not show the bad packet: $out"
  fi
  out=$(sh "$examples/mailer-step" toss "$cfg" 2>&1) || fail "a bad packet set aside before fails every toss: $out"

  # crashmail's lock PREFS.busy left by a crashmail that was killed (older than the
  # step's time bound) goes, and the toss works; a fresh one is another crashmail's, and
  # stays (the toss waits for it, here cut short).
  touch -d '20 minutes ago' "$cfg.busy"
  out=$(timeout 30 sh "$examples/mailer-step" toss "$cfg" 2>&1) ||
    fail "a toss after a killed crashmail's lock did not work: $out"
  [[ ! -e $cfg.busy ]] || fail "mailer-step left the killed crashmail's $cfg.busy"
  touch "$cfg.busy"
  timeout 3 sh "$examples/mailer-step" toss "$cfg" >/dev/null 2>&1 || true
  [[ -e $cfg.busy ]] || fail "mailer-step deleted the lock of a crashmail that may still run"
  rm -f "$cfg.busy"

  # binkd's name for a second copy of a packet received in one session (NAME.1): the
  # toss gives it its name back once that is free, and never through a link. Rows: the
  # files put in the inbound (LINK>NAME: a link), then what it holds after the toss.
  local inbound=$board/mail/inbound copies row put after f
  copies=(
    "QRI00002.996.1|QRI00002.996"
    "qro00002.996.12|qro00002.996"
    "QRI00003.996 QRI00003.996.1|QRI00003.996 QRI00003.996.1"
    "LINK>QRI00004.996.1|QRI00004.996.1"
    "QRI00005.996.x QRI00005.9961|QRI00005.996.x QRI00005.9961"
  )
  for row in "${copies[@]}"; do
    IFS='|' read -r put after <<<"$row"
    rm -rf "${inbound:?}"/* && mkdir -p "$inbound"
    for f in $put; do
      if [[ $f == LINK\>* ]]; then ln -s "$work/elsewhere" "$inbound/${f#LINK>}"; else printf 'packet' >"$inbound/$f"; fi
    done
    out=$(sh "$examples/mailer-step" toss "$cfg" 2>&1) || fail "toss with $put failed: $out"
    [[ $(cd "$inbound" && ls | xargs) == "$after" ]] ||
      fail "mailer-step toss left '$(cd "$inbound" && ls | xargs)' of '$put', not '$after'"
  done
  rm -rf "${inbound:?}"/*

  # tidy: by age and by the Sent attribute (0x0008 in the word at byte 186).
  local netmail=$board/mail/netmail name attr age
  rm -f "$netmail"/*
  for name in 2:0x0019:40 3:0x0191:40 4:0x0019:1 5:0x0008:31; do
    IFS=: read -r name attr age <<<"$name"
    perl -e 'print "\0" x 186, pack("v", hex shift), "\0" x 2, "body\0"' "$attr" >"$netmail/$name.msg"
    touch -d "$age days ago" "$netmail/$name.msg"
  done
  printf 'short' >"$netmail/6.msg" && touch -d '40 days ago' "$netmail/6.msg"
  out=$(sh "$examples/mailer-step" tidy "$netmail" 30 2>&1) && [[ -z $out ]] || fail "mailer-step tidy failed or was not quiet: $out"
  [[ $(cd "$netmail" && echo *) == "3.msg 4.msg 6.msg" ]] ||
    fail "mailer-step tidy left $(cd "$netmail" && echo *), not 3.msg (unsent) 4.msg (new) 6.msg (no header)"
  if out=$(sh "$examples/mailer-step" tidy "$netmail" 3x 2>&1); then
    fail "mailer-step tidy took 3x for a number of days"
  fi
}

# hub-toss, the after-session toss of a regional hub: what it moves from a link's box
# into the inbound, what it deletes, and what waits. One row per case: the box and the
# inbound before, then what each holds after. Packets are written by write_packet.
# write_packet PACKET MESSAGE...: a type-2 packet from 1:100/1 to the hub 1:102/4, one
# message per NET/NODE=FILE (a file attach for NET/NODE).
write_packet() {
  perl -e '
    my ($path, @messages) = @ARGV;
    my $out = pack("v12", 1, 4, 2027, 0, 3, 12, 0, 0, 0, 2, 100, 102) . "\0" x 34;
    for (@messages) {
      my ($net, $node, $file) = m{^(\d+)/(\d+)=(.+)$} or die "bad message $_\n";
      $out .= pack("v7", 2, 1, $node, 100, $net, 0x0011, 0) . "03 Jan 27  12:00:00\0" .
        "Sysop\0Sysop\0/srv/bbs/hub/mail/inbound/$file\0\x01INTL 1:$net/$node 1:100/1\r\0";
    }
    open(my $h, ">:raw", $path) or die "cannot write $path\n";
    print $h $out, "\0\0";' "$@"
}
check_hub_toss() {
  local hub_toss=$examples/hub-toss
  # name | box (files; PKT:NAME:MESSAGES for a packet) | inbound before | moved before (file or pkt:PACKET) | box after | inbound after
  local rows=(
    "the hub's own list taken in before its packet came|PKT:a.pkt:102/4=QRO00004.500,102/20=QRO00020.501|QRO00020.501|QRO00004.500 QRO00020.501||QRO00020.501 a.pkt"
    "a member's packet that carries again a file moved on before, beside a new one|PKT:a.pkt:100/1=QRI00020.996,100/1=QRI00020.997|QRI00020.997|QRI00020.996 QRI00020.997||QRI00020.997 a.pkt"
    "a member's list not here yet: the packet waits|PKT:a.pkt:102/4=QRO00004.500,102/20=QRO00020.501|QRO00004.500||a.pkt|QRO00004.500"
    "the packet sent again once its files went on|PKT:a.pkt:102/20=QRO00020.501||QRO00020.501||"
    "the same packet sent again while its files wait to go on|PKT:a.pkt:102/20=QRO00020.501|QRO00020.501|QRO00020.501 pkt:a.pkt||QRO00020.501"
    "binkd's second copy of a list, the same bytes|QRO00020.501 QRO00020.501.1|||| QRO00020.501"
    "binkd's copy of a list that went on before, other bytes|QRO00020.501.1||QRO00020.501:old|| QRO00020.501"
    "binkd's copy while the first still waits to go on|QRO00020.501.1|QRO00020.501||QRO00020.501.1|QRO00020.501"
    "crashmail's record of a routing it was killed in, the file sent on|| QRO00020.501.orphan|||"
    "crashmail's record of a routing, the file still here|| QRO00020.501 QRO00020.501.orphan||| QRO00020.501 QRO00020.501.orphan"
    "a packet that does not parse goes on for crashmail to judge|junk.pkt||||junk.pkt"
  )
  local row name box before moved box_after in_after t f messages sum
  for row in "${rows[@]}"; do
    IFS='|' read -r name box before moved box_after in_after <<<"$row"
    t=$work/hub/$((++hub_case))
    mkdir -p "$t/boxes/1-100-1" "$t/inbound"
    for f in $box; do
      if [[ $f == PKT:* ]]; then
        IFS=: read -r _ f messages <<<"$f"
        write_packet "$t/boxes/1-100-1/$f" ${messages//,/ }
      elif [[ $f == *.pkt ]]; then
        printf 'not a packet' >"$t/boxes/1-100-1/$f"
      else
        printf '%s' "${f%%.[0-9]}" >"$t/boxes/1-100-1/$f"
      fi
    done
    for f in $before; do printf '%s' "$f" >"$t/inbound/$f"; done
    for f in $moved; do
      if [[ $f == pkt:* ]]; then
        # The packet of this row moved on before: the same bytes.
        sum=$(md5sum <"$t/boxes/1-100-1/${f#pkt:}" | cut -d' ' -f1)
        echo "1-100-1 pkt:$sum"
      else
        sum=$(printf '%s' "${f%%:*}" | md5sum | cut -d' ' -f1)
        [[ $f == *:old ]] && sum=0
        echo "1-100-1 ${f%%:*} $sum"
      fi
    done >"$t/boxes/.moved"
    perl "$hub_toss" "$t/boxes" "$t/inbound" 1:100/1@fidonet true || fail "$name: hub-toss failed"
    [[ "$(cd "$t/boxes/1-100-1" && ls | sort | xargs)" == "$(xargs -n1 <<<"$box_after" | sort | xargs)" ]] ||
      fail "$name: the box holds '$(cd "$t/boxes/1-100-1" && ls | xargs)', not '$box_after'"
    # A packet moved on may get a new name; it is counted as a.pkt.
    [[ "$(cd "$t/inbound" && ls | sed 's/^[0-9a-f]*\.pkt$/a.pkt/; s/^junk\.pkt$/junk.pkt/' | sort | xargs)" == "$(xargs -n1 <<<"$in_after" | sort | xargs)" ]] ||
      fail "$name: the inbound holds '$(cd "$t/inbound" && ls | xargs)', not '$in_after'"
  done
  # The scheduled toss ("all") takes every link's box: files of a session binkd was
  # killed in, after which it ran nothing.
  t=$work/hub/all
  mkdir -p "$t/boxes/1-100-1" "$t/boxes/1-102-20" "$t/inbound"
  printf 'list' >"$t/boxes/1-100-1/QRO00020.501"
  printf 'scores' >"$t/boxes/1-102-20/QRI00020.996"
  perl "$hub_toss" "$t/boxes" "$t/inbound" all true || fail "hub-toss all failed"
  [[ $(cd "$t/inbound" && ls | xargs) == "QRI00020.996 QRO00020.501" ]] ||
    fail "hub-toss all left the inbound with '$(cd "$t/inbound" && ls | xargs)', not both boxes' files"
}

check_schedulers() {
  local f line
  for f in "$examples"/crontab.*; do
    while IFS= read -r line; do
      [[ $line =~ ^[[:space:]]*(#|$) || $line =~ ^[A-Z_]+= ]] && continue
      read -r -a w <<<"$line"
      ((${#w[@]} > 5)) || { fail "${f##*/}: not a crontab line: $line"; continue; }
      [[ ${w[5]} == umask && ${w[6]} == "027;" ]] || fail "${f##*/}: the line does not set umask 027 first: $line"
      [[ $line =~ cd\ \"\$HOME/ibbs\"\ \&\& ]] ||
        fail "${f##*/}: qrb-ibbs not run in the board folder of the account: $line"
      # The health report: its whole output is what cron mails.
      if [[ $line == *"qrb-bulletin --health"* ]]; then
        [[ $line != *'>'* ]] || fail "${f##*/}: the health report is hidden from cron's mail: $line"
        continue
      fi
      # The nightly tidy: logrotate as the account, its own state, and the netmail.
      if [[ $line == *logrotate* ]]; then
        [[ $line == *'logrotate --state "$HOME/log/logrotate.state" "$HOME/etc/logrotate.conf"'* &&
          $line == *'mailer-step tidy "$HOME/mail/netmail" "$KEEP_NETMAIL_DAYS"'* && $line != *'>'* ]] ||
          fail "${f##*/}: the tidy line does not rotate the board's logs and tidy its netmail, loudly: $line"
        continue
      fi
      [[ $line =~ qrb-ibbs\ -IBBSOUT\ \>/dev/null && $line =~ qrb-ibbs\ -IBBSIN\ \>/dev/null ]] ||
        fail "${f##*/}: the line does not run -IBBSOUT and -IBBSIN with their screens sent to /dev/null: $line"
      # Only the screens go to /dev/null; the mailers' failures must reach cron's mail.
      [[ $(grep -o '>/dev/null' <<<"$line" | wc -l) == 2 && $line != *2\>* ]] ||
        fail "${f##*/}: more than the screens of qrb-ibbs is hidden: $line"
      ! [[ $line =~ (^|[[:space:]\;{\&|])(crashmail|binkd)[[:space:]] ]] ||
        fail "${f##*/}: crashmail or binkd run without mailer-step, their failures unseen: $line"
    done <"$f"
  done
  grep -qx 'KEEP_NETMAIL_DAYS=30' "$examples/crontab.node" && grep -qx 'KEEP_NETMAIL_DAYS=30' "$examples/crontab.coordinator" ||
    fail "a crontab does not keep stored netmail 30 days by default"
  local unit
  for unit in out in poll hub bulletin binkd health tidy; do
    f=$examples/qrb-ibbs-$unit@.service
    [[ -f $f ]] || { fail "no unit qrb-ibbs-$unit@.service"; continue; }
    grep -qx 'User=%i' "$f" || fail "${f##*/} does not run as the board's account"
    grep -qx 'UMask=0027' "$f" || fail "${f##*/} does not set umask 027"
    grep -qx 'StandardError=journal' "$f" || fail "${f##*/} does not send failures to the journal"
    grep -qx 'OnFailure=qrb-ibbs-failed@%i.service' "$f" || fail "${f##*/} does not mail its failure"
    ! grep -qE '^Exec[A-Za-z]*=[-@:+!]*(/usr/s?bin/)?(crashmail|binkd +-p)' "$f" ||
      fail "${f##*/} runs a mailer without mailer-step"
    [[ $unit == health ]] && continue
    grep -qx 'ReadWritePaths=/srv/bbs/%i' "$f" || fail "${f##*/} may write more than the board's folders"
    # binkd.cfg can make binkd run commands: no unit may write etc/, those that run
    # crashmail only its own folder, for crashmail's lock.
    grep -qx 'ReadOnlyPaths=/srv/bbs/%i/etc' "$f" || fail "${f##*/} may write etc/, binkd.cfg among it"
    if grep -q 'mailer-step \(toss\|scan\)' "$f"; then
      grep -qx 'ReadWritePaths=/srv/bbs/%i/etc/crashmail' "$f" || fail "${f##*/} cannot write crashmail's lock"
    else
      ! grep -q '^ReadWritePaths=.*/etc' "$f" || fail "${f##*/} may write in etc/ without running crashmail"
    fi
  done
  [[ $(grep -c '^ReadWritePaths=' "$examples/qrb-ibbs-health@.service") == 0 ]] || fail "health@ may write"
  grep -qx 'ExecStart=/usr/bin/qrb-ibbs -IBBSOUT' "$examples/qrb-ibbs-out@.service" || fail "out@ does not run -IBBSOUT"
  grep -qx 'ExecStart=/usr/bin/qrb-ibbs -IBBSIN' "$examples/qrb-ibbs-in@.service" || fail "in@ does not run -IBBSIN"
  [[ $(grep -cxE 'ExecStart=/usr/bin/qrb-ibbs -IBBS(IN|OUT)' "$examples/qrb-ibbs-hub@.service") == 2 ]] ||
    fail "hub@ does not run -IBBSIN and -IBBSOUT"
  grep -qx 'Wants=qrb-ibbs-out@%i.service qrb-ibbs-in@%i.service' "$examples/qrb-ibbs-poll@.service" &&
    grep -qx 'Before=qrb-ibbs-in@%i.service' "$examples/qrb-ibbs-poll@.service" ||
    fail "poll@ does not pull in the outbound run before and the inbound run after the call"
  for unit in poll hub; do
    [[ -f $examples/qrb-ibbs-$unit@.timer ]] || fail "no timer for qrb-ibbs-$unit@.service"
  done
  for f in crontab.coordinator crontab.node; do
    grep -q 'qrb-bulletin --health' "$examples/$f" || fail "$f does not mail the health report"
  done
  # A report with a line fails the unit, whose failure is mailed.
  grep -qxF "ExecStart=/bin/sh -c 'report=\$\$(/usr/bin/qrb-bulletin --health) || exit; [ -z \"\$\$report\" ] || { echo \"\$\$report\"; exit 1; }'" \
    "$examples/qrb-ibbs-health@.service" &&
    grep -qx 'StandardOutput=journal' "$examples/qrb-ibbs-health@.service" &&
    [[ -f $examples/qrb-ibbs-health@.timer ]] || fail "health@ does not put the daily health report in the journal and the mail"
  grep -qx 'ExecStart=/usr/local/bin/failure-mail %i' "$examples/qrb-ibbs-failed@.service" ||
    fail "failed@ does not mail the failure"
  [[ -f $examples/qrb-ibbs-tidy@.timer ]] || fail "no timer for qrb-ibbs-tidy@.service"
  for unit in in hub; do
    grep -qx 'Wants=qrb-ibbs-bulletin@%i.service' "$examples/qrb-ibbs-$unit@.service" &&
      grep -qx 'Before=qrb-ibbs-bulletin@%i.service' "$examples/qrb-ibbs-$unit@.service" ||
      fail "$unit@ does not publish the bulletins after its run"
  done
}

check_units() {
  command -v systemd-analyze >/dev/null 2>&1 ||
    { fail "systemd-analyze is not installed: the units cannot be checked (apt-get install systemd)"; return; }
  [[ -x $binary ]] || { fail "no program $binary"; return; }
  local unit units=() out
  # An instance of each template; the programs are the ones just built (qrb-bulletin
  # beside qrb-ibbs), since verify checks that ExecStart names an executable.
  local bulletin binkd
  bulletin=$(dirname "$binary")/qrb-bulletin
  binkd=$(command -v binkd || echo /usr/sbin/binkd)
  [[ -x $bulletin ]] || { fail "no program $bulletin"; return; }
  [[ -x $binkd ]] || { fail "binkd is not installed: the units cannot be verified (apt-get install binkd)"; return; }
  cp "$examples/mailer-step" "$work/mailer-step" && chmod 755 "$work/mailer-step"
  cp "$examples/failure-mail" "$work/failure-mail" && chmod 755 "$work/failure-mail"
  local logrotate
  logrotate=$(command -v logrotate || echo /usr/sbin/logrotate)
  [[ -x $logrotate ]] || { fail "logrotate is not installed: the units cannot be verified (apt-get install logrotate)"; return; }
  for unit in "$examples"/qrb-ibbs-*@.service "$examples"/qrb-ibbs-*@.timer; do
    unit=${unit##*/}
    sed -e "s#/usr/bin/qrb-ibbs #$binary #; s#/usr/bin/qrb-ibbs\$#$binary#" -e "s#/usr/bin/qrb-bulletin#$bulletin#" \
      -e "s#/usr/local/bin/mailer-step#$work/mailer-step#" -e "s#/usr/sbin/binkd#$binkd#" \
      -e "s#/usr/local/bin/failure-mail#$work/failure-mail#" -e "s#/usr/sbin/logrotate#$logrotate#" \
      "$examples/$unit" >"$work/${unit/@/@nightowl}"
    units+=("$work/${unit/@/@nightowl}")
  done
  # verify reports unknown keys without failing, so any word from it is a fault.
  if ! out=$(cd "$work" && systemd-analyze verify --man=no "${units[@]}" 2>&1) || [[ -n $out ]]; then
    fail "systemd-analyze verify:"$'\n'"$out"
  fi
  # The hardening: an exposure of at most 4.5 for every service.
  for unit in "${units[@]}"; do
    [[ $unit == *.service ]] || continue
    out=$(cd "$work" && systemd-analyze security --offline=yes --threshold=45 --no-pager "$unit" 2>&1) ||
      fail "systemd-analyze security rates ${unit##*/} above 4.5:"$'\n'"$(tail -n 1 <<<"$out")"
    echo "${unit##*/}: $(grep -o 'Overall exposure level.*' <<<"$out")"
  done
}

case $check in
  mailers) check_mailers ;;
  schedulers) check_schedulers ;;
  units) check_units ;;
  hubtoss) hub_case=0; check_hub_toss ;;
  *) echo "usage: $0 mailers|schedulers|units|hubtoss [QRB_IBBS_BINARY]" >&2; exit 2 ;;
esac
((failures == 0)) || exit 1
echo "ok: $check"
