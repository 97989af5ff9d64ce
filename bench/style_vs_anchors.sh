#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Quillmaker developers
#
# How much of the pages' look our documents keep, against a plain soffice load and pandoc, and what it
# costs in throughput, in one run on the corpus of bench/fetch-corpus.sh:
# - throughput: `quillmaker-batch --jobs 2` of a base revision ("before") and of this tree ("after")
#   over the same pages, taken in turn (rounds times) so that both see the same machine load;
# - look: the documents of both, of `soffice --convert-to 'doc:MS Word 97'` (private profile) and of
#   `pandoc -o page.docx` (in a network namespace of its own: it fetches nothing), measured by the
#   shared style.py against the pages as headless Chromium renders them. Reading documents back is
#   slow: --pages bounds the run.
# Targets: kept >= 90% for bold, italic, mono, underline, colour, size, align, heading, table, list;
# background >= 80%; hidden text nodes shown <= 5%; --jobs 2 at least 0.75x the base revision's.
#
# Usage: bench/style_vs_anchors.sh [--pages N] [--rounds R] [--base REV | --before BATCH]
#                                  [--build DIR] [--tools DIR] [--out DIR]
#   --pages N       pages converted and measured (default 60)
#   --rounds R      --jobs 2 runs of each binary (default 2)
#   --base REV      the "before" revision, built in DIR/bench-base/<commit> (default: merge-base with main)
#   --before BATCH  a quillmaker-batch binary to use as "before" instead of building one
#   --build DIR     this tree's build folder (default build); its quillmaker-batch is "after"
#   --tools DIR     the shared measuring tools (default ../shared/tools beside the repository)
#   --out DIR       results: summary.md, per-node TSV files, throughput.txt (default a new folder in /tmp)
# Runs heavy work (builds, engines, Chromium) for many minutes; wrap it in the machine's CPU lock.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
pages=60
rounds=2
base=
before=
build=$repo/build
tools=$repo/../shared/tools
out=
while [ $# -gt 0 ]; do
    case $1 in
    --pages) pages=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --base) base=$2; shift 2 ;;
    --before) before=$(realpath "$2"); shift 2 ;;
    --build) build=$2; shift 2 ;;
    --tools) tools=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) sed -n '/^# Usage/,/^# Runs/p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
