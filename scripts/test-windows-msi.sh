#!/usr/bin/env bash
# Checks the Windows installers under Wine, in the prefix of
# scripts/test-windows.sh: what msiinfo shows of them, the installs, the
# installed files against the zip's, the PATH entries, the upgrade by a
# newer package, the refused downgrade and the removal; the per-user
# package is installed beside the machine's, which it must leave alone.
# Arguments: the zip, the machine MSI and the user MSI that
# scripts/package-windows.sh printed. Leaves the prefix as it found it:
# nothing installed, the machine's and the user's PATH as they were.
set -euo pipefail
cd "$(dirname "$0")/.."
zip=$1
msi=$2
user_msi=$3

export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$PWD/build-windows/wine-prefix}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

fail() {
  echo "test-windows-msi: $*" >&2
  exit 1
}

env_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
user_env_key='HKCU\Environment'
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall'
installed_dir=$WINEPREFIX/drive_c/Program\ Files/spark-submit
path_entry='C:\Program Files\spark-submit\'
# Installed packages find their successors by these: they never change.
machine_upgrade_code='{0FF545B8-C25E-48E5-8977-DAD84DBE609B}'
user_upgrade_code='{9E45186B-4F8B-4FC6-8DCF-32D9A82D3A28}'

# The value of property $2 of the MSI $1 (msiinfo ends its lines in CR LF).
property() {
  msiinfo export "$1" Property | tr -d '\r' |
    awk -F'\t' -v name="$2" '$1 == name { print $2 }'
}

# The machine's PATH as the registry holds it, and how often the install
# folder is one of its elements; of another PATH with key and folder as
# arguments (the user's, which may not be there at all).
machine_path() {
  registry_path "$env_key"
}
registry_path() {
  { wine reg query "$1" /v PATH 2>/dev/null || true; } | tr -d '\r' |
    sed -n 's/^ *PATH  *REG_[A-Z_]*  *//p'
}
path_entries() {
  registry_path "${1:-$env_key}" | tr ';' '\n' |
    grep -cxF "${2:-$path_entry}" || true
}

# The product codes of every spark-submit installed, sorted, one a line.
# Windows lists a per-user install under HKCU, Wine under HKLM.
installed() {
  for root in HKLM HKCU; do
    { wine reg query "$root\\$uninstall_key" /s 2>/dev/null || true; } |
      tr -d '\r' | awk '
      /^HKEY_/ { code = $0; sub(/.*\\/, "", code) }
      /^ +DisplayName +REG_SZ +spark-submit$/ { print code }'
  done | sort
}
# How many spark-submit products are registered for the user alone.
user_products() {
  { wine reg query 'HKCU\Software\Microsoft\Installer\Products' /s \
      2>/dev/null || true; } | tr -d '\r' |
    grep -cE '^ +ProductName +REG_SZ +spark-submit$' || true
}
# Sorted product codes of the MSIs given.
codes() {
  for package in "$@"; do property "$package" ProductCode; done | sort
}

# What a killed run left installed would hide what is checked here.
for code in $(installed); do
  wine msiexec /x "$code" /qn || true
done
saved_path=$(machine_path)
saved_user_path=$(registry_path "$user_env_key")
# REG_SZ or REG_EXPAND_SZ; none when the user has no PATH of their own.
saved_user_type=$({ wine reg query "$user_env_key" /v PATH 2>/dev/null ||
                    true; } | tr -d '\r' |
                  sed -n 's/^ *PATH  *\(REG_[A-Z_]*\).*/\1/p')
local_app_data=$(wine cmd /c echo '%LOCALAPPDATA%' | tr -d '\r')
user_path_entry="$local_app_data\\Programs\\spark-submit\\"
user_programs=$(winepath -u "$local_app_data")/Programs
user_dir=$user_programs/spark-submit
had_user_programs=$([ -d "$user_programs" ] && echo yes || true)
unzipped=$(mktemp -d)
# Wine's removal of an entry leaves its separator behind, and Wine's cmd
# stops searching PATH at an empty element: the values are put back whole.
restore_machine_path() {
  wine reg add "$env_key" /v PATH /t REG_EXPAND_SZ /d "$saved_path" /f \
    >/dev/null
}
restore() {
  rm -rf "$unzipped"
  restore_machine_path
  if [ -n "$saved_user_type" ]; then
    wine reg add "$user_env_key" /v PATH /t "$saved_user_type" \
      /d "$saved_user_path" /f >/dev/null
  else
    wine reg delete "$user_env_key" /v PATH /f >/dev/null 2>&1 || true
  fi
  # The install creates the user's Programs folder, the install folder's
  # parent, and Wine's removal leaves it.
  if [ -z "$had_user_programs" ]; then
    rmdir "$user_programs" 2>/dev/null || true
  fi
}
trap restore EXIT
/usr/bin/python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$zip" "$unzipped"
from_zip=$unzipped/spark-submit

