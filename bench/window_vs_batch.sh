#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Quillmaker developers
#
# Times the window's run core (window_run_bench: the run controller as the window drives it, without a
# window) over real documentation pages, before and after its warm engine, side by side with
# `quillmaker-batch --jobs 1` in one run; the modes are taken in turn so that all see the same machine
# load:
#   window, engine per file   the window's former run (--engine-per-file)
#   window, warm              the window's run today: one engine for the whole run
#   batch --jobs 1            one warm engine, largest file first
# Prints each mode's time, its ratio to the batch command (target: the warm window within 1.10x) and
# whether the documents of the three modes read back (catdoc) to the same text.
#
# Usage: bench/window_vs_batch.sh [build-folder] [pages] [rounds]
# The corpus comes from bench/fetch-corpus.sh ($QM_BENCH_CORPUS, default /work/bench-corpus). Run it
# under the machine's CPU lock when others share the machine.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
count=${2:-60}
rounds=${3:-1}
. "$here/corpus-pages.sh"

cmake --build "$build" -j1 --target quillmaker-batch window_run_bench >/dev/null

corpus_pages "$count"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One program folder of the benchmark's own for both programs: the window's slot 0 and the batch
# command's slot 1 are its engines, their profiles private to this run's cache.
mkdir -p "$work/program" "$work/cache"
cp "$build/bin/quillmaker-batch" "$build/bench/window_run_bench" "$work/program/"
export XDG_CACHE_HOME=$work/cache
batch=$work/program/quillmaker-batch
window=$work/program/window_run_bench
# Each engine's profile is prepared by its first start; that start is not timed.
mkdir -p "$work/warmup-window" "$work/warmup-batch"
"$window" "$work/warmup-window" "${files[@]:0:2}" >/dev/null
"$batch" --out "$work/warmup-batch" --jobs 1 "${files[@]:0:2}" >/dev/null

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "${#files[@]} pages, $(du -cb "${files[@]}" | tail -1 | cut -f1) bytes of HTML, $rounds round(s)"

modes=("window, engine per file" "window, warm" "batch --jobs 1")
declare -A total
run_mode() { # index output-folder
    case $1 in
    0) "$window" --engine-per-file "$2" "${files[@]}" ;;
    1) "$window" "$2" "${files[@]}" ;;
    2) "$batch" --out "$2" --jobs 1 "${files[@]}" ;;
    esac >/dev/null 2>&1
}
for round in $(seq 1 "$rounds"); do
    for mode in 0 1 2; do
        out=$work/out-$round-$mode
        mkdir -p "$out"
        start=$(date +%s.%N)
        run_mode "$mode" "$out" || echo "round $round: ${modes[$mode]}: a file was not converted"
        end=$(date +%s.%N)
        total[$mode]=$(echo "${total[$mode]:-0} + $end - $start" | bc)
        echo "round $round: ${modes[$mode]}: $(echo "$end - $start" | bc) s, $(find "$out" -name '*.doc' | wc -l) documents"
    done
done
reference=${total[2]}
for mode in 0 1 2; do
    printf '%-26s %8.2f s   %.2fx the time of batch --jobs 1\n' "${modes[$mode]}:" \
        "$(echo "${total[$mode]} / $rounds" | bc -l)" "$(echo "${total[$mode]} / $reference" | bc -l)"
done
printf 'window warm against engine per file: %.2fx faster\n' "$(echo "${total[0]} / ${total[1]}" | bc -l)"

# The documents of the first round, read back as the tests read them.
same=0
differing=()
for document in "$work/out-1-2"/*.doc; do
    name=$(basename "$document")
    text=$(catdoc -w -d utf-8 "$document")
    if [ "$text" = "$(catdoc -w -d utf-8 "$work/out-1-0/$name" 2>/dev/null)" ] &&
        [ "$text" = "$(catdoc -w -d utf-8 "$work/out-1-1/$name" 2>/dev/null)" ]; then
        same=$((same + 1))
    else
        differing+=("$name")
    fi
done
echo "documents with the same text in all three modes: $same of $(find "$work/out-1-2" -name '*.doc' | wc -l)"
[ ${#differing[@]} -eq 0 ] || printf 'differing: %s\n' "${differing[@]}"
echo "load average afterwards $(cut -d' ' -f1-3 /proc/loadavg)"
