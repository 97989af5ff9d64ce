# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Quillmaker developers
#
# The libFuzzer drivers of bench/fuzz and the test fixtures that seed each, for bench/fuzz.sh and
# scripts/fuzz-build.sh to source (POSIX sh). fuzz_seeds needs $root, the repository.
fuzz_drivers="FuzzIniFile FuzzUpdateList FuzzGetBaseName FuzzUndeclaredCharset"

fuzz_seeds() {
    case $1 in
    FuzzIniFile) echo "$root/tests/data/ini" ;;
    FuzzUpdateList) echo "$root/tests/data/updater" ;;
    FuzzGetBaseName) echo "$root/tests/data/mainwindow/three-pages" ;;
    FuzzUndeclaredCharset) echo "$root/tests/data/html" ;;
    esac
}