echo "== msiinfo: upgrade codes, scope, files, PATH entries"
zip_files=$(cd "$from_zip" && find . -type f -printf '%f\n' | sort)
# check_package MSI UPGRADE-CODE ALLUSERS ENVIRONMENT-NAME ("*": the machine's)
check_package() {
  [ "$(property "$1" UpgradeCode)" = "$2" ] ||
    fail "$1: upgrade code $(property "$1" UpgradeCode), not $2"
  [ "$(property "$1" ALLUSERS)" = "$3" ] ||
    fail "$1: ALLUSERS \"$(property "$1" ALLUSERS)\", not \"$3\""
  # The installer says where the settings go (in the list of programs).
  [[ $(property "$1" ARPCOMMENTS) == *'%APPDATA%\cirrun\'* ]] ||
    fail "$1: comments: $(property "$1" ARPCOMMENTS)"
  msi_files=$(msiinfo export "$1" File | tr -d '\r' |
              awk -F'\t' 'NR > 3 { print $3 }' | sort)
  [ "$msi_files" = "$zip_files" ] ||
    fail "$1 holds $(xargs <<<"$msi_files"); the zip $(xargs <<<"$zip_files")"
  msiinfo export "$1" Environment | tr -d '\r' |
    grep -qxF "$(printf 'PATH\t%s\t[~];[INSTALLDIR]\tProgram' "$4")" ||
    fail "$1: no $4 row in the Environment table"
}
check_package "$msi" "$machine_upgrade_code" 1 '=-*PATH'
check_package "$user_msi" "$user_upgrade_code" '' '=-PATH'
# What lets Windows run the user's package without administrator rights:
# bit 8 of the word count, "elevated privileges not required".
word_count() {
  msiinfo suminfo "$1" | tr -d '\r' | sed -n 's/^Source: \([0-9]*\).*/\1/p'
}
(( $(word_count "$user_msi") & 8 )) || fail "the user MSI asks for elevation"
(( ! ($(word_count "$msi") & 8) )) || fail "the machine MSI does not ask for elevation"

echo "== install"
wine msiexec /i "$msi" /qn || fail "install: status $?"
[ "$(installed | wc -l)" = 1 ] || fail "installed: $(installed | xargs)"
for file in spark-submit.exe README.md spark-submit-completion.ps1 \
            conf/appversion conf/connection.properties.example; do
  cmp "$installed_dir/$file" "$from_zip/$file"
done
help=$unzipped/help
wine "$from_zip/spark-submit.exe" -h >"$help"
cmp <(wine "$installed_dir/spark-submit.exe" -h) "$help"
[ "$(path_entries)" = 1 ] || fail "machine PATH: $(machine_path)"
# A new console finds the program by PATH alone.
cmp <(cd / && wine cmd /c spark-submit -h) "$help"

version=$(property "$msi" ProductVersion)
newer=$(awk -F. -v OFS=. '{ $3 = $3 + 1; print $1, $2, $3 }' <<<"$version")
echo "== upgrade from $version to $newer"
newer_msis=$(scripts/package-windows.sh --version "$newer")
newer_msi=$(sed -n 1p <<<"$newer_msis")
newer_user_msi=$(sed -n 2p <<<"$newer_msis")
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

# The user's PATH holds something already: the entry goes after it, and
# the removal takes the entry out, not the rest.
user_before='C:\before-spark-submit'
wine reg add "$user_env_key" /v PATH /t REG_EXPAND_SZ /d "$user_before" /f \
  >/dev/null
user_path_entries() {
  path_entries "$user_env_key" "$user_path_entry"
}
user_path() {
  registry_path "$user_env_key"
}

echo "== install for the user, beside the machine's"
wine msiexec /i "$user_msi" /qn || fail "user install: status $?"
[ "$(installed)" = "$(codes "$newer_msi" "$user_msi")" ] ||
  fail "installed: $(installed | xargs)"
[ "$(user_products)" = 1 ] || fail "$(user_products) products of the user's"
for file in spark-submit.exe README.md spark-submit-completion.ps1 \
            conf/appversion conf/connection.properties.example; do
  cmp "$user_dir/$file" "$from_zip/$file"
done
cmp <(wine "$user_dir/spark-submit.exe" -h) "$help"
[ "$(user_path)" = "$user_before;$user_path_entry" ] ||
  fail "user PATH: $(user_path)"
[ "$(path_entries "$env_key" "$user_path_entry")" = 0 ] &&
  [ "$(path_entries)" = 1 ] || fail "machine PATH: $(machine_path)"

echo "== removal of the machine's, not the user's"
wine msiexec /x "$newer_msi" /qn || fail "removal: status $?"
[ "$(installed)" = "$(codes "$user_msi")" ] ||
  fail "installed: $(installed | xargs)"
[ ! -e "$installed_dir" ] || fail "left behind:" "$installed_dir"/*
[ "$(path_entries)" = 0 ] || fail "machine PATH: $(machine_path)"
# With the machine's copy gone, a new console finds the user's by PATH
# (once the separator Wine left in the machine's is gone; the user's gets
# one too from the upgrade below).
restore_machine_path
cmp <(cd / && wine cmd /c spark-submit -h) "$help"

echo "== upgrade for the user from $version to $newer"
wine msiexec /i "$newer_user_msi" /qn || fail "user upgrade: status $?"
[ "$(installed)" = "$(codes "$newer_user_msi")" ] ||
  fail "installed after the user upgrade: $(installed | xargs)"
[ "$(cat "$user_dir/conf/appversion")" = "$newer" ] ||
  fail "appversion after the user upgrade: $(cat "$user_dir/conf/appversion")"
[ "$(user_path_entries)" = 1 ] || fail "user PATH: $(user_path)"

echo "== removal for the user"
wine msiexec /x "$newer_user_msi" /qn || fail "user removal: status $?"
[ -z "$(installed)" ] || fail "still installed: $(installed | xargs)"
[ ! -e "$user_dir" ] || fail "left behind:" "$user_dir"/*
[ "$(user_path_entries)" = 0 ] &&
  user_path | tr ';' '\n' | grep -qxF "$user_before" ||
  fail "user PATH: $(user_path)"
