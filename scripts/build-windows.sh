#!/usr/bin/env bash
# Cross-builds the Windows console program with MinGW-w64 into
# build-windows/ (or the folder given as $1, with any further arguments
# passed to cmake): build-windows/spark-submit.exe. Installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build windows
dir=${1:-build-windows}
shift || true
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCIRRUN_WARNINGS_AS_ERRORS=ON "${launcher[@]}" "$@" \
  >/dev/null
# CIRRUN_WINDOWS_TARGETS: blank-separated targets to build (test programs).
read -ra targets <<<"${CIRRUN_WINDOWS_TARGETS:-spark-submit}"
cmake --build "$dir" --target "${targets[@]}"
