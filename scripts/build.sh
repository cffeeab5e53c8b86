#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as $1, with any
# further arguments passed to cmake). CIRRUN_BUILD_TARGETS, when set, names
# the targets to build instead of all.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
launcher=()
if command -v ccache >/dev/null; then
  # Paths relative to the checkout, so that every clone shares the cache.
  export CCACHE_BASEDIR=$PWD
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# A folder configured before (by hand with plain "cmake -B build", say)
# keeps its generator: asking for another one would fail.
generator=(-G Ninja)
if [ -f "$dir/CMakeCache.txt" ]; then
  generator=()
fi
cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug \
  -DCIRRUN_WARNINGS_AS_ERRORS=ON "${launcher[@]}" "$@" >/dev/null
targets=()
for target in ${CIRRUN_BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$dir" "${targets[@]}"
