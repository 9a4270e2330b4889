#!/usr/bin/env bash
# Installs the Debian 12 packages that configure, the build, the tests and the
# programs need. Packages already present are skipped; run as root or with sudo.
#   tools/install-deps.sh          install what is missing
#   tools/install-deps.sh --list   print the list, one package a line
# This is the project's one list: tools/check-deps.sh reads it from here and
# fails CI when the build used a package the list does not bring.
# One package (or a small group) a line, with what it is for. Name real
# packages, not virtual names, so that the "already installed" test below works.
set -euo pipefail
PKGS=(
  build-essential               # C and C++ compiler, make, libc headers
  lld                           # fast linker (the build uses it when present)
  cmake                         # build system
  ninja-build                   # build tool
  pkg-config                    # finds libgsf, libsodium, libcurl and sqlite3
  qt6-base-dev                  # Qt Core, Gui, Widgets, Sql, PrintSupport, Network, Test
  qt6-base-dev-tools            # moc, uic, rcc
  libqt6sql6-sqlite             # QtSql's SQLite driver, loaded at run time
  qt6-serialport-dev            # Qt SerialPort (till devices)
  qt6-charts-dev                # Qt Charts (statistics)
  libqt6opengl6-dev             # Qt OpenGL: Qt Charts' CMake files need it, qt6-charts-dev does not pull it in
  qt6-tools-dev qt6-tools-dev-tools  # Qt tools (Designer, UI tools, translations)
  libgl-dev                     # OpenGL headers and libraries Qt Gui's CMake files ask for
  libquazip1-qt6-dev            # zip archives (workbooks, backups)
  libgsf-1-dev                  # compound documents: the streams of old binary .xls workbooks
  libzint-dev                   # barcodes
  libsodium-dev                 # password hashing
  libcurl4-openssl-dev          # mail over SMTP, contract attachments over FTPS
  libgtest-dev libgmock-dev     # tests
  libbenchmark-dev              # benchmarks (-DSTOCKARA_BENCH=ON)
  fonts-noto-cjk                # Chinese text in the programs and reports
  xvfb xauth                    # running the programs without a display; xvfb-run for the window tests on an X server
  openbox                       # small window manager: the window tests on an X server run under it
  python3-aiosmtpd              # local SMTP server the mail tests start
  openssl                       # makes the mail and FTP tests' self-signed certificates
  python3-pyftpdlib             # local FTP server the contract attachment tests start
  python3-openssl               # TLS of that FTP server (explicit FTPS)
  python3-xlwt                  # old binary workbooks (.xls) the import tests write
  qt6-translations-l10n         # Qt's own Chinese texts (file dialogs, standard buttons)
  poppler-utils                 # pdftoppm, pdfinfo: the print tests render the written PDF pages
  libzbar-dev                   # barcode scanner library: the print tests read printed labels and tickets back
  qt6-multimedia-dev            # Qt Multimedia: the camera of the goods and member pictures
  libsqlite3-dev                # the dataset layer keeps compiled statements on the engine's own handle
  libcups2-dev                  # the till's cash drawer: a raw job on the default print queue
)
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${PKGS[@]}"
  exit 0
fi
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
