#!/usr/bin/env bash
# Cross-builds the Windows console program and packs it with what a user
# needs beside it: build-windows/spark-submit-windows-x86_64.zip holding
# spark-submit/spark-submit.exe, README.md, conf/connection.properties.example
# and conf/appversion.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-windows.sh
if ! command -v zip >/dev/null; then
  echo "zip is missing (apt-get install zip)" >&2
  exit 1
fi
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/spark-submit/conf"
cp build-windows/spark-submit.exe README.md "$stage/spark-submit/"
cp conf/connection.properties.example conf/appversion "$stage/spark-submit/conf/"
out=$PWD/build-windows/spark-submit-windows-x86_64.zip
rm -f "$out"
(cd "$stage" && zip -q -X -r "$out" spark-submit)
echo "$out"
