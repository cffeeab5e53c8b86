#!/usr/bin/env bash
# Builds the client and runs a short tour of it against the local emulator.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build
if [ ! -x build/cirrun-emulator ]; then
  echo "The local emulator is not built yet; build/spark-submit is ready:"
  build/spark-submit -h
  exit 0
fi
