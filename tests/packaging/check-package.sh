#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks what a user installs: the files, the
# dependencies, the desktop entry, the icon sizes, the AppStream metainfo, and that the
# packaged app starts. check-package.sh <build dir> <work dir> <version>
set -euo pipefail
build=$1 work=$2 version=$3

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

rm -rf "$work" && mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb="$work/pacelark_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work"; fail "no $deb"; }
if grep -q "CPackDeb: file utility is not available" "$work/cpack.log"; then fail "dependencies not computed: 'file' is missing"; fi

# Files.
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
sizes="16 24 32 48 64 128 256 512"
expected=(/usr/bin/pacelark /usr/share/applications/pacelark.desktop /usr/share/icons/hicolor/scalable/apps/pacelark.svg)
for size in $sizes; do expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/pacelark.png"); done
for file in "${expected[@]}"; do grep -qx "$file" "$work/contents" || fail "$file is not in the package"; done
metainfo=$(grep -E '^/usr/share/metainfo/[^/]+\.metainfo\.xml$' "$work/contents") || fail "no AppStream metainfo"

# Dependencies: the shared libraries (found by dpkg-shlibdeps) and the QML modules.
depends=$(dpkg-deb --field "$deb" Depends)
for package in libc6 libqt6core6 libqt6quick6 libqt6dbus6 libqt6multimedia6 libssl3 libsqlite3-0 \
               qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-templates; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] || fail "Depends lacks $package: $depends"
done

# What the desktop reads.
root="$work/root"
dpkg-deb --extract "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/pacelark.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root$metainfo" || fail "metainfo"
appstreamcli validate-tree --no-net "$root" || fail "installed tree"
grep -q "<release version=\"$version\"" "$root$metainfo" || fail "the metainfo has no release $version"
exec_line=$(grep '^Exec=' "$root/usr/share/applications/pacelark.desktop")
[ -x "$root/usr/bin/${exec_line#Exec=}" ] || fail "$exec_line names no packaged program"
for size in $sizes; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/pacelark.png"
  # The PNG header holds width and height as big-endian words at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x${height}"
done

# The packaged app starts as its menu entry starts it: it shows its first page, which it
# records as the last route.
home="$work/home"
mkdir -p "$home"
XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" HOME="$home" \
  QT_QPA_PLATFORM=offscreen "$root/usr/bin/${exec_line#Exec=}" >"$work/app.log" 2>&1 &
app=$!
started=0
for _ in $(seq 1 600); do
  if grep -qs '"last_route"' "$home/data/pacelark/preferences.json"; then started=1; break; fi
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
[ "$started" = 1 ] || { cat "$work/app.log"; fail "the packaged app did not show its first page"; }
echo "package $(basename "$deb") checked: $(du -h "$deb" | cut -f1)"
