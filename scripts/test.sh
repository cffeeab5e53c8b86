#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: in a normal
# build and in a build with the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

scripts/build.sh build
cmake --build build --target check_format
(cd build && ctest --output-on-failure -j2)
# The Windows program under Wine (skipped where MinGW-w64 or Wine is absent).
scripts/test-windows.sh

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
scripts/build.sh build-asan "-DCIRRUN_SANITIZERS=address;undefined"
(cd build-asan && ctest --output-on-failure -j2)
