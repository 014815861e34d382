# The keys a sysop types into qrb-ibbs -SETUP for one board of a script's league, for
# the scripts that set leagues up (sourced, not run).
#
# board_setup_keys ROOT ADDRESS ROUTE_TO NAME COORDINATOR
#   ROOT holds the board's folders game, ibbs, data, netmail, inbound and log; COORDINATOR
#   is 1 for the co-ordinator. Option C, each field letter and its value, J for the
#   co-ordinator, Q to save; the co-ordinator also compiles its node list (N, then a
#   key); Q quits.
board_setup_keys() {
  local r=$1 address=$2 route=$3 name=$4 coordinator=$5
  printf 'C'
  printf '%s\n"%s"\n' A "$address" B "$route" \
    C "$r/game" D "$r/ibbs" E "$r/data" F "$r/netmail" G "$r/inbound" H "$r/log" \
    K "Sysop of $name" L "$name"
  ((coordinator)) && printf 'J\n'
  printf 'Q\n'
  ((coordinator)) && printf 'N '
  printf 'Q'
}
