#!/usr/bin/env bash
# Installs the Debian packages of the sets named as arguments:
#   build    building the client, the emulator and the unit tests, and
#            running them (what scripts/demo.sh needs)
#   package  packing and checking the Debian package (scripts/package.sh;
#            fish for its completion)
#   windows  cross-building the Windows program, packing it (zip, MSI) and
#            running it under Wine
#   bench    the benchmarks of bench/ besides the build (curl to compare with,
#            openssl for the https benchmark's test authority)
#   test     everything scripts/test.sh runs: all of the above, the test and
#            benchmark helpers, clang for the fuzz targets, clang-format
# With no argument, every set. Idempotent: installs only what is missing;
# uses sudo when not root.
set -euo pipefail

build=(
  cmake ninja-build g++ pkg-config make ccache
  libcurl4-openssl-dev libssl-dev nettle-dev nlohmann-json3-dev libtomlplusplus-dev
  libfmt-dev libcpp-httplib-dev libgtest-dev libgmock-dev
)
package=(dpkg-dev file groff-base man-db lintian python3 fish)
windows=(g++-mingw-w64-x86-64-posix wine wine64 zip msitools wixl)
bench=(curl python3 openssl)
test=(
  "${build[@]}" "${package[@]}" "${windows[@]}" "${bench[@]}"
  libbenchmark-dev python3-botocore unicode-data clang-format
  libcurl4 libssl3 openssl strace time zsh
  clang-16 libclang-rt-16-dev
)

sets=("$@")
[ ${#sets[@]} -eq 0 ] && sets=(test)
packages=()
for set in "${sets[@]}"; do
  case "$set" in
    build) packages+=("${build[@]}") ;;
    package) packages+=("${package[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    test) packages+=("${test[@]}") ;;
    *) echo "usage: scripts/deps.sh [build|package|windows|bench|test]..." >&2
       exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
# A package named by two sets is installed once.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
