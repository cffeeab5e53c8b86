#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tests: in a normal build,
# in a build with the address and undefined-behaviour sanitizers, the tests
# that use threads in a thread-sanitizer build, every fuzz target for a few
# seconds, the Windows program and its tests under Wine, and the Debian
# package, built and checked once. Formatting is checked last, so that a
# formatting nit never hides a test result. --quick runs the normal build's
# tests only (then the formatting check).
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
case "${1:-}" in
  --quick) quick=true ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

# Prints how long the step named $1 took, from its start time $2.
step_time() { echo "== $1: $(( SECONDS - $2 ))s"; }

scripts/deps.sh test

start=$SECONDS
scripts/build.sh build
(cd build && ctest --output-on-failure -j"$(nproc)")
step_time "build and tests" "$start"

if ! $quick; then
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  start=$SECONDS
  scripts/build.sh build-asan "-DCIRRUN_SANITIZERS=address;undefined"
  (cd build-asan && ctest --output-on-failure -j"$(nproc)")
  step_time "address and undefined-behaviour sanitizers" "$start"

  # The test binaries of the code with a second thread: the driver-log view
  # and its printer, the bounded cancel of a wait, the log module, the
  # emulator.
  start=$SECONDS
  tsan_tests=(cirrun_spark_tests cirrun_engines_tests cirrun_ray_tests
              cirrun_mlog_tests cirrun_emulator_tests)
  CIRRUN_BUILD_TARGETS="${tsan_tests[*]}" \
    scripts/build.sh build-tsan -DCIRRUN_SANITIZERS=thread
  labels=$(IFS='|'; echo "${tsan_tests[*]}")
  (cd build-tsan &&
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/../tests/tsan.supp \
      ctest --output-on-failure -j"$(nproc)" -L "^($labels)\$")
  step_time "thread sanitizer" "$start"

  start=$SECONDS
  scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
  step_time "fuzz targets" "$start"

  # The Windows program, cross-built and run under Wine.
  start=$SECONDS
  scripts/test-windows.sh
  step_time "Windows build under Wine" "$start"

  start=$SECONDS
  scripts/package.sh >/dev/null  # the shipping build, packed and checked
  step_time "package" "$start"
fi

cmake --build build --target check_format
