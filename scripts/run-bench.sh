#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the app benchmark: a controller and a display
# process on the test emulator, in a 1920×1080 virtual X screen when there is no display.
# Extra arguments go to the benchmark (--runs N, --commands N, --full-screen-seconds S).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DPACELARK_BUILD_TESTS=ON
bench=build/bench/app/pacelark_app_bench
if [ -n "${DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
  exec "$bench" "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$bench" "$@"
