#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, run, test and package the program.
# Idempotent and non-interactive; refreshes the package lists only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-translations-l10n
  libreoffice-writer libreoffice-dev libreoffice-dev-common
  qt6-webengine-dev libqt6webenginecore6-bin
  libcurl4-openssl-dev libpcre2-dev libuchardet-dev libsodium-dev
  libgtest-dev libgmock-dev libcpp-httplib-dev libssl-dev openssl
  catdoc unzip xvfb xauth x11-apps imagemagick fonts-wqy-zenhei
  desktop-file-utils appstream lintian
  clang python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
