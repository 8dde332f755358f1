#!/usr/bin/env bash
# Sets up what is missing, builds, and renders every page (light and dark, the display in its
# three timer themes, every display layout native and web) into docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build/tools/gallery/pacelark_gallery docs/screenshots
# The web display's layouts, through headless Chromium.
tools/gallery/web/render.sh docs/screenshots
