# The keys a sysop types into qrb-ibbs -SETUP for one board of a script's league, for
# the scripts that set leagues up (sourced, not run).
#
# board_setup_keys ROOT ADDRESS ROUTE_TO NAME COORDINATOR [SEPARATOR]
#   ROOT holds the board's folders game, ibbs, data, netmail, inbound and log; COORDINATOR
#   is 1 for the co-ordinator; SEPARATOR joins ROOT and each folder ("/", or "\" for a
#   DOS path ROOT). Option C, each field letter and its value, J for the co-ordinator, Q
#   to save; the co-ordinator also compiles its node list (N, then a key); Q quits.
board_setup_keys() {
  local r=$1 address=$2 route=$3 name=$4 coordinator=$5 s=${6:-/}
  printf 'C'
  printf '%s\n"%s"\n' A "$address" B "$route" \
    C "$r${s}game" D "$r${s}ibbs" E "$r${s}data" F "$r${s}netmail" G "$r${s}inbound" H "$r${s}log" \
    K "Sysop of $name" L "$name"
  ((coordinator)) && printf 'J\n'
  printf 'Q\n'
  ((coordinator)) && printf 'N '
  printf 'Q'
}
