"""Times `spark-submit --list N` against a canned reply of N Spark job runs,
with the time Python's json module takes to parse the same body as the
yardstick, for 10,000 and 100,000 rows.

Prints, for each size, the reply size, the median wall time of the client
and of the parse, their ratio, and the client's peak resident memory as a
multiple of the reply size.

Usage: bench/long_list.py BUILD_DIR [RUNS]
       bench/long_list.py serve BODY_FILE   (the canned service, internal)
"""

import http.server
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time


def reply_body(rows):
    runs = []
    for i in range(rows):
        runs.append({
            "AppId": f"spark-{i:08x}{(i * 2654435761) % 2**32:08x}",
            "AppName": f"nightly-etl-{i % 97:02d}-{i:06d}",
            "AppStatus": ("SUCCEEDED", "RUNNING", "FAILED")[i % 3],
            "jobRunId": f"jr-{i:016x}{(i * 40503) % 65536:04x}",
            "SubmitTime": f"2024-08-{1 + i % 28:02d} 10:{i % 60:02d}:00",
            "StartTime": f"2024-08-{1 + i % 28:02d} 10:{i % 60:02d}:05",
            "EndTime": f"2024-08-{1 + i % 28:02d} 11:{i % 60:02d}:30",
            "ReleaseVersion": "3.4.3",
            "UsageResource": i * 37 % 100000,
            "GpuResourceUsage": i % 4,
        })
    return json.dumps({
        "Code": 0, "Message": "success",
        "Data": {"JobRuns": runs, "MaxResults": rows, "TotalCount": rows},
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


def median_wall(command, env, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        proc = subprocess.run(command, env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
        times.append(time.perf_counter() - start)
        if proc.returncode != 0:
            sys.exit(f"{command[0]} failed: {proc.stderr!r}")
    return statistics.median(times)


def peak_kib(command, env):
    proc = subprocess.run(["/usr/bin/time", "-v", *command], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    match = re.search(rb"Maximum resident set size \(kbytes\): (\d+)",
                      proc.stderr)
    return int(match.group(1))


def measure(client, rows, runs, root):
    body_file = os.path.join(root, f"reply-{rows}.json")
    with open(body_file, "wb") as f:
        f.write(reply_body(rows))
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
        client_command = [client, "--list", str(rows)]
        parse_command = [sys.executable, "-c",
                         "import json,sys; json.load(open(sys.argv[1], "
                         "encoding='utf-8'))", body_file]
        client_s, parse_s = [], []
        for _ in range(runs):  # alternating, so both see the same machine
            client_s.append(median_wall(client_command, env, 1))
            parse_s.append(median_wall(parse_command, env, 1))
        kib = max(peak_kib(client_command, env) for _ in range(3))
    finally:
        server.terminate()
        server.wait(timeout=10)
    return size, statistics.median(client_s), statistics.median(parse_s), kib


def main():
    if sys.argv[1] == "serve":
        serve(sys.argv[2])
        return
    client = os.path.join(os.path.abspath(sys.argv[1]), "spark-submit")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    print(f"long list: --list N against a canned reply, median of {runs}; "
          "yardstick: python3 json.load of the same body")
    with tempfile.TemporaryDirectory() as root:
        work = os.path.join(root, "work")
        os.makedirs(work)
        os.chdir(work)
        for rows in (10000, 100000):
            size, client_s, parse_s, kib = measure(client, rows, runs, root)
            print(f"  {rows:>6} rows, reply {size / 2**20:5.1f} MiB: "
                  f"client {client_s * 1000:7.1f} ms, "
                  f"json.load {parse_s * 1000:7.1f} ms, "
                  f"ratio {client_s / parse_s:4.2f}; "
                  f"peak RSS {kib / 1024:6.1f} MiB = "
                  f"{kib * 1024 / size:4.2f}x the reply")


if __name__ == "__main__":
    main()
