#!/usr/bin/env bash
# Checks the Windows installer under Wine, in the prefix of
# scripts/test-windows.sh: what msiinfo shows of it, the install, the
# installed files against the zip's, the PATH entry, the upgrade by a newer
# package, the refused downgrade and the removal. Arguments: the zip and
# the MSI that scripts/package-windows.sh printed. Leaves the prefix as it
# found it: nothing installed, the machine's PATH as it was.
set -euo pipefail
cd "$(dirname "$0")/.."
zip=$1
msi=$2

export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$PWD/build-windows/wine-prefix}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

fail() {
  echo "test-windows-msi: $*" >&2
  exit 1
}

env_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
installed_dir=$WINEPREFIX/drive_c/Program\ Files/spark-submit
path_entry='C:\Program Files\spark-submit\'

# The value of property $2 of the MSI $1 (msiinfo ends its lines in CR LF).
property() {
  msiinfo export "$1" Property | tr -d '\r' |
    awk -F'\t' -v name="$2" '$1 == name { print $2 }'
}

# The machine's PATH as the registry holds it, and how often the install
# folder is one of its elements.
machine_path() {
  wine reg query "$env_key" /v PATH | tr -d '\r' |
    sed -n 's/^ *PATH  *REG_[A-Z_]*  *//p'
}
path_entries() {
  machine_path | tr ';' '\n' | grep -cxF "$path_entry" || true
}

# The product codes of every spark-submit installed, one a line.
installed() {
  wine reg query "$uninstall_key" /s | tr -d '\r' | awk '
    /^HKEY_/ { code = $0; sub(/.*\\/, "", code) }
    /^ +DisplayName +REG_SZ +spark-submit$/ { print code }'
}

# What a killed run left installed would hide what is checked here.
for code in $(installed); do
  wine msiexec /x "$code" /qn || true
done
saved_path=$(machine_path)
unzipped=$(mktemp -d)
# Wine's removal of the entry leaves its separator behind, and Wine's cmd
# stops searching PATH at an empty element: the value is put back whole.
restore() {
  rm -rf "$unzipped"
  wine reg add "$env_key" /v PATH /t REG_EXPAND_SZ /d "$saved_path" /f \
    >/dev/null
}
trap restore EXIT
/usr/bin/python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$zip" "$unzipped"
from_zip=$unzipped/spark-submit

echo "== msiinfo: upgrade code, files, PATH entry"
wxs_code=$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/\1/p' \
           packaging/windows/spark-submit.wxs)
[ "$(property "$msi" UpgradeCode)" = "{$wxs_code}" ] ||
  fail "upgrade code $(property "$msi" UpgradeCode), not {$wxs_code}"
# The installer says where the settings go (in the list of programs).
[[ $(property "$msi" ARPCOMMENTS) == *'%APPDATA%\cirrun\'* ]] ||
  fail "comments: $(property "$msi" ARPCOMMENTS)"
msi_files=$(msiinfo export "$msi" File | tr -d '\r' | awk -F'\t' 'NR > 3 { print $3 }' |
            sort)
zip_files=$(cd "$from_zip" && find . -type f -printf '%f\n' | sort)
[ "$msi_files" = "$zip_files" ] ||
  fail "the MSI holds $(xargs <<<"$msi_files"); the zip $(xargs <<<"$zip_files")"
msiinfo export "$msi" Environment | tr -d '\r' |
  grep -qxF "$(printf 'PATH\t=-*PATH\t[~];[INSTALLDIR]\tProgram')" ||
  fail "no PATH row in the Environment table"

echo "== install"
wine msiexec /i "$msi" /qn || fail "install: status $?"
[ "$(installed | wc -l)" = 1 ] || fail "installed: $(installed | xargs)"
for file in spark-submit.exe README.md spark-submit-completion.ps1 \
            conf/appversion conf/connection.properties.example; do
  cmp "$installed_dir/$file" "$from_zip/$file"
done
cmp <(wine "$installed_dir/spark-submit.exe" -h) \
    <(wine "$from_zip/spark-submit.exe" -h)
[ "$(path_entries)" = 1 ] || fail "machine PATH: $(machine_path)"
# A new console finds the program by PATH alone.
cmp <(cd / && wine cmd /c spark-submit -h) <(wine "$from_zip/spark-submit.exe" -h)

version=$(property "$msi" ProductVersion)
newer=$(awk -F. -v OFS=. '{ $3 = $3 + 1; print $1, $2, $3 }' <<<"$version")
echo "== upgrade from $version to $newer"
newer_msi=$(scripts/package-windows.sh --version "$newer")
wine msiexec /i "$newer_msi" /qn || fail "upgrade: status $?"
[ "$(installed)" = "$(property "$newer_msi" ProductCode)" ] ||
  fail "installed after the upgrade: $(installed | xargs)"
[ "$(cat "$installed_dir/conf/appversion")" = "$newer" ] ||
  fail "appversion after the upgrade: $(cat "$installed_dir/conf/appversion")"
[ "$(path_entries)" = 1 ] || fail "machine PATH: $(machine_path)"

echo "== an older package does not replace a newer one"
status=0
wine msiexec /i "$msi" /qn || status=$?
# 1603, a fatal error, shows as 67: Wine keeps 8 bits of the status.
[ "$status" != 0 ] || fail "the downgrade succeeded"
[ "$(installed)" = "$(property "$newer_msi" ProductCode)" ] ||
  fail "installed after the downgrade: $(installed | xargs)"

echo "== removal"
wine msiexec /x "$newer_msi" /qn || fail "removal: status $?"
[ -z "$(installed)" ] || fail "still installed: $(installed | xargs)"
[ ! -e "$installed_dir" ] || fail "left behind:" "$installed_dir"/*
[ "$(path_entries)" = 0 ] || fail "machine PATH: $(machine_path)"
