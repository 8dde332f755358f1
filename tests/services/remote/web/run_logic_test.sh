#!/bin/sh
# Runs the web display's test pages in headless Chromium and fails when a page reports a
# failure. Exits 77 (skipped) only when no Chromium can be started here.
here=$(cd "$(dirname "$0")" && pwd)

browser=""
for name in "${CHROMIUM:-}" chromium chromium-browser google-chrome; do
    if [ -n "$name" ] && command -v "$name" >/dev/null 2>&1; then
        browser=$name
        break
    fi
done
if [ -z "$browser" ]; then
    echo "SKIP: no chromium found (set CHROMIUM to one)"
    exit 77
fi

profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT

if ! timeout 60 "$browser" --headless=new --no-sandbox --disable-gpu --disable-dev-shm-usage --user-data-dir="$profile" \
        --dump-dom about:blank >/dev/null 2>&1; then
    echo "SKIP: $browser cannot run headless here"
    exit 77
fi

status=0
for page in logic_test.html display_test.html; do
    # Virtual time lets the page's timers (reconnect waits, second turns) run without waiting.
    dom=$(timeout 120 "$browser" --headless=new --no-sandbox --disable-gpu --disable-dev-shm-usage --user-data-dir="$profile" \
              --allow-file-access-from-files --virtual-time-budget=120000 \
              --dump-dom "file://$here/$page" 2>/dev/null)
    report=$(printf '%s\n' "$dom" | awk '/<pre id="result">/ { on = 1 } on { print } on && /<\/pre>/ { exit }' |
                 sed 's/<\/*pre[^>]*>//g')
    echo "== $page"
    echo "$report"
    case "$dom" in
        *"<title>PASS</title>"*) ;;
        *) echo "$page: FAILED"; status=1 ;;
    esac
done
exit $status
