#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and
# undefined-behaviour sanitizers into build-fuzz/, then runs each one for
# SECONDS (default 60) from its seeds in fuzz/corpus/<target>/. New inputs go
# to build-fuzz/corpus/<target>/, crashes to build-fuzz/crashes/.
# Usage: scripts/fuzz.sh [SECONDS [TARGET...]] (all targets when none named)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
if [ $# -gt 0 ]; then
  seed_folders=()
  for target in "$@"; do seed_folders+=("fuzz/corpus/$target/"); done
else
  seed_folders=(fuzz/corpus/*/)
fi

cc=clang-16
cxx=clang++-16
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=$cc CXX=$cxx cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCIRRUN_FUZZ=ON -DCIRRUN_BUILD_TESTS=OFF -DCIRRUN_WARNINGS_AS_ERRORS=ON \
  "-DCIRRUN_SANITIZERS=address;undefined" "${launcher[@]}" >/dev/null
cmake --build build-fuzz --target cirrun_fuzz

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p build-fuzz/crashes
failed=()
for seeds in "${seed_folders[@]}"; do
  target=$(basename "$seeds")
  binary=build-fuzz/fuzz/fuzz_$target
  if [ ! -x "$binary" ]; then
    echo "fuzz: no target built for the seeds of $target" >&2
    failed+=("$target")
    continue
  fi
  mkdir -p "build-fuzz/corpus/$target"
  echo "== fuzz $target, ${seconds}s"
  # The first folder receives new inputs; the seeds in the repo stay as
  # they are.
  if ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$target-" \
      "build-fuzz/corpus/$target" "$seeds" \
      >"build-fuzz/$target.log" 2>&1; then
    tail -n 60 "build-fuzz/$target.log" >&2
    failed+=("$target")
  else
    grep -E '^stat::number_of_executed_units|^Done' "build-fuzz/$target.log" \
      || true
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a finding"
