#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Quillmaker developers
#
# Runs each libFuzzer driver of bench/fuzz for a given time.
#   bench/fuzz.sh [SECONDS-PER-DRIVER] [BUILD-FOLDER] [DRIVER...]
# Defaults: 600 seconds, build-fuzz, all four drivers. Builds with clang (-DQM_FUZZ=ON); each driver
# keeps its corpus in BUILD-FOLDER/fuzz-corpus/DRIVER (seeded from the test fixtures) and writes a
# crashing input to BUILD-FOLDER/fuzz-findings/DRIVER-*. Exit code 1 when a driver found something.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/fuzz/drivers.sh"
seconds=${1:-600}
build=${2:-build-fuzz}
[ $# -ge 2 ] && shift 2 || shift $#
drivers=${*:-$fuzz_drivers}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQM_FUZZ=ON -DQM_BUILD_TESTS=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" --target $drivers

status=0
mkdir -p "$build/fuzz-findings"
for driver in $drivers; do
    corpus="$build/fuzz-corpus/$driver"
    mkdir -p "$corpus"
    echo "== $driver: $seconds s"
    if ! "$build/bench/fuzz/$driver" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/fuzz-findings/$driver-" -print_final_stats=1 "$corpus" "$(fuzz_seeds "$driver")"; then
        status=1
    fi
done
exit $status
