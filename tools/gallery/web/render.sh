#!/bin/sh
# Renders the web display in every layout and phase at 1920×1080 and 1280×720 into the folder
# given (default docs/screenshots), through headless Chromium.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../../docs/screenshots}
browser=${CHROMIUM:-chromium}
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
for layout in ring digits clock agenda minimal; do
    for phase in running warning overtime; do
        for size in 1920,1080 1280,720; do
            name="web-layout-$layout-$phase-$(echo "$size" | tr , x).png"
            timeout 60 "$browser" --headless=new --no-sandbox --disable-gpu --disable-dev-shm-usage --hide-scrollbars \
                --user-data-dir="$profile" --allow-file-access-from-files --virtual-time-budget=2000 \
                --window-size="$size" --screenshot="$out/$name" \
                "file://$here/layouts.html?layout=$layout&phase=$phase" >/dev/null 2>&1
            echo "$out/$name"
        done
    done
done
