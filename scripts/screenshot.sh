#!/usr/bin/env bash
# Starts the program on a virtual X server and saves a PNG of its main window.
# Usage: scripts/screenshot.sh [output.png]   (default docs/main-window.png; BUILD_DIR as in run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--on-display" ]; then
  program=$2 out=$3
  "$program" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
  window=
  for _ in $(seq 200); do
    window=$(xwininfo -root -children | awk '/ 725x503\+/ { print $1; exit }')
    [ -n "$window" ] && break
    sleep 0.05
  done
  if [ -z "$window" ]; then
    echo "screenshot: the main window did not appear" >&2
    exit 1
  fi
  sleep 1 # let the first paint finish
  import -window "$window" "$out"
  exit 0
fi

out=${1:-docs/main-window.png}
BUILD_DIR=${BUILD_DIR:-build}
bash scripts/install-deps.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j 2 --target Quillmaker
mkdir -p "$(dirname "$out")"
LANG=C.UTF-8 xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
  bash scripts/screenshot.sh --on-display "$BUILD_DIR/bin/Quillmaker" "$out"
echo "saved $out"
