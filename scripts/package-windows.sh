#!/usr/bin/env bash
# Cross-builds the Windows console program and packs it with what a user
# needs beside it, as build-windows/spark-submit-windows-x86_64.zip (a
# folder spark-submit\ holding spark-submit.exe, README.md,
# spark-submit-completion.ps1, conf\connection.properties.example and
# conf\appversion) and as two installers of the same files:
# build-windows/spark-submit-<version>.msi installs them under Program Files
# and puts the folder on the machine's PATH (administrator rights needed),
# build-windows/spark-submit-<version>-user.msi under
# %LOCALAPPDATA%\Programs for the one user who runs it, and on that user's
# PATH. Prints the zip's path, then the machine MSI's, then the user MSI's.
#   --version V   packs V as the version, in appversion and in the MSIs,
#                 and writes the two MSIs only (for trying an upgrade)
# The PowerShell completion comes from the completion generator of a Linux
# build, in $CIRRUN_HOST_BUILD_DIR (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."

version=
case "${1:-}" in
  --version) version=${2:?--version needs a value} ;;
  "") ;;
  *) echo "usage: scripts/package-windows.sh [--version V]" >&2; exit 2 ;;
esac
if [ -z "$version" ]; then
  # The client's own version: the first word of the file.
  version=$(awk 'NF { print $1; exit }' conf/appversion)
fi
# The installer compares versions field by field: three numbers at most.
if ! grep -qE '^[0-9]+\.[0-9]+(\.[0-9]+)?$' <<<"$version"; then
  echo "package-windows: version \"$version\" is not MAJOR.MINOR[.BUILD]" >&2
  exit 1
fi

scripts/build-windows.sh >&2
host=${CIRRUN_HOST_BUILD_DIR:-build}
CIRRUN_BUILD_TARGETS=completion scripts/build.sh "$host" >&2
for tool in zip wixl msibuild; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (scripts/deps.sh windows)" >&2
    exit 1
  fi
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/spark-submit
mkdir -p "$top/conf"
cp build-windows/spark-submit.exe README.md \
  "$host/completion/spark-submit-completion.ps1" "$top/"
cp conf/connection.properties.example "$top/conf/"
if [ "${1:-}" = --version ]; then
  echo "$version" >"$top/conf/appversion"
else
  cp conf/appversion "$top/conf/"
  zip=$PWD/build-windows/spark-submit-windows-x86_64.zip
  rm -f "$zip"
  (cd "$stage" && zip -q -X -r "$zip" spark-submit)
  echo "$zip"
fi

# The PATH entry, as an Environment row: "=" sets the variable on install,
# "-" takes the entry out again on removal, "*" makes it the machine's
# (without it, the user's); "[~];" appends the folder to what PATH already
# holds. wixl leaves out the two actions that apply the table, so they are
# scheduled here at their standard places.
# pack SCOPE FILE ENVIRONMENT-NAME
pack() {
  local msi=$PWD/build-windows/$2
  rm -f "$msi"
  # wixl takes the sources' paths only relative to its working folder.
  (cd "$stage" && wixl -a x64 -D Version="$version" -D Stage=spark-submit \
    -D Scope="$1" -o "$msi" "$OLDPWD/packaging/windows/spark-submit.wxs")
  {
    printf '%s\t%s\t%s\t%s\n' Environment Name Value Component_ s72 l255 L255 s72
    printf '%s\t%s\n' Environment Environment
    printf '%s\t%s\t%s\t%s\n' PATH "$3" '[~];[INSTALLDIR]' Program
  } >"$stage/Environment.idt"
  msibuild "$msi" -i "$stage/Environment.idt" \
    -q "INSERT INTO InstallExecuteSequence (Action, Sequence)
        VALUES ('RemoveEnvironmentStrings', 3300)" \
    -q "INSERT INTO InstallExecuteSequence (Action, Sequence)
        VALUES ('WriteEnvironmentStrings', 5200)"
  echo "$msi"
}
pack perMachine "spark-submit-$version.msi" '=-*PATH'
pack perUser "spark-submit-$version-user.msi" '=-PATH'
