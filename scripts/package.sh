#!/usr/bin/env bash
# Builds the shipping configuration into build-release/ and packs it as a
# Debian package there, then checks the package (files, control fields, the
# extracted client, lintian). Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build package
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# The same settings as bench/run.sh, so both share one build tree.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DCIRRUN_BUILD_TESTS=OFF -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON \
  -DCIRRUN_WARNINGS_AS_ERRORS=ON \
  "-DCMAKE_CXX_FLAGS=-ffunction-sections -fdata-sections" \
  -DCMAKE_EXE_LINKER_FLAGS=-Wl,--gc-sections "${launcher[@]}" >/dev/null
cmake --build build-release
rm -f build-release/*.deb
(cd build-release && cpack -G DEB >/dev/null)
deb=$(ls build-release/*.deb)
CIRRUN_SOURCE_DIR=$PWD CIRRUN_DEB=$PWD/$deb \
  /usr/bin/python3 tests/packaging/deb_package_test.py
echo "$deb"
