"""Times `spark-submit --list N` against a canned reply of N items, with the
time Python's json module takes to parse the same body as the yardstick, for
10,000 and 100,000 items, for each list of the client: Spark job runs, Ray
job runs, tarn volumes and sync jobs.

Prints, for each list and size, the reply size, the median wall time of the
client and of the parse, their ratio, the same for CPU time (user plus
system, steadier than wall time on a loaded machine), and the client's peak
resident memory as a multiple of the reply size.

Usage: bench/long_list.py BUILD_DIR [RUNS [LIST...]]   (LIST: spark ray tarn
                                                     sync; all by default)
       bench/long_list.py serve BODY_FILE   (the canned service, internal)
"""

import http.server
import json
import os
import re
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def times(i):
    day = f"2024-08-{1 + i % 28:02d}"
    return (f"{day} 10:{i % 60:02d}:00", f"{day} 10:{i % 60:02d}:05",
            f"{day} 11:{i % 60:02d}:30")


def spark_run(i):
    submitted, started, ended = times(i)
    return {
        "AppId": f"spark-{i:08x}{(i * 2654435761) % 2**32:08x}",
        "AppName": f"nightly-etl-{i % 97:02d}-{i:06d}",
        "AppStatus": ("SUCCEEDED", "RUNNING", "FAILED")[i % 3],
        "jobRunId": f"jr-{i:016x}{(i * 40503) % 65536:04x}",
        "SubmitTime": submitted, "StartTime": started, "EndTime": ended,
        "ReleaseVersion": "3.4.3",
        "UsageResource": i * 37 % 100000,
        "GpuResourceUsage": i % 4,
    }


def ray_run(i):
    # As the service describes a run, but for what it was submitted with
    # (RaySubmitData, left out when empty): with it, 100,000 runs take more
    # than the 64 MiB a reply may have.
    submitted, started, ended = times(i)
    run_id = f"rj-{i:016x}{(i * 40503) % 65536:04x}"
    return {
        "JobRunId": run_id,
        "WorkspaceId": "ws-bench",
        "Name": f"train-{i % 97:02d}-{i:06d}",
        "State": ("SUCCEEDED", "RUNNING", "FAILED")[i % 3],
        "ErrorReason": "",
        "SubmitTime": submitted, "StartTime": started, "EndTime": ended,
        "RunningTime": i % 3600,
        "WebUI": f"http://ray-dashboard.cirrun.test/ws-bench/{run_id}",
        "RayLog": f"http://ray-log.cirrun.test/ws-bench/{run_id}",
        "ReleaseVersion": "ray-2.9",
        "ResourceUsage": i * 37 % 100000,
        "GpuResourceUsage": i % 4,
    }


def volume(i):
    return {
        "JuiceFsId": f"jfs-{i:08x}{(i * 2654435761) % 2**32:08x}",
        "WorkspaceId": "ws-bench",
        "Name": f"data-{i % 97:02d}-{i:06d}",
        "Token": f"tok-{(i * 2654435761) % 2**32:08x}",
        "PathPattern": f"/team-{i % 13}/data/{i:06d}",
        "StorageSize": f"{1 + i % 500}Gi",
        "Status": ("Bound", "Pending")[i % 2],
    }


def sync_job(i):
    created, _, stopped = times(i)
    return {
        "WorkspaceId": "ws-bench",
        "JobId": f"sj-{i:016x}{(i * 40503) % 65536:04x}",
        "JuiceFsName": f"data-{i % 97:02d}",
        "JuiceFsPath": f"/dir-{i % 13}/{i:06d}/",
        "QvsUrl": f"bucket-{i % 7}.qvs.test/dir-{i % 13}/",
        "ToQvs": i % 2 == 0,
        "Status": ("Succeeded", "Running", "Failed")[i % 3],
        "CreatedAt": created, "StoppedAt": stopped,
    }


# For each list: its command line before the count, the key of its items in
# the reply's Data and how an item looks.
LISTS = {
    "spark": ([], "JobRuns", spark_run),
    "ray": (["--engine", "ray"], "JobRuns", ray_run),
    "tarn": (["--engine", "tarn"], "JuiceFss", volume),
    "sync": (["--engine", "sync"], "Jobs", sync_job),
}


