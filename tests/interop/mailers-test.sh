#!/usr/bin/env bash
# Interoperability test: two boards on this machine, carried by Debian's crashmail
# (tosser) and binkd (binkp mailer) on loopback ports.
#   1. The mailers alone: a stored file-attach message written by hand goes out through
#      crashmail SCAN and a binkd session; the attached file arrives byte-identical in
#      the other board's inbound, with a .pkt that the other board's crashmail TOSS takes.
#   2. A node's -IBBSOUT: its QRI packet and netmail are carried the same way to the
#      co-ordinator's inbound, byte-identical.
#   3. The way back: the co-ordinator's -IBBSIN files that packet, its -IBBSOUT sends the
#      ranked list as a QRO packet, carried the same way to the node, whose -IBBSIN
#      installs it as TOP-IBBS.DAT.
#   4. A node with a key pair (qrb-keys new): its -IBBSOUT writes the packet and its
#      signature file, each attached by a netmail of its own; one crashmail SCAN and one
#      binkd session carry both to the co-ordinator's inbound, byte-identical.
# Usage: tests/interop/mailers-test.sh [QRB_IBBS_BINARY]   (default build/qrb-ibbs)
# Installs crashmail and binkd when missing (needs root then). Every daemon it starts is
# stopped by its PID on exit. Exit status 0 when every check holds.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/mailers/mailers.sh
. "$repo/scripts/mailers/mailers.sh"
binary=$(realpath "${1:-$repo/build/qrb-ibbs}" 2>/dev/null || true)
keys=$(dirname "$binary")/qrb-keys

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "-- $*"; }

[[ -x $binary ]] || fail "no built program at ${1:-$repo/build/qrb-ibbs} (build first)"
[[ -x $keys ]] || fail "no qrb-keys beside $binary (build it first)"
mailers_need_tools || fail "crashmail and binkd are needed"

# A short folder: the subject of a stored message holds at most 71 characters.
work=$(mktemp -d /tmp/qrb-interop.XXXXXX)
finish() {
  local status=$?
  mailers_stop_all
  if ((status == 0)); then
    rm -rf "$work"
  else
    echo "the boards stay in $work for a look (tool output in */mailer/*.out)" >&2
  fi
}
trap finish EXIT
trap "exit 130" INT
trap "exit 143" TERM

password=$(od -An -N4 -tx4 /dev/urandom | tr -d ' \n')
node_addr=1:234/5
hub_addr=1:234/1
node=$work/node
hub=$work/hub
for board in "$node" "$hub"; do
  mkdir -p "$board"/{game,ibbs,data,netmail,inbound,log}
done
"$here/write-board-config.pl" "$node/ibbs/QRB-IBBS.CFG" own=$node_addr route=$hub_addr \
  root="$node" bbs="Node Board" || fail "cannot write the node's configuration"
"$here/write-board-config.pl" "$hub/ibbs/QRB-IBBS.CFG" own=$hub_addr route=$hub_addr \
  root="$hub" bbs="Hub Board" coordinator=1 || fail "cannot write the co-ordinator's configuration"

node_port= hub_port=
mailers_free_port node_port && mailers_free_port hub_port || fail "no free ports"
mailers_configure_board "$node/mailer" "$node/ibbs" "$node_port" "$hub_addr,$hub_port,$password" ||
  fail "cannot configure the node's mailers"
mailers_configure_board "$hub/mailer" "$hub/ibbs" "$hub_port" "$node_addr,$node_port,$password" ||
  fail "cannot configure the co-ordinator's mailers"
mailers_start "$node/mailer" || fail "the node's binkd does not start"
mailers_start "$hub/mailer" || fail "the co-ordinator's binkd does not start"
step "binkd of the node on 127.0.0.1:$node_port, of the co-ordinator on 127.0.0.1:$hub_port"

# Runs qrb-ibbs with one command word in a board's program folder; one key cuts the
# closing pause short.
run_program() {
  local board=$1 word=$2 status=0
  (cd "$board/ibbs" && printf ' ' | TERM=dumb timeout 60 "$binary" "$word" >"$board/log/run$word.out" 2>&1) || status=$?
  ((status == 0)) || fail "qrb-ibbs $word on $board ended with status $status"
  if grep -q 'ERROR:[0-9]' "$board/log/run$word.out"; then
    fail "qrb-ibbs $word on $board reported $(grep -o 'ERROR:[0-9]*' "$board/log/run$word.out" | head -1)"
  fi
}

