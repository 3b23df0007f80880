#!/usr/bin/env bash
# The install as a user or a package makes it: `cmake --install` into a fresh prefix, then the
# installed files are where a desktop looks for them, they validate, and the installed game,
# started from elsewhere, finds its resources beside itself and runs headless.
#   tests/host/install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
app=io.github.stormcircuit.Stormcircuit
exe=$prefix/bin/stormcircuit
[ -x "$exe" ] || fail "no executable at $exe"
for file in share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
            share/stormcircuit/res/fonts/word.ttf share/stormcircuit/res/icons/stormcircuit-128.png; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for size in 16 24 32 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png" ] || fail "no ${size}x${size} icon"
done
# The resources are found from the executable's place, not from the checkout it was built in.
if grep -q -F "$source/res" "$exe"; then fail "the executable names the source folder"; fi

"$exe" --version | grep -E -q '^stormcircuit [0-9]+\.[0-9]+\.[0-9]+ \(commit [0-9a-f]+' ||
  fail "--version says: $("$exe" --version)"

mkdir "$prefix/elsewhere"
(cd "$prefix/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --headless --seconds 3 \
   --profile-dir "$prefix/profile" --screenshot "$prefix/shot.png" 2>"$prefix/stderr") ||
  fail "the installed game failed: $(cat "$prefix/stderr")"
if grep -E -q "does not exist|file-not-found|cannot" "$prefix/stderr"; then
  fail "the installed game misses files: $(cat "$prefix/stderr")"
fi
[ -s "$prefix/shot.png" ] || fail "no screenshot"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >/dev/null ||
    fail "appstreamcli validate: $(appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml")"
fi
echo "install test: installed, validated and started from $prefix"
