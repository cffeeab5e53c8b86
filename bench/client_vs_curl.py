"""Times one whole client run (`--status` of a job run) against curl sending
the same signed POST, both against the local emulator.

Runs alternate so that both see the same machine state. Prints the median
wall time of each, their ratio, and the peak resident memory of each as
/usr/bin/time -v reports it.

Usage: bench/client_vs_curl.py BUILD_DIR [RUNS]
"""

import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ACCESS_KEY_ID = "AKIDBENCH"
ACCESS_KEY_SECRET = "bench-secret"
REGION = "cn-north-1"
WORKSPACE = "ws-bench"


def start_emulator(build_dir):
    proc = subprocess.Popen(
        [os.path.join(build_dir, "cirrun-emulator"), "--port", "0",
         "--access-key-id", ACCESS_KEY_ID, "--access-key-secret",
         ACCESS_KEY_SECRET, "--region", REGION, "--workspace", WORKSPACE],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    line = proc.stdout.readline().decode()
    match = re.match(r"listening on (127\.0\.0\.1:\d+)", line)
    if not match:
        proc.kill()
        sys.exit(f"emulator did not start: {line!r}")
    return proc, "http://" + match.group(1)


def write_conf(conf_dir, endpoint):
    with open(os.path.join(conf_dir, "connection.properties"), "w") as f:
        f.write(f'[Properties]\nAccessKeyId = "{ACCESS_KEY_ID}"\n'
                f'AccessKeySecret = "{ACCESS_KEY_SECRET}"\n'
                f'Region = "{REGION}"\nEndpoint = "{endpoint}"\n'
                f'WorkspaceId = "{WORKSPACE}"\n')
    with open(os.path.join(conf_dir, "appversion"), "w") as f:
        f.write("1.0.0\n")


def submit_job(client, env, cwd):
    out = subprocess.run(
        [client, "--driver-cores", "1", "--driver-memory", "1g",
         "--executor-cores", "1", "--executor-memory", "1g",
         "--num-executors", "1", "--name", "bench", "app.py"],
        env=env, cwd=cwd, stdout=subprocess.PIPE, check=True).stdout.decode()
    match = re.search(r"JobRunId: (\S+)", out)
    if not match:
        sys.exit(f"submit printed no job-run id: {out!r}")
    return match.group(1)


def curl_command(endpoint, job_run_id):
    body = json.dumps({"Action": "GetJobRun", "Version": "2024-08-14",
                       "Region": REGION, "WorkspaceId": WORKSPACE,
                       "JobRunId": job_run_id}, separators=(",", ":"))
    headers = {"Content-Type": "application/json",
               "X-Zvk-Product": "Cirrun-spark", "X-Zvk-Source": "vxo",
               "Version": "2024-08-14", "X-Zvk-Region": REGION,
               "X-Zvk-Request-Id": "00000000-0000-4000-8000-000000000000",
               "Action": "GetJobRun"}
    command = ["curl", "-sS", "-o", "/dev/null", "-w", "%{http_code}",
               "--aws-sigv4", f"aws:amz:{REGION}:vxo",
               "--user", f"{ACCESS_KEY_ID}:{ACCESS_KEY_SECRET}",
               "-X", "POST", "--data-binary", body]
    for name, value in headers.items():
        command += ["-H", f"{name}: {value}"]
    return command + [endpoint]


def wall_time(command, env, cwd):
    start = time.perf_counter()
    proc = subprocess.run(command, env=env, cwd=cwd, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if proc.returncode != 0:
        sys.exit(f"{command[0]} failed: {proc.stdout!r} {proc.stderr!r}")
    return elapsed


def peak_memory_kib(command, env, cwd):
    proc = subprocess.run(["/usr/bin/time", "-v", *command], env=env, cwd=cwd,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    match = re.search(rb"Maximum resident set size \(kbytes\): (\d+)",
                      proc.stderr)
    return int(match.group(1))


def main():
    build_dir = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    client = os.path.join(build_dir, "spark-submit")
    emulator, endpoint = start_emulator(build_dir)
    try:
        with tempfile.TemporaryDirectory() as root:
            conf = os.path.join(root, "conf")
            cwd = os.path.join(root, "work")
            os.makedirs(conf)
            os.makedirs(cwd)
            write_conf(conf, endpoint)
            env = dict(os.environ, SPARK_CONF_DIR=conf, NO_COLOR="1")
            job_run_id = submit_job(client, env, cwd)
            client_command = [client, "--status", job_run_id]
            curl = curl_command(endpoint, job_run_id)
            # The curl request must be accepted like the client's, or the
            # comparison would time a rejection.
            status = subprocess.run(curl, stdout=subprocess.PIPE,
                                    check=True).stdout.decode()
            if status != "200":
                sys.exit(f"curl request rejected with HTTP {status}")
            for _ in range(5):  # warm the page cache
                wall_time(client_command, env, cwd)
                wall_time(curl, env, cwd)
            client_times, curl_times = [], []
            for _ in range(runs):
                client_times.append(wall_time(client_command, env, cwd))
                curl_times.append(wall_time(curl, env, cwd))
            client_kib = max(peak_memory_kib(client_command, env, cwd)
                             for _ in range(5))
            curl_kib = max(peak_memory_kib(curl, env, cwd) for _ in range(5))
    finally:
        emulator.terminate()
        emulator.wait(timeout=10)

    client_ms = statistics.median(client_times) * 1000
    curl_ms = statistics.median(curl_times) * 1000
    print(f"runs:                 {runs} each, alternating")
    print(f"spark-submit --status median wall time: {client_ms:.2f} ms")
    print(f"curl --aws-sigv4      median wall time: {curl_ms:.2f} ms")
    print(f"ratio (client / curl): {client_ms / curl_ms:.2f}")
    print(f"spark-submit peak RSS: {client_kib} KiB")
    print(f"curl peak RSS:         {curl_kib} KiB")


if __name__ == "__main__":
    main()
