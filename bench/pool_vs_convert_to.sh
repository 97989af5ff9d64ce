#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Quillmaker developers
#
# Times quillmaker-batch over real documentation pages in one run, the modes taken in turn so that
# all see the same machine load: --jobs 1 --engine-per-file, --jobs 1 (warm), --jobs 2 (warm), and
# one `soffice --headless --convert-to 'doc:MS Word 97'` call over the same files, its profile
# prepared as our engines' are. Prints each mode's time and its throughput relative to the soffice
# call (above 1 is faster). Targets: --jobs 2 at least 1.8x, --jobs 1 at least 0.9x.
#
# Usage: bench/pool_vs_convert_to.sh [build-folder] [pages] [rounds]
# The corpus comes from bench/fetch-corpus.sh ($QM_BENCH_CORPUS, default /work/bench-corpus).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
count=${2:-60}
rounds=${3:-1}
soffice=${QM_SOFFICE:-/usr/lib/libreoffice/program/soffice}
. "$here/corpus-pages.sh"

cmake --build "$build" -j1 --target quillmaker-batch engine_bench >/dev/null

corpus_pages "$count"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A program folder and cache of the benchmark's own: its engine slots and profiles are private.
mkdir -p "$work/program" "$work/cache"
cp "$build/bin/quillmaker-batch" "$work/program/"
export XDG_CACHE_HOME=$work/cache
batch=$work/program/quillmaker-batch
"$build/bench/engine_bench" prepare "$work/soffice-profile"
mkdir -p "$work/warmup"
"$batch" --out "$work/warmup" --jobs 2 "${files[@]:0:2}" >/dev/null

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "${#files[@]} pages, $(du -cb "${files[@]}" | tail -1 | cut -f1) bytes of HTML, $rounds round(s)"

modes=("jobs 1, engine per file" "jobs 1, warm" "jobs 2, warm" "soffice --convert-to")
declare -A total
run_mode() { # index output-folder
    case $1 in
    0) "$batch" --out "$2" --jobs 1 --engine-per-file "${files[@]}" ;;
    1) "$batch" --out "$2" --jobs 1 "${files[@]}" ;;
    2) "$batch" --out "$2" --jobs 2 "${files[@]}" ;;
    3) "$soffice" --headless --invisible --norestore --nologo --nodefault --nolockcheck \
           "-env:UserInstallation=file://$work/soffice-profile" "--infilter=HTML (StarWriter)" \
           --convert-to 'doc:MS Word 97' --outdir "$2" "${files[@]}" ;;
    esac >/dev/null 2>&1
}
for round in $(seq 1 "$rounds"); do
    for mode in 0 1 2 3; do
        out=$work/out-$round-$mode
        mkdir -p "$out"
        start=$(date +%s.%N)
        run_mode "$mode" "$out" || true
        end=$(date +%s.%N)
        total[$mode]=$(echo "${total[$mode]:-0} + $end - $start" | bc)
        echo "round $round: ${modes[$mode]}: $(echo "$end - $start" | bc) s, $(find "$out" -name '*.doc' | wc -l) documents"
    done
done
reference=${total[3]}
for mode in 0 1 2 3; do
    printf '%-26s %8.2f s   throughput %.2fx the soffice call\n' "${modes[$mode]}:" \
        "$(echo "${total[$mode]} / $rounds" | bc -l)" "$(echo "$reference / ${total[$mode]}" | bc -l)"
done
echo "load average afterwards $(cut -d' ' -f1-3 /proc/loadavg)"
