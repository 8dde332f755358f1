#!/usr/bin/env bash
# Installs whatever is missing on a Debian 12 machine: build tools, libraries, the Node.js
# packages of the test emulator. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-templates
  qml6-module-qtquick-window qml6-module-qtqml-workerscript qml6-module-qtquick-shapes
  qml6-module-qttest qml6-module-qtquick-dialogs qml6-module-qtqml-models qt6-multimedia-dev
  qt6-httpserver-dev qt6-websockets-dev qt6-svg-dev
  libgrpc++-dev protobuf-compiler-grpc protobuf-compiler libprotobuf-dev
  nlohmann-json3-dev qcoro-qt6-dev libsqlite3-dev libxcb1-dev
  fonts-material-design-icons-iconfont fonts-dejavu-core
  libcsv-dev libzip-dev libxlsxwriter-dev
  libgtest-dev libgmock-dev clang libclang-rt-14-dev
  xvfb xauth imagemagick dbus openbox avahi-daemon
  file dpkg-dev desktop-file-utils appstream python3 chromium iproute2
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Node packages of the test peers (emulator, official client), pinned by the lock file.
if [ -f tools/emulator/package-lock.json ]; then
  if [ ! -d tools/emulator/node_modules ] || [ tools/emulator/package-lock.json -nt tools/emulator/node_modules ]; then
    (cd tools/emulator && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
