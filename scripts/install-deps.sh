#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing the game need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
source "$(dirname "$0")/lib/debian-packages.sh"

packages=(
  build-essential cmake pkg-config git
  # The second compiler: the game logic and its tests are built by clang as well as GCC.
  clang-14
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libbrotli-dev libpng-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  # The game's text face, Liberation Sans, is carried in assets/native as this package has
  # it (with its licence); an update of the face is a copy from here.
  fonts-liberation2
  # The window tests: a display of their own, and keys pressed and windows found on it.
  xvfb xauth xdotool x11-utils
  # Installing and packaging: the validators of the desktop entry and the metainfo, the
  # manual page's renderer, the Debian package's dependency finder (dpkg-shlibdeps, which
  # reads the executable with file) and lintian.
  desktop-file-utils appstream man-db dpkg-dev file lintian
  # The board server: HTTP, its two databases, SHA-256 for the keys it keeps; its tests start
  # a throwaway PostgreSQL cluster and read its page in a headless browser.
  libcpp-httplib-dev libsqlite3-dev libpq-dev libssl-dev postgresql
  # The game asks a board over HTTP with libcurl.
  libcurl4-openssl-dev
  chromium chromium-driver python3-selenium
)

install_debian_packages "${packages[@]}"
