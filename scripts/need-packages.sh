# shellcheck shell=bash
# Sourced by the scripts that build: need_packages PACKAGE... installs the Debian
# packages of the list that are missing. As root it runs apt-get; otherwise it prints
# the one apt-get line that installs them and exits with status 1. On a system without
# dpkg it checks nothing.
need_packages() {
  command -v dpkg-query >/dev/null 2>&1 || return 0
  local pkg missing=()
  for pkg in "$@"; do
    [[ $(dpkg-query -W -f '${Status}' "$pkg" 2>/dev/null) == *" installed" ]] || missing+=("$pkg")
  done
  ((${#missing[@]} == 0)) && return 0
  if [[ $(id -u) != 0 ]]; then
    echo "${0##*/}: missing ${missing[*]}; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "${0##*/}: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  { apt-get update -q && apt-get install -y -q "${missing[@]}"; } >&2 ||
    { echo "${0##*/}: could not install ${missing[*]}" >&2; exit 1; }
}
