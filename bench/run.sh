#!/usr/bin/env bash
# Builds an optimised client and emulator and compares one client run with
# curl sending the same signed request. Usage: bench/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCIRRUN_BUILD_TESTS=OFF >/dev/null
cmake --build build-release --target spark-submit cirrun-emulator
/usr/bin/python3 bench/client_vs_curl.py build-release "${1:-200}"
