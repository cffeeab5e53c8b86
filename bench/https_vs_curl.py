"""Times one whole client run over https (`--status` of a job run) against
curl sending the same signed POST, both to the local emulator behind one
local TLS server whose certificate comes from a test authority. Both trust
a copy of the system's store with the test authority added: the client
looks its root up in the hashed folder (SSL_CERT_DIR), as it does in
/etc/ssl/certs; curl gets the folder and the bundle file it reads by
default (CURL_CA_BUNDLE).

Runs alternate so that both see the same machine state. Prints the median
wall time of each, the ratio, and the peak resident memory of each as
/usr/bin/time -v reports it.

Usage: bench/https_vs_curl.py BUILD_DIR [RUNS]
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests",
                                "e2e"))

from client_vs_curl import (bench_folders, curl_command, measure,  # noqa: E402
                            print_figures, start_emulator, submit_job,
                            write_conf)
from relays import TlsTerminator, make_test_authority  # noqa: E402

SYSTEM_STORE = "/etc/ssl/certs"
SYSTEM_BUNDLE = "ca-certificates.crt"


def store_with(authority, folder):
    """A copy of the system's store (hashed folder and bundle file) that
    also trusts `authority`; returns (folder, bundle)."""
    store = os.path.join(folder, "certs")
    shutil.copytree(SYSTEM_STORE, store, symlinks=False)
    bundle = os.path.join(store, SYSTEM_BUNDLE)
    with open(authority) as source, open(bundle, "a") as target:
        target.write(source.read())
    shutil.copy(authority, os.path.join(store, "cirrun-bench-ca.pem"))
    subprocess.run(["openssl", "rehash", store], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return store, bundle


def main():
    build_dir = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    client = os.path.join(build_dir, "spark-submit")
    emulator, http_endpoint = start_emulator(build_dir)
    try:
        with tempfile.TemporaryDirectory() as root:
            conf, cwd = bench_folders(root, http_endpoint)
            env = {k: v for k, v in os.environ.items()
                   if not k.lower().endswith("_proxy")
                   and k not in ("SSL_CERT_FILE", "SSL_CERT_DIR",
                                 "CURL_CA_BUNDLE")}
            env.update(SPARK_CONF_DIR=conf, NO_COLOR="1")
            job_run_id = submit_job(client, env, cwd)

            ca, cert, key = make_test_authority(root)
            store, bundle = store_with(ca, root)
            tls = TlsTerminator(cert, key, int(http_endpoint.rsplit(":", 1)[1]))
            endpoint = f"https://127.0.0.1:{tls.port}"
            write_conf(conf, endpoint)
            client_env = dict(env, SSL_CERT_DIR=store)
            curl_env = dict(env, SSL_CERT_DIR=store, CURL_CA_BUNDLE=bundle)
            status = [client, "--status", job_run_id]
            curl = curl_command(endpoint, job_run_id)
            code = subprocess.run(curl, env=curl_env, stdout=subprocess.PIPE,
                                  check=True).stdout.decode()
            if code != "200":
                sys.exit(f"curl request rejected with HTTP {code}")
            commands = {
                "spark-submit --status (https)": (status, client_env),
                "curl --aws-sigv4 (https)": (curl, curl_env),
            }
            ms, peak = measure(commands, runs, cwd)
            tls.close()
    finally:
        emulator.terminate()
        emulator.wait(timeout=10)

    print_figures(runs, ms, peak)
    ours, theirs = commands
    print(f"{ours} / curl: wall {ms[ours] / ms[theirs]:.2f}, "
          f"peak RSS {peak[ours] / peak[theirs]:.2f}")


if __name__ == "__main__":
    main()
