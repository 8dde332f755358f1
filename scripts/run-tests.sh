#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test (unit, page, contract, end-to-end,
# and the bounded fuzz runs).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DPACELARK_BUILD_TESTS=ON
export QT_QPA_PLATFORM=offscreen
status=0
(cd build && ctest --output-on-failure --timeout 600 -j2) || status=1

# Decoders under libFuzzer with address and undefined sanitizers, each for a bounded time.
if [ -f fuzz/CMakeLists.txt ] && [ "${PACELARK_SKIP_FUZZ:-0}" != "1" ]; then
  # fuzz/ is a small standalone project over the decoding layers and entry points only.
  CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build build-fuzz --parallel "$(nproc)"
  (cd build-fuzz && ctest --output-on-failure -L fuzz --parallel "$(nproc)") || status=1
fi
exit $status
