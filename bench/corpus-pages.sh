# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Quillmaker developers
#
# Sourced by the benchmarks that run over the corpus of bench/fetch-corpus.sh ($QM_BENCH_CORPUS, default
# /work/bench-corpus), fetching it when missing. corpus_pages COUNT fills the array `files` with COUNT
# Chinese and English pages with their pictures, no two of the same name (soffice would overwrite).
corpus=${QM_BENCH_CORPUS:-/work/bench-corpus}/pages
[ -d "$corpus" ] || "$(dirname "${BASH_SOURCE[0]}")/fetch-corpus.sh" >/dev/null

corpus_pages() {
    # sed rather than head: it reads to the end, so no writer dies of SIGPIPE under pipefail.
    mapfile -t files < <({
        find "$corpus/handbook-zh-CN" -name '*.html' | sort | sed -n "1,$(($1 * 2 / 3))p"
        find "$corpus/developers-reference" "$corpus/debian-history" -name '*.html' ! -name '*.??.html' | sort
        find "$corpus/debian-history" -name '*.en.html' | sort
    } | sed -n "1,${1}p")
}
