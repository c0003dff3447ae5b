#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Idempotent: packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-translations-l10n libgl-dev
  libsqlcipher-dev sqlcipher libzip-dev zip unzip libcurl4-openssl-dev libopenjp2-7-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-pyftpdlib python3-dbfread poppler-utils sqlite3 xvfb xauth x11-apps imagemagick xdg-utils
  python3-xlrd python3-xlwt libreoffice-calc-nogui
  fonts-dejavu-core fonts-liberation2
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
