#!/usr/bin/env bash
# Sets up what is missing on Debian 12, builds the app and writes its Debian package to
# dist/pacelark_<version>_<architecture>.deb; `sudo apt install ./dist/pacelark_*.deb` installs
# it with what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
# The package holds the app only: the tests and tools need not be built for it.
cmake --build "$BUILD_DIR" --target pacelark --parallel "$(nproc)"
rm -rf "$BUILD_DIR/package"
cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$BUILD_DIR/package" >/dev/null
mkdir -p dist
for deb in "$BUILD_DIR"/package/pacelark_*.deb; do
  mv -f "$deb" dist/
  echo "dist/$(basename "$deb")"
done
