#!/usr/bin/env bash
# The installed layout, run as a user who may not write the program folder: the build is installed
# into a temporary root (DESTDIR, nothing is built), then both programs run from there, as "nobody"
# with a home of its own when this runs as root (as CI does), else from a folder made read-only.
# The batch command's advertisement file and the window's settings must land in that user's folders
# and the settings must come back at the next start; the program folder must stay untouched.
# Arguments: the build folder, the test data folder.
set -euo pipefail
build=$1
data=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
window=
cleanup() {
  if [ -n "$window" ]; then kill "$window" 2>/dev/null || true; fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
bin=$root/usr/bin
home=$work/home
mkdir -p "$home" "$work/out"
cp "$data/conversion/simple-page.html" "$work/page.html"
printf '<p>AD-LINE-FROM-USER-FOLDER</p>' >"$work/ad.html"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$home" "$work/out"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  chmod a-w "$bin"
fi
# A clean environment: the user's own home, nothing of the caller's.
run() {
  "${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}
before=$(ls -A "$bin")

# The installed programs carry their version.
version=$(run "$bin/quillmaker-batch" --version)
[[ $version =~ ^quillmaker-batch\ [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version: '$version'"
[ "$version" != "quillmaker-batch 0.0.0.0" ] || fail "the installed program lost its version record"

# The batch command converts one page with an advertisement, which it keeps in the user's data folder.
if ! run "$bin/quillmaker-batch" --out "$work/out" --ad-file "$work/ad.html" --ad-tail "$work/page.html" \
  >"$work/batch.out" 2>"$work/batch.err"; then
  cat "$work/batch.out" "$work/batch.err" >&2
  fail "the installed batch command did not convert the page"
fi
grep -q $'\t转换成功！$' "$work/batch.out" || fail "no success line: $(cat "$work/batch.out")"
[ -f "$home/.local/share/Quillmaker/ADSCode.html" ] || fail "ADSCode.html is not in the user's data folder"
catdoc -d utf-8 "$work/out/page.doc" | grep -q AD-LINE-FROM-USER-FOLDER ||
  fail "the document lacks the advertisement read from the user's data folder"

# The window, offscreen: its first start makes the user's folders; a setting placed there is read
# at the next start (any number but 0 ticks the box, which writes its key back as 1).
start_window() {
  # Started directly, not through run(), so that $! is the program itself.
  "${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    "$bin/Quillmaker" >/dev/null 2>&1 &
  window=$!
}
stop_window() {
  kill "$window"
  wait "$window" 2>/dev/null || true
  window=
}
wait_for() {
  for _ in $(seq 200); do
    if eval "$1"; then return 0; fi
    kill -0 "$window" 2>/dev/null || fail "the window ended by itself"
    sleep 0.1
  done
  fail "timed out waiting for: $1"
}
config=$home/.config/Quillmaker/Config.ini
start_window
wait_for '[ -d "$home/.config/Quillmaker" ]'
stop_window
printf '[Config]\nGDShow=2\n' >"$config"
[ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$config"
start_window
wait_for 'grep -qx "GDShow=1" "$config"'
stop_window

# Root may write the program folder, yet an installed layout keeps its files in root's folders too.
if [ "$(id -u)" -eq 0 ]; then
  roothome=$work/roothome
  mkdir -p "$roothome"
  env -i HOME="$roothome" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$bin/Quillmaker" >/dev/null 2>&1 &
  window=$!
  wait_for '[ -d "$roothome/.config/Quillmaker" ] && [ -d "$roothome/.local/share/Quillmaker" ]'
  stop_window
fi

[ "$(ls -A "$bin")" = "$before" ] || fail "the program folder changed: $(ls -A "$bin")"
echo "installed layout keeps its files in the user's folders"
