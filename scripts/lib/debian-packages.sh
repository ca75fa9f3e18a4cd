# shellcheck shell=bash
# Debian's binary packages, installed when missing.
#
#   source scripts/lib/debian-packages.sh
#   install_debian_packages PKG...
#                              installs those of PKG that are not installed yet (apt-get
#                              update first, no recommends, through sudo when not root);
#                              does nothing, and asks apt nothing, when all are there.

install_debian_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ "${#missing[@]}" -gt 0 ] || return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}
