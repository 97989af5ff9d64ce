#!/usr/bin/env bash
# Builds the libFuzzer drivers of bench/fuzz with clang in a build folder of their own and runs each a
# fixed number of times over its seeds, so that CI sees a driver that no longer builds or that fails on
# the fixtures. Long runs are bench/fuzz.sh's.
#   scripts/fuzz-build.sh [BUILD-FOLDER]   (default: build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-fuzz}
runs=${QM_FUZZ_RUNS:-2000}
. bench/fuzz/drivers.sh
read -r -a drivers <<<"$fuzz_drivers"

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQM_FUZZ=ON -DQM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target "${drivers[@]}"

# The drivers' scratch files stay in the build folder.
scratch="$build/fuzz-scratch"
rm -rf "$scratch"
mkdir -p "$scratch"
for driver in "${drivers[@]}"; do
  corpus="$scratch/corpus-$driver"
  mkdir -p "$corpus"
  echo "== $driver: $runs runs"
  TMPDIR="$scratch" "$build/bench/fuzz/$driver" -runs="$runs" -seed=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$scratch/$driver-" "$corpus" "$(fuzz_seeds "$driver")"
done
rm -rf "$scratch"
