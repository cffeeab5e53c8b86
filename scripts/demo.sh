#!/usr/bin/env bash
# Builds the client and the local emulator, starts the emulator on a free
# port with a generated demo settings folder, and runs a short tour of the
# client against it. The emulator is stopped when the tour ends or on Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/deps.sh build
build_log=$(scripts/build.sh build 2>&1) || { printf '%s\n' "$build_log" >&2; exit 1; }

work=$(mktemp -d)
emulator_pid=
local_pid=
cleanup() {
  for pid in $emulator_pid $local_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/conf" "$work/run"
cat >"$work/conf/connection.properties" <<SETTINGS
[Properties]
AccessKeyId = "AKIDDEMO"
AccessKeySecret = "demo-secret-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"
Region = "cn-north-1"
WorkspaceId = "ws-demo"
SETTINGS
cp conf/appversion "$work/conf/appversion"

# Prints the address an emulator started with output to $1.out and
# $1.err listens on, once it does; fails when it does not start.
listening_address() {
  for _ in $(seq 50); do
    grep -q '^listening on ' "$1.out" 2>/dev/null && break
    sleep 0.1
  done
  local address
  address=$(sed -n 's/^listening on //p' "$1.out")
  if [ -z "$address" ]; then
    echo "the emulator did not start:" >&2
    cat "$1.err" >&2
    return 1
  fi
  echo "$address"
}

# The emulator takes the keys from the same settings and prints its port.
"$root/build/cirrun-emulator" --port 0 --conf "$work/conf" \
  --running-ms 8000 >"$work/emulator.out" 2>"$work/emulator.err" &
emulator_pid=$!
address=$(listening_address "$work/emulator")
echo "Endpoint = \"http://$address\"" >>"$work/conf/connection.properties"

export SPARK_CONF_DIR="$work/conf"
cd "$work/run"

# Command lines stand out in bold on a terminal.
bold='' plain=''
if [ -t 1 ] && [ -z "${NO_COLOR+set}" ]; then
  bold=$'\033[1m' plain=$'\033[0m'
fi
show() { printf '\n%s$ spark-submit %s%s\n' "$bold" "$*" "$plain"; }

# Shows a command line, then runs it; the tour goes on when a step fails.
step() {
  show "$@"
  "$root/build/spark-submit" "$@" || echo "(exit status $?)"
}

submit_out=$(mktemp -p "$work")
show --name demo --driver-cores 1 --driver-memory 1g --executor-cores 1 \
  --executor-memory 2g --num-executors 2 \
  --conf spark.sql.shuffle.partitions=8 wordcount.py input.txt
"$root/build/spark-submit" --name demo --driver-cores 1 --driver-memory 1g \
  --executor-cores 1 --executor-memory 2g --num-executors 2 \
  --conf spark.sql.shuffle.partitions=8 wordcount.py input.txt |
  tee "$submit_out"
job=$(sed -n 's/.*JobRunId: \([^ ]*\).*/\1/p' "$submit_out" | head -n 1 |
  sed 's/\x1b\[[0-9;]*m//g')

step --list
step --status "$job"
step --detail "$job"
sleep 4
step --logs "$job" -n 5
show --logs "$job" -f "  (interrupted after 6 seconds)"
timeout -s INT 6 "$root/build/spark-submit" --logs "$job" -f || true
step --kill "$job"
step --status "$job"
step --detail-workspace
step --version

ray_out=$(mktemp -p "$work")
show --engine ray --name train --head-cores 1 --head-memory 2g \
  --worker-cores 1 --worker-memory 2g --num-workers 2 \
  --entrypoint-cmd "python train.py"
"$root/build/spark-submit" --engine ray --name train --head-cores 1 \
  --head-memory 2g --worker-cores 1 --worker-memory 2g --num-workers 2 \
  --entrypoint-cmd "python train.py" | tee "$ray_out"
ray_job=$(sed -n 's/.*JobRunId: \([^ ]*\).*/\1/p' "$ray_out" | head -n 1 |
  sed 's/\x1b\[[0-9;]*m//g')
step --engine ray --status "$ray_job"
step --engine ray --list 5

# Waiting for the end: the exit status tells how the run ended.
step --name waited --driver-cores 1 --driver-memory 1g --executor-cores 1 \
  --executor-memory 1g --num-executors 1 --wait -f wordcount.py input.txt
step --name failing --driver-cores 1 --driver-memory 1g --executor-cores 1 \
  --executor-memory 1g --num-executors 1 \
  --conf cirrun.emulator.outcome=FAILED \
  --conf cirrun.emulator.error-reason="input.txt not found" \
  --wait wordcount.py input.txt

volume_token="demo-token-$(od -An -N4 -tx1 /dev/urandom | tr -d ' \n')"
show --engine tarn --name demo-volume --token '******' --sub-path /data \
  --storage-size 100Gi
"$root/build/spark-submit" --engine tarn --name demo-volume \
  --token "$volume_token" --sub-path /data --storage-size 100Gi ||
  echo "(exit status $?)"
step --engine tarn --list
show --engine sync --name demo-volume --token '******' \
  --qvs-url bucket.qvs-cn-north-1.internal.cirrun.test/voice-data/ \
  --sub-path /voice-data/ --worker-num 2
"$root/build/spark-submit" --engine sync --name demo-volume \
  --token "$volume_token" \
  --qvs-url bucket.qvs-cn-north-1.internal.cirrun.test/voice-data/ \
  --sub-path /voice-data/ --worker-num 2 || echo "(exit status $?)"
step --engine sync --list
step --engine tarn --delete jfs-1

# Trying a job locally: a second emulator runs the jobs of a folder as
# local processes (python3 comes with the demo's packages).
if command -v python3 >/dev/null; then
  mkdir -p "$work/jobs"
  cat >"$work/jobs/count.py" <<'JOB'
import sys, time
for n in range(1, 6):
    print(f"counting {n}")
    time.sleep(0.5)
status = int(sys.argv[1]) if len(sys.argv) > 1 else 0
if status:
    print(f"count.py: giving up with status {status}", file=sys.stderr)
sys.exit(status)
JOB
  "$root/build/cirrun-emulator" --port 0 --conf "$work/conf" \
    --run-jobs "$work/jobs" >"$work/local.out" 2>"$work/local.err" &
  local_pid=$!
  sed -i '/^Endpoint = /d' "$work/conf/connection.properties"
  echo "Endpoint = \"http://$(listening_address "$work/local")\"" \
    >>"$work/conf/connection.properties"
  step --name local --driver-cores 1 --driver-memory 1g --executor-cores 1 \
    --executor-memory 1g --num-executors 1 --wait -f count.py
  step --name local-failing --driver-cores 1 --driver-memory 1g \
    --executor-cores 1 --executor-memory 1g --num-executors 1 --wait \
    count.py 3
fi

printf '\nThe diagnostic log of these runs: %s (removed on exit)\n' "$work/run/log.log"
