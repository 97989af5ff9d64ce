#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Extra arguments go to ctest (e.g. -L engine, -R settings).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# Paths relative to the checkout and the build folder left out of the hash, so that ccache (where
# installed) serves any clone of it; the test build's debug info may then name an earlier clone.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_BUILD_TESTS=ON -DQM_WERROR=ON
cmake --build "$BUILD_DIR" -j 2
cd "$BUILD_DIR"
ctest -j 2 --output-on-failure "$@"
