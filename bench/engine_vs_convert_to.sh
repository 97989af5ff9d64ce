#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Quillmaker developers
#
# Times conversion jobs through our engine (the worker's steps: obtain, add, insert, whole story, unlink,
# save, quit) against the office's own `soffice --headless --convert-to 'doc:MS Word 97'` on the same
# files: one job per file on both sides, taken alternately so that both see the same machine load, each
# side with a profile prepared the same way. Prints per-file times and the ratio (target: <= 1.0), and
# the engine's start time with a new and with a prepared profile.
#
# Usage: bench/engine_vs_convert_to.sh [build-folder] [rounds]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
rounds=${2:-3}
soffice=${QM_SOFFICE:-/usr/lib/libreoffice/program/soffice}

cmake --build "$build" -j1 --target engine_bench >/dev/null
bench=$build/bench/engine_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
cp -r "$here/../tests/data/html/." "$work/in/"
"$bench" big-page "$work/in/large-page.html" 2
files=("$work"/in/*.html)
echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); ${#files[@]} files (tests/data/html and a 2 MB page)"

"$bench" starts "$work/starts" "$rounds"
"$bench" compare "$work/compare" "$rounds" "$soffice" "${files[@]}"