def reply_body(name, rows):
    _, key, item = LISTS[name]
    return json.dumps({
        "Code": 0, "Message": "success",
        "Data": {key: [item(i) for i in range(rows)], "MaxResults": rows,
                 "TotalCount": rows},
    }, separators=(",", ":"), ensure_ascii=False).encode()


def serve(body_file):
    with open(body_file, "rb") as f:
        body = f.read()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            self.rfile.read(int(self.headers.get("Content-Length", 0)))
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


def timed_run(command, env):
    """One run of `command`: its wall time and its CPU time (user plus
    system), in seconds."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    proc = subprocess.run(command, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if proc.returncode != 0:
        sys.exit(f"{command[0]} failed: {proc.stderr!r}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def peak_kib(command, env):
    proc = subprocess.run(["/usr/bin/time", "-v", *command], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    match = re.search(rb"Maximum resident set size \(kbytes\): (\d+)",
                      proc.stderr)
    return int(match.group(1))


def measure(client, name, rows, runs, root):
    body_file = os.path.join(root, f"reply-{name}-{rows}.json")
    with open(body_file, "wb") as f:
        f.write(reply_body(name, rows))
    size = os.path.getsize(body_file)
    server = subprocess.Popen([sys.executable, __file__, "serve", body_file],
                              stdout=subprocess.PIPE)
    try:
        port = int(server.stdout.readline())
        conf = os.path.join(root, "conf")
        os.makedirs(conf, exist_ok=True)
        with open(os.path.join(conf, "connection.properties"), "w") as f:
            f.write('[Properties]\nAccessKeyId = "AKIDBENCH"\n'
                    'AccessKeySecret = "bench-secret"\nRegion = "cn-north-1"\n'
                    f'Endpoint = "http://127.0.0.1:{port}"\n'
                    'WorkspaceId = "ws-bench"\n')
        with open(os.path.join(conf, "appversion"), "w") as f:
            f.write("1.0.0\n")
        env = {k: v for k, v in os.environ.items()
               if not k.lower().endswith("_proxy")}
        env.update(SPARK_CONF_DIR=conf, NO_COLOR="1")
        client_command = [client, *LISTS[name][0], "--list", str(rows)]
        parse_command = [sys.executable, "-c",
                         "import json,sys; json.load(open(sys.argv[1], "
                         "encoding='utf-8'))", body_file]
        client_runs, parse_runs = [], []
        for _ in range(runs):  # alternating, so both see the same machine
            client_runs.append(timed_run(client_command, env))
            parse_runs.append(timed_run(parse_command, env))
        kib = max(peak_kib(client_command, env) for _ in range(3))
    finally:
        server.terminate()
        server.wait(timeout=10)

    def medians(samples):
        return tuple(statistics.median(column) for column in zip(*samples))

    return size, medians(client_runs), medians(parse_runs), kib


def main():
    if sys.argv[1] == "serve":
        serve(sys.argv[2])
        return
    client = os.path.join(os.path.abspath(sys.argv[1]), "spark-submit")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    names = sys.argv[3:] or list(LISTS)
    print(f"long list: --list N against a canned reply, median of {runs}; "
          "yardstick: python3 json.load of the same body")
    with tempfile.TemporaryDirectory() as root:
        work = os.path.join(root, "work")
        os.makedirs(work)
        os.chdir(work)
        for name, rows in ((n, r) for n in names for r in (10000, 100000)):
            size, mine, parse, kib = measure(client, name, rows, runs, root)
            print(f"  {name:<5} {rows:>6} rows, reply {size / 2**20:5.1f} MiB: "
                  f"wall: client {mine[0] * 1000:7.1f} ms, "
                  f"json.load {parse[0] * 1000:7.1f} ms, "
                  f"ratio {mine[0] / parse[0]:4.2f}; "
                  f"CPU: client {mine[1] * 1000:7.1f} ms, "
                  f"json.load {parse[1] * 1000:7.1f} ms, "
                  f"ratio {mine[1] / parse[1]:4.2f}; "
                  f"peak RSS {kib / 1024:6.1f} MiB = "
                  f"{kib * 1024 / size:4.2f}x the reply")


if __name__ == "__main__":
    main()
