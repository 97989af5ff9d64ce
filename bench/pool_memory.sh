#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Quillmaker developers
#
# A long run: quillmaker-batch --jobs 2 over 1000 files (corpus pages taken in turn). Samples every
# half second the batch process's resident memory and every engine process's, and prints the batch
# process's growth from its first sample after the engines answered to its last (target: under 10 MB),
# each engine's peak before it was replaced, with the files it served, and the engine processes left
# once the command has ended (target: 0). The style pre-pass's helpers (each with its browser processes,
# counted together as one process group) are sampled too: each one's memory after its first page, at its
# peak and at its end.
#
# Usage: bench/pool_memory.sh [build-folder] [files] [recycle]
#   recycle: --recycle for the run; a large value shows how an engine grows when never replaced.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
count=${2:-1000}
recycle=${3:-}
corpus=${QM_BENCH_CORPUS:-/work/bench-corpus}/pages
[ -d "$corpus" ] || "$here/fetch-corpus.sh" >/dev/null
cmake --build "$build" -j1 --target quillmaker-batch quillmaker-style >/dev/null

mapfile -t pages < <(find "$corpus" -name '*.html' | sort)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/cache" "$work/out"
cp "$build/bin/quillmaker-batch" "$build/bin/quillmaker-style" "$work/program/"
export XDG_CACHE_HOME=$work/cache
for i in $(seq 0 $((count - 1))); do
    printf '%s\0' "${pages[$((i % ${#pages[@]}))]}"
done >"$work/list"

rss_kb() { awk '/^VmRSS/ {kb = $2} END {print kb + 0}' "/proc/$1/status" 2>/dev/null || echo 0; }
engines() { # the engine processes of this benchmark's own profiles
    for p in /proc/[0-9]*; do
        if [ "$(cat "$p/comm" 2>/dev/null)" = soffice.bin ] && tr '\0' '\n' 2>/dev/null <"$p/cmdline" | grep -q "$work/cache"; then
            echo "${p#/proc/}"
        fi
    done
}

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); $count files, --jobs 2 ${recycle:+--recycle $recycle}"
start=$(date +%s.%N)
"$work/program/quillmaker-batch" --out "$work/out" --jobs 2 ${recycle:+--recycle "$recycle"} -0 - \
    <"$work/list" >"$work/lines" 2>&1 &
batch=$!
declare -A peak helperFirst helperPeak helperLast
first=0
last=0
while kill -0 "$batch" 2>/dev/null; do
    now=$(rss_kb "$batch")
    [ "$now" -gt 0 ] && last=$now
    [ "$first" -eq 0 ] && [ -s "$work/lines" ] && first=$now
    for pid in $(engines); do
        kb=$(rss_kb "$pid")
        [ "${peak[$pid]:-0}" -lt "$kb" ] && peak[$pid]=$kb
    done
    # The batch command's helpers and the processes of their groups, resident memory summed per group.
    while read -r group kb; do
        [ -n "${helperFirst[$group]:-}" ] || helperFirst[$group]=$kb
        [ "${helperPeak[$group]:-0}" -lt "$kb" ] && helperPeak[$group]=$kb
        helperLast[$group]=$kb
    done < <(ps -eo pid=,ppid=,pgid=,rss=,comm= | awk -v batch="$batch" '
        $2 == batch && $5 == "quillmaker-styl" { helper[$1] = 1 }
        { rss[$3] += $4 }
        END { for (h in helper) print h, rss[h] }')
    sleep 0.5
done
wait "$batch" || true
end=$(date +%s.%N)

tail -n 1 "$work/lines"
echo "wall time $(echo "$end - $start" | bc) s; load average $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v first="$first" -v last="$last" 'BEGIN {
    printf "batch process: %.1f MB after the first file, %.1f MB at the end, growth %.1f MB\n",
           first / 1024, last / 1024, (last - first) / 1024 }'
echo "engines started: ${#peak[@]}; peak resident memory of each (MB):"
for pid in "${!peak[@]}"; do printf '%s ' $((peak[$pid] / 1024)); done
echo
echo "style helpers started: ${#helperPeak[@]}; resident memory of each with its browser processes, MB" \
    "(first sample / peak / last sample):"
for group in "${!helperPeak[@]}"; do
    printf '%s/%s/%s ' $((helperFirst[$group] / 1024)) $((helperPeak[$group] / 1024)) $((helperLast[$group] / 1024))
done
echo
echo "engine processes left: $(engines | wc -l)"
