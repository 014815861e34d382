# shellcheck shell=bash
# Sourced by the scripts that build: need_packages PACKAGE... installs the Debian
# packages of the list that are missing. As root it runs apt-get; otherwise it prints
# the one apt-get line that installs them and exits with status 1. On a system without
# dpkg it checks nothing.
#
# The install leaves the host's services as they were: it brings no recommended
# package (Chromium's would bring avahi-daemon, listening on 0.0.0.0:5353), and a
# service or socket that a new package would enable and start (binkd's binkd.service,
# listening on 0.0.0.0:24554) is masked until the install is over (a runtime mask, gone
# at the next boot should the script be killed) and then disabled, so it never runs.
# The packages themselves stay installed, and so do their timers (man-db's, logrotate's
# housekeeping).
need_packages() {
  command -v dpkg-query >/dev/null 2>&1 || return 0
  local pkg missing=()
  for pkg in "$@"; do
    [[ $(dpkg-query -W -f '${Status}' "$pkg" 2>/dev/null) == *" installed" ]] || missing+=("$pkg")
  done
  ((${#missing[@]} == 0)) && return 0
  if [[ $(id -u) != 0 ]]; then
    echo "${0##*/}: missing ${missing[*]}; install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "${0##*/}: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  local apt=(apt-get install -y -q --no-install-recommends)
  { apt-get update -q && "${apt[@]}" --download-only "${missing[@]}"; } >&2 ||
    { echo "${0##*/}: could not download ${missing[*]}" >&2; exit 1; }
  local units=()
  [[ -d /run/systemd/system ]] && mapfile -t units < <(need_packages_units "${apt[@]}" "${missing[@]}")
  ((${#units[@]} == 0)) || systemctl mask --runtime --quiet "${units[@]}" >&2
  local status=0
  "${apt[@]}" "${missing[@]}" >&2 || status=1
  if ((${#units[@]})); then
    systemctl unmask --runtime --quiet "${units[@]}" >&2
    systemctl disable --quiet "${units[@]}" >&2 2>/dev/null || true
    systemctl daemon-reload >&2
  fi
  ((status == 0)) || { echo "${0##*/}: could not install ${missing[*]}" >&2; exit 1; }
}

# The service and socket units (templates aside) of the packages that
# "APT_INSTALL... PACKAGE..." would unpack, read from their downloaded .deb files.
need_packages_units() {
  local name version deb
  "$@" -s 2>/dev/null | awk '$1 == "Inst" { v = $3; gsub(/[()]/, "", v); print $2, v }' |
    while read -r name version; do
      for deb in /var/cache/apt/archives/"${name%%:*}_${version//:/%3a}"_*.deb; do
        [[ -f $deb ]] || continue
        dpkg-deb -c "$deb" | awk '{ print $NF }' |
          sed -nE 's#^\./(usr/)?lib/systemd/system/([^/@]+\.(service|socket))$#\2#p'
      done
    done | sort -u
}