# The single file of a folder whose name matches a pattern, or a failure.
only_file() {
  local dir=$1 pattern=$2 found=()
  shopt -s nullglob
  found=("$dir"/$pattern)
  shopt -u nullglob
  ((${#found[@]} == 1)) || fail "expected one $pattern in $dir, found ${#found[@]}: $(ls -A "$dir" | tr '\n' ' ')"
  echo "${found[0]}"
}

# Carries a stored message and its attached packet to the receiver: crashmail SCAN and
# one binkd session from the sender, then checks the packet arrived byte-identical
# beside a .pkt and that the receiver's crashmail TOSS takes that .pkt in.
carry() {
  local from=$1 to=$2 to_addr=$3 msg=$4 packet=$5
  local name pkt
  name=$(basename "$packet")
  mailers_clean_data "$from/ibbs" 0 || fail "cannot clean the data folder of $from"
  [[ -e $packet ]] || fail "the data folder cleaning deleted $name while its message waits"
  mailers_scan "$from/mailer" || fail "crashmail SCAN on $from"
  [[ ! -e $msg ]] || fail "crashmail did not send (and kill) $msg"
  mailers_poll "$from/mailer" "$to_addr" || fail "binkd session from $from to $to_addr"
  [[ -f $to/inbound/$name ]] || fail "$name did not arrive in $to/inbound (it holds: $(ls -A "$to/inbound" | tr '\n' ' '))"
  cmp -s "$packet" "$to/inbound/$name" || fail "$name arrived in $to/inbound with other bytes"
  pkt=$(only_file "$to/inbound" '*.pkt')
  local before
  before=$(ls "$to/netmail" | wc -l)
  mailers_toss "$to/mailer" || fail "crashmail TOSS on $to"
  [[ ! -e $pkt ]] || fail "crashmail TOSS left $(basename "$pkt") in $to/inbound"
  (($(ls "$to/netmail" | wc -l) == before + 1)) || fail "crashmail TOSS imported no netmail into $to/netmail"
  [[ -z $(ls -A "$from/mailer/packets") ]] || fail "binkd left the sent copy in $from/mailer/packets"
  mailers_clean_data "$from/ibbs" 0 || fail "cannot clean the data folder of $from"
  [[ ! -e $packet ]] || fail "the data folder cleaning left the sent $name"
  step "$name carried from $(basename "$from") to $(basename "$to"), byte-identical; the .pkt was tossed"
}

step "1. the mailers alone: a stored message written by hand"
printf 'hand-made packet\0\1\2\r\n\377' >"$node/data/QRI00005.900"
"$here/write-stored-message.pl" "$node/netmail/2.msg" "$node/data/QRI00005.900" $hub_addr $node_addr ||
  fail "cannot write the hand-made message"
carry "$node" "$hub" $hub_addr "$node/netmail/2.msg" "$node/data/QRI00005.900"
rm -f "$hub/inbound/QRI00005.900"

step "2. the node's -IBBSOUT, carried to the co-ordinator"
"$repo/scripts/stand-in-game.pl" "$node/game" "Ann Example=1200" "Bob Example=800" "Cy Example=-5" ||
  fail "the stand-in game cannot write the local list"
run_program "$node" -IBBSOUT
packet=$(only_file "$node/data" 'QRI00005.*')
msg=$(only_file "$node/netmail" '*.msg')
[[ $(basename "$packet") == QRI00005.001 ]] || fail "the node's packet is $(basename "$packet"), not QRI00005.001"
(($(stat -c %s "$packet") == 3 * 74)) || fail "the node's packet holds $(stat -c %s "$packet") bytes, not 3 records"
step "the node wrote $(basename "$packet") and $(basename "$msg")"
cp "$packet" "$work/node-packet"
carry "$node" "$hub" $hub_addr "$msg" "$packet"

step "3. the co-ordinator's -IBBSIN and -IBBSOUT; its QRO packet carried back to the node"
# The co-ordinator's compiled node list names the node (zone, net, node, BBS name).
perl -e 'print pack("s<3 A35", 1, 234, 5, "Node Board")' >"$hub/ibbs/QRB-NODE.DAT"
"$repo/scripts/stand-in-game.pl" "$hub/game" "Hal Example=900" || fail "the stand-in game cannot write the hub's list"
run_program "$hub" -IBBSIN
[[ ! -e $hub/inbound/QRI00005.001 ]] || fail "the co-ordinator's -IBBSIN did not take in QRI00005.001"
run_program "$hub" -IBBSOUT
qro=$(only_file "$hub/data" 'QRO00005.*')
(($(stat -c %s "$qro") == 11 * 74)) || fail "the co-ordinator's packet holds $(stat -c %s "$qro") bytes, not 11 records"
# The message is the one the log names ("attached to N.MSG"); on the host it is N.msg.
number=$(grep -ao 'attached to [0-9]*\.MSG' "$hub/log/QRB-IBBS.LOG" | tail -1 | tr -dc '0-9')
hub_msg=$hub/netmail/$number.msg
[[ -n $number && -f $hub_msg ]] || fail "no stored message $hub_msg for the log's last 'attached to' line"
step "the co-ordinator wrote $(basename "$qro") and $(basename "$hub_msg")"
cp "$qro" "$work/hub-packet"
carry "$hub" "$node" $node_addr "$hub_msg" "$qro"
run_program "$node" -IBBSIN
[[ -f $node/game/TOP-IBBS.DAT ]] || fail "the node's -IBBSIN installed no TOP-IBBS.DAT"
cmp -s "$work/hub-packet" "$node/game/TOP-IBBS.DAT" || fail "the node's TOP-IBBS.DAT differs from the QRO packet sent"
cmp -s "$hub/game/TOP-IBBS.DAT" "$node/game/TOP-IBBS.DAT" || fail "the node's TOP-IBBS.DAT differs from the co-ordinator's"
[[ -z $(ls -A "$node/inbound") ]] || fail "the node's inbound still holds $(ls -A "$node/inbound" | tr '\n' ' ')"
step "TOP-IBBS.DAT of the node equals the co-ordinator's packet and its own list"

step "4. a node with a key pair: the packet and its signature file, each by its own netmail"
(cd "$node/ibbs" && "$keys" new >"$node/log/keys.out" 2>&1) || fail "qrb-keys new on the node: $(cat "$node/log/keys.out")"
"$repo/scripts/stand-in-game.pl" "$node/game" "Ann Example=1300" || fail "the stand-in game cannot write the local list"
ls "$node/netmail" >"$work/netmail-before"
run_program "$node" -IBBSOUT
mapfile -t sent < <(ls "$node/netmail" | comm -13 "$work/netmail-before" -)
packet=$(only_file "$node/data" 'QRI00005.*')
signature=$(only_file "$node/data" 'QSI00005.*')
[[ $(basename "$signature") == QSI00005.002 && $(basename "$packet") == QRI00005.002 ]] ||
  fail "the node wrote $(basename "$packet") and $(basename "$signature"), not QRI00005.002 and QSI00005.002"
((${#sent[@]} == 2)) || fail "the node wrote ${#sent[@]} messages, not 2: ${sent[*]}"
mailers_clean_data "$node/ibbs" 0 || fail "cannot clean the data folder of the node"
mailers_scan "$node/mailer" || fail "crashmail SCAN on the node"
for message in "${sent[@]}"; do
  [[ ! -e $node/netmail/$message ]] || fail "crashmail did not send (and kill) $message"
done
mailers_poll "$node/mailer" $hub_addr || fail "binkd session from the node to $hub_addr"
for file in "$packet" "$signature"; do
  cmp -s "$file" "$hub/inbound/$(basename "$file")" || fail "$(basename "$file") did not arrive byte-identical in $hub/inbound"
done
step "$(basename "$packet") and $(basename "$signature") carried to the co-ordinator by one session, byte-identical"

mailers_stop_all
for board in "$node" "$hub"; do
  pid=$(cat "$board/mailer/binkd.pid")
  [[ ! -d /proc/$pid ]] || fail "binkd $pid still runs after the stop"
done
echo "PASS: qrb-ibbs traffic carried by crashmail and binkd"
