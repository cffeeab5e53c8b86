"""Times one whole client run (`--status` of a job run) against curl sending
the same signed POST, both against the local emulator: the client over its
own plain-http transport and again over libcurl (a proxy variable set, which
sends every request through libcurl; the emulator's address in no_proxy, so
that no proxy adds its own time). Also times `-h` against an empty C++
program.

Runs alternate so that all see the same machine state. Prints the median
wall time of each, the ratios, and the peak resident memory of each as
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
    # The secret goes in a file: a command-line value is visible to others.
    secret_file = tempfile.NamedTemporaryFile("w", delete=False)
    secret_file.write(ACCESS_KEY_SECRET + "\n")
    secret_file.close()
    proc = subprocess.Popen(
        [os.path.join(build_dir, "cirrun-emulator"), "--port", "0",
         "--access-key-id", ACCESS_KEY_ID, "--access-key-secret-file",
         secret_file.name, "--region", REGION, "--workspace", WORKSPACE],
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


def bench_folders(root, endpoint):
    """The settings folder, for `endpoint`, and the working folder of a
    bench, made under `root`."""
    conf = os.path.join(root, "conf")
    cwd = os.path.join(root, "work")
    os.makedirs(conf)
    os.makedirs(cwd)
    write_conf(conf, endpoint)
    return conf, cwd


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


def measure(commands, runs, cwd):
    """Runs `commands` ({name: (argv, env)}) in turn, `runs` rounds after
    five that warm caches; returns the median wall time of each in ms and
    the largest peak RSS of five runs each in KiB."""
    times = {name: [] for name in commands}
    for round_number in range(runs + 5):
        for name, (command, command_env) in commands.items():
            elapsed = wall_time(command, command_env, cwd)
            if round_number >= 5:
                times[name].append(elapsed)
    ms = {name: statistics.median(t) * 1000 for name, t in times.items()}
    peak = {name: max(peak_memory_kib(command, command_env, cwd)
                      for _ in range(5))
            for name, (command, command_env) in commands.items()}
    return ms, peak


def print_figures(runs, ms, peak):
    print(f"runs: {runs} each, alternating; median wall time, peak RSS")
    for name in ms:
        print(f"  {name:34} {ms[name]:7.2f} ms  {peak[name]:6d} KiB")


def main():
    build_dir = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    client = os.path.join(build_dir, "spark-submit")
    empty = os.path.join(build_dir, "empty-program")
    emulator, endpoint = start_emulator(build_dir)
    try:
        with tempfile.TemporaryDirectory() as root:
            conf, cwd = bench_folders(root, endpoint)
            env = {k: v for k, v in os.environ.items()
                   if not k.lower().endswith("_proxy")}
            env.update(SPARK_CONF_DIR=conf, NO_COLOR="1")
            curl_env = dict(env, http_proxy="http://127.0.0.1:9",
                            no_proxy="127.0.0.1")
            job_run_id = submit_job(client, env, cwd)
            status = [client, "--status", job_run_id]
            curl = curl_command(endpoint, job_run_id)
            # The curl request must be accepted like the client's, or the
            # comparison would time a rejection.
            code = subprocess.run(curl, stdout=subprocess.PIPE,
                                  check=True).stdout.decode()
            if code != "200":
                sys.exit(f"curl request rejected with HTTP {code}")
            commands = {
                "spark-submit --status (own http)": (status, env),
                "spark-submit --status (libcurl)": (status, curl_env),
                "curl --aws-sigv4": (curl, env),
                "spark-submit -h": ([client, "-h"], env),
                "empty C++ program": ([empty], env),
            }
            ms, peak = measure(commands, runs, cwd)
    finally:
        emulator.terminate()
        emulator.wait(timeout=10)

    print_figures(runs, ms, peak)
    curl_name = "curl --aws-sigv4"
    for name in ("spark-submit --status (own http)",
                 "spark-submit --status (libcurl)"):
        print(f"{name} / curl: wall {ms[name] / ms[curl_name]:.2f}, "
              f"peak RSS {peak[name] / peak[curl_name]:.2f}")
    print("spark-submit -h / empty C++ program: wall "
          f"{ms['spark-submit -h'] / ms['empty C++ program']:.2f}, peak RSS "
          f"{peak['spark-submit -h'] / peak['empty C++ program']:.2f}")


if __name__ == "__main__":
    main()
