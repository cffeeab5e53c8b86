#!/usr/bin/env bash
# Cross-builds the Windows program and its unit tests and runs them under
# Wine: the unit tests, the imported calls, "-h" compared byte for byte with
# the Linux build's, the Spark, Unicode, wait and settings-folder end-to-end
# suites against the Linux emulator, then the zip and the two MSIs
# (scripts/test-windows-msi.sh). Expects the Linux build in build/
# (scripts/build.sh).
# Skips, saying so, when the MinGW-w64 compiler or Wine is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
   ! command -v wine >/dev/null; then
  echo "test-windows: MinGW-w64 or Wine missing; Windows tests skipped"
  exit 0
fi
dir=build-windows
# Every unit-test program but the emulator's; each leaves out the tests
# whose fixtures need POSIX calls (sockets, FIFOs, pseudo-terminals).
tests=(cirrun_common_tests cirrun_mlog_tests cirrun_console_tests
       cirrun_json_tests cirrun_datas_tests cirrun_http_tests cirrun_api_tests
       cirrun_engines_tests cirrun_spark_tests cirrun_ray_tests
       cirrun_volume_tests cirrun_sync_tests)
CIRRUN_WINDOWS_TARGETS="spark-submit wide_launch ${tests[*]}" \
  scripts/build-windows.sh "$dir" -DCIRRUN_BUILD_TESTS=ON

export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$PWD/$dir/wine-prefix}
# Keep Wine from asking for Mono or Gecko while it creates the prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# One Wine server for the whole run: by default it ends a few seconds after
# its last program and starts again with the next, and the end-to-end suites
# start several programs at once, at any point of that. It starts in the
# prefix's folder, which the first program then fills.
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT

# No DLL beyond what every Windows has.
allowed='^(kernel32|ws2_32|bcrypt|winhttp|advapi32|user32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$'
while read -r dll; do
  if ! grep -qiE "$allowed" <<<"$dll"; then
    echo "test-windows: spark-submit.exe needs $dll" >&2
    exit 1
  fi
done < <(x86_64-w64-mingw32-objdump -p "$dir/spark-submit.exe" |
         sed -n 's/.*DLL Name: //p')

# Paths, environment variables and arguments cross the system in UTF-16
# only: the narrow forms would pass them through the ANSI code page.
narrow='^(CreateFileA|CreateDirectoryA|MoveFileA|MoveFileExA|DeleteFileA|'
narrow+='CopyFileA|FindFirstFileA|FindFirstFileExA|FindNextFileA|'
narrow+='GetFileAttributesA|GetFileAttributesExA|SetFileAttributesA|'
narrow+='GetEnvironmentVariableA|GetEnvironmentStrings|GetEnvironmentStringsA|'
narrow+='GetCommandLineA|__getmainargs|getenv|_getenv|getenv_s|_dupenv_s|'
narrow+='fopen|fopen64|freopen|_fsopen|_open|_sopen|_sopen_s|open|_stat|_stat32|'
narrow+='_stat64|_stat64i32|stat|_access|access|_mkdir|mkdir|_rmdir|rename|'
narrow+='remove|_unlink|unlink|_findfirst|_findfirst64|opendir)$'
narrow_imports=$(x86_64-w64-mingw32-objdump -p "$dir/spark-submit.exe" |
                 awk '/DLL Name:/ { in_imports = 1 }
                      in_imports && NF == 3 && $1 ~ /^[0-9a-f]+$/ { print $3 }' |
                 grep -E "$narrow" || true)
if [ -n "$narrow_imports" ]; then
  echo "test-windows: spark-submit.exe imports narrow calls:" $narrow_imports >&2
  exit 1
fi

# A hung program fails the step after two minutes, so that even a few hangs
# end the run well within the CI's time limit.
for test in "${tests[@]}"; do
  echo "== $test (Wine)"
  CIRRUN_BUILD_DIR=$PWD/$dir CIRRUN_SOURCE_DIR=$PWD timeout 120 \
    wine "$(find "$dir/tests" -name "$test.exe")" --gtest_brief=1
done

echo "== -h, byte for byte"
cmp <(build/spark-submit -h) <(wine "$dir/spark-submit.exe" -h)

echo "== Spark, Unicode, wait and settings-folder end-to-end suites (Wine)"
wrapper=$dir/spark-submit-wine
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$PWD/$dir/spark-submit.exe" >"$wrapper"
chmod +x "$wrapper"
# The launcher hands the program arguments that only the wide API carries
# (lone surrogates); Wine's Z: drive is the root of the file system.
wide_wrapper=$dir/spark-submit-wide
printf '#!/bin/sh\nexec wine "%s" "Z:%s" "$@"\n' \
  "$(find "$PWD/$dir/tests" -name wide_launch.exe)" \
  "$(tr / '\\' <<<"$PWD/$dir/spark-submit.exe")" >"$wide_wrapper"
chmod +x "$wide_wrapper"
# Wine sets %APPDATA% itself, to a folder of the prefix.
appdata=$(winepath -u "$(wine cmd /c echo '%APPDATA%' | tr -d '\r')")
cd tests/e2e
CIRRUN_CLIENT=$OLDPWD/$wrapper CIRRUN_WIDE_CLIENT=$OLDPWD/$wide_wrapper \
  CIRRUN_WINE_APPDATA=$appdata \
  CIRRUN_BUILD_DIR=$OLDPWD/build CIRRUN_SOURCE_DIR=$OLDPWD \
  /usr/bin/python3 -m unittest -v \
  spark_commands_test.SparkCommandsTest spark_commands_test.SparkLifeCycleTest \
  spark_commands_test.SparkLogsTest spark_commands_test.SparkServiceFailureTest \
  unicode_test wait_test.WaitEndTest settings_folder_test

cd "$OLDPWD"
echo "== Windows zip"
# The zip's path, then the machine MSI's, then the user MSI's.
packed=$(scripts/package-windows.sh)
zip=$(sed -n 1p <<<"$packed")
msi=$(sed -n 2p <<<"$packed")
user_msi=$(sed -n 3p <<<"$packed")
/usr/bin/python3 - "$zip" <<'PY'
import sys, zipfile
names = sorted(zipfile.ZipFile(sys.argv[1]).namelist())
want = ["spark-submit/README.md", "spark-submit/conf/appversion",
        "spark-submit/conf/connection.properties.example",
        "spark-submit/spark-submit-completion.ps1",
        "spark-submit/spark-submit.exe"]
if [n for n in names if not n.endswith("/")] != want:
    sys.exit(f"zip holds {names}")
PY

echo "== Windows installer (Wine)"
scripts/test-windows-msi.sh "$zip" "$msi" "$user_msi"
