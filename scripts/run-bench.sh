#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the display layouts' benchmark and the app benchmark: a controller and a display
# process on the test emulator. Without a display it runs in a 1920×1080 virtual X screen with
# a window manager (full screen is the window manager's job).
# Extra arguments go to the benchmark (--runs N, --commands N, --full-screen-seconds S).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DPACELARK_BUILD_TESTS=ON
# The display layouts first, offscreen: the digits' share of the screen and each layout's CPU.
QT_QPA_PLATFORM=offscreen build/bench/display_layouts/display_layouts_bench || echo "display layouts: goals missed (see above)"
bench=build/bench/app/pacelark_app_bench
if [ -n "${DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
  exec "$bench" "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  openbox >/dev/null 2>&1 & wm=$!
  sleep 1
  status=0
  "$0" "$@" || status=$?
  kill $wm
  exit $status' "$bench" "$@"
