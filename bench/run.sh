#!/usr/bin/env bash
# Builds the client and emulator as they would ship (-O2, link-time
# optimisation, unused sections dropped), then compares one client run with
# curl sending the same signed request (over plain http and over https), and
# times each list of 10,000 and 100,000 items against Python's parse of the
# same reply. Usage:
# bench/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build bench
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DCIRRUN_BUILD_TESTS=OFF -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON \
  -DCIRRUN_WARNINGS_AS_ERRORS=ON \
  "-DCMAKE_CXX_FLAGS=-ffunction-sections -fdata-sections" \
  -DCMAKE_EXE_LINKER_FLAGS=-Wl,--gc-sections >/dev/null
cmake --build build-release --target spark-submit cirrun-emulator
c++ -Os -o build-release/empty-program bench/empty_program.cc
/usr/bin/python3 bench/client_vs_curl.py build-release "${1:-200}"
/usr/bin/python3 bench/long_list.py build-release
/usr/bin/python3 bench/https_vs_curl.py build-release "${1:-100}"
