#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the programs and the tests need.
# Packages already present are skipped; run as root or with sudo available.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6serialport6-dev libqt6charts6-dev
  qt6-tools-dev qt6-tools-dev-tools libgl-dev
  libquazip1-qt6-dev libfreexl-dev libzint-dev libsodium-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk xvfb xauth
  python3-aiosmtpd  # local SMTP server the mail tests start
  openssl  # makes the mail tests' self-signed certificate
  qt6-translations-l10n  # Qt's own Chinese texts (file dialogs, standard buttons)
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
