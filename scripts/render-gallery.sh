#!/usr/bin/env bash
# Sets up what is missing, builds, and renders every page (light and dark, the display in its
# three timer themes) into docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build/tools/gallery/pacelark_gallery docs/screenshots
