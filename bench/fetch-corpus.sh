#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Quillmaker developers
#
# Builds the benchmark corpus from Debian's documentation packages: the HTML pages of debian-handbook
# (zh-CN and en-US, with their pictures), developers-reference and debian-history, fetched with
# `apt-get download` and unpacked with dpkg-deb. Nothing is installed. The corpus stays outside git.
#
# Usage: bench/fetch-corpus.sh [folder]     (default: /work/bench-corpus, or $QM_BENCH_CORPUS)
# Prints the folder, the page count and the size; pages are under <folder>/pages/.
set -euo pipefail

corpus=${1:-${QM_BENCH_CORPUS:-/work/bench-corpus}}
packages=(debian-handbook developers-reference debian-history)

mkdir -p "$corpus/debs" "$corpus/unpacked"
cd "$corpus/debs"
for package in "${packages[@]}"; do
    ls "$package"_*.deb >/dev/null 2>&1 || apt-get download "$package" >/dev/null
done
for deb in "$corpus"/debs/*.deb; do
    dpkg-deb -x "$deb" "$corpus/unpacked"
done

# Links into packages that are not unpacked here (shared scripts) lead nowhere; the pages do not need them.
find "$corpus/unpacked" -xtype l -delete

# Each book keeps its pages and pictures side by side, so relative picture links still resolve.
doc=$corpus/unpacked/usr/share/doc
rm -rf "$corpus/pages"
mkdir -p "$corpus/pages"
copy_book() { # source-folder target-name
    [ -d "$1" ] || return 0
    mkdir -p "$corpus/pages/$2"
    cp -rL "$1/." "$corpus/pages/$2/"
}
copy_book "$doc/debian-handbook/html/zh-CN" handbook-zh-CN
copy_book "$doc/debian-handbook/html/en-US" handbook-en-US
copy_book "$doc/developers-reference" developers-reference
copy_book "$doc/debian-history/docs" debian-history
# Only the pages are converted; compressed copies and other formats are left out.
find "$corpus/pages" -type f \( -name '*.gz' -o -name '*.pdf' -o -name '*.epub' -o -name '*.txt' \) -delete
find "$corpus/pages" -depth -type d \( -name _sources -o -name _static \) -exec rm -rf {} +

pages=$(find "$corpus/pages" -type f \( -name '*.html' -o -name '*.htm' \) | wc -l)
echo "$corpus/pages: $pages pages, $(du -sh "$corpus/pages" | cut -f1)"
[ "$pages" -ge 50 ] || { echo "fewer than 50 pages; the benchmark needs at least 50" >&2; exit 1; }