tools=$(cd "$tools" && pwd)
out=${out:-$(mktemp -d /tmp/style_vs_anchors.XXXXXX)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
corpus=${QM_BENCH_CORPUS:-/work/bench-corpus}/pages
soffice=${QM_SOFFICE:-/usr/lib/libreoffice/program/soffice}
[ -d "$corpus" ] || "$here/fetch-corpus.sh" >/dev/null

cmake --build "$build" -j 2 --target quillmaker-batch engine_bench >/dev/null
# The style pre-pass's helper, in revisions that have one.
if cmake --build "$build" --target help | grep '^quillmaker-style:' >/dev/null; then
    cmake --build "$build" -j 2 --target quillmaker-style >/dev/null
fi
if [ -z "$before" ]; then
    commit=$(git -C "$repo" rev-parse "${base:-$(git -C "$repo" merge-base HEAD main)}^{commit}")
    tree=$build/bench-base/$commit
    if [ ! -x "$tree/build/bin/quillmaker-batch" ]; then
        # An exported copy, not a worktree: the repository's own state stays as it is.
        rm -rf "$tree"
        mkdir -p "$tree/src"
        git -C "$repo" archive "$commit" | tar -x -C "$tree/src"
        cmake -S "$tree/src" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        cmake --build "$tree/build" -j 2 --target quillmaker-batch >/dev/null
    fi
    before=$tree/build/bin/quillmaker-batch
    echo "before: $(git -C "$repo" log -1 --format='%h %s' "$commit")"
fi
echo "after:  $(git -C "$repo" log -1 --format='%h %s') $(git -C "$repo" diff --quiet HEAD || echo '(with changes)')"

# Chinese and English pages with their pictures and style sheets, no two of the same name (every tool
# names its document after the page: the first of a name is taken). sed rather than head: it reads to
# the end, so no writer dies of SIGPIPE under pipefail.
mapfile -t files < <({
    find "$corpus/handbook-zh-CN" -name '*.html' | sort | sed -n "1,$((pages * 2 / 3))p"
    find "$corpus/developers-reference" "$corpus/debian-history" -name '*.html' ! -name '*.??.html' | sort
    find "$corpus/debian-history" -name '*.en.html' | sort
} | awk -F/ '!seen[$NF]++' | sed -n "1,${pages}p")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# style.py takes a folder of pages: links to the chosen ones, grouped by book (it reads each page
# through its real path, so pictures and style sheets resolve).
for file in "${files[@]}"; do
    book=${file#"$corpus"/}
    book=${book%%/*}
    mkdir -p "$work/pages/$book"
    ln -s "$file" "$work/pages/$book/$(basename "$file")"
done

# Program folders and a cache of the benchmark's own: its engine slots and profiles are private.
export XDG_CACHE_HOME=$work/cache
for side in before after; do
    mkdir -p "$work/$side"
done
cp "$before" "$work/before/quillmaker-batch"
cp "$build/bin/quillmaker-batch" "$work/after/quillmaker-batch"
# Helper programs the batch command starts from its own folder (the style pre-pass), where they exist.
for side in before after; do
    binary=$before
    [ "$side" = before ] || binary=$build/bin/quillmaker-batch
    for helper in "$(dirname "$binary")"/quillmaker-style; do
        [ ! -x "$helper" ] || cp "$helper" "$work/$side/"
    done
done
"$build/bench/engine_bench" prepare "$work/soffice-profile"
for side in before after; do
    mkdir -p "$work/warmup-$side"
    "$work/$side/quillmaker-batch" --out "$work/warmup-$side" --jobs 2 "${files[@]:0:2}" >/dev/null
done

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "${#files[@]} pages, $(du -cbL "${files[@]}" | tail -1 | cut -f1) bytes of HTML, $rounds round(s)"
declare -A total=([before]=0 [after]=0)
: >"$out/throughput.txt"
for round in $(seq 1 "$rounds"); do
    for side in before after; do
        docs=$work/docs-$side
        rm -rf "$docs"
        mkdir -p "$docs"
        start=$(date +%s.%N)
        "$work/$side/quillmaker-batch" --out "$docs" --jobs 2 --quiet "${files[@]}" >/dev/null 2>&1 || true
        end=$(date +%s.%N)
        total[$side]=$(echo "${total[$side]} + $end - $start" | bc)
        echo "round $round: $side --jobs 2: $(echo "$end - $start" | bc) s, $(find "$docs" -name '*.doc' | wc -l) documents" |
            tee -a "$out/throughput.txt"
    done
done
printf 'jobs 2 after/before throughput: %.2fx (%.2f s against %.2f s per round)\n' \
    "$(echo "${total[before]} / ${total[after]}" | bc -l)" "$(echo "${total[after]} / $rounds" | bc -l)" \
    "$(echo "${total[before]} / $rounds" | bc -l)" | tee -a "$out/throughput.txt"

mkdir -p "$work/docs-soffice" "$work/docs-pandoc"
"$soffice" --headless --invisible --norestore --nologo --nodefault --nolockcheck \
    "-env:UserInstallation=file://$work/soffice-profile" "--infilter=HTML (StarWriter)" \
    --convert-to 'doc:MS Word 97' --outdir "$work/docs-soffice" "${files[@]}" >/dev/null 2>&1 || true
for file in "${files[@]}"; do
    name=$(basename "$file")
    (cd "$(dirname "$file")" && unshare --net pandoc -f html -o "$work/docs-pandoc/${name%.*}.docx" "$name") \
        >/dev/null 2>&1 || true
done
for tool in soffice pandoc; do
    echo "$tool: $(find "$work/docs-$tool" -type f | wc -l) documents"
done

/usr/bin/python3 "$tools/style.py" --html "$work/pages" --out "$out" \
    --tool before="$work/docs-before" --tool ours="$work/docs-after" \
    --tool soffice="$work/docs-soffice" --tool pandoc="$work/docs-pandoc" 2>"$out/style.log" ||
    echo "style.py reported failures; see $out/style.log" >&2
echo "results in $out (summary.md, throughput.txt, per-node TSV files)"
echo "load average afterwards $(cut -d' ' -f1-3 /proc/loadavg)"
