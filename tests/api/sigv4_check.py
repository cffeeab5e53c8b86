#!/usr/bin/python3
"""Test helper: a local HTTP server that checks AWS Signature Version 4.

Usage: sigv4_check.py ACCESS_KEY_ID SECRET REGION

Listens on 127.0.0.1 (a free port), prints "port N", and answers every GET
or POST with a plain-text verdict: botocore's SigV4Auth signs the request
again, exactly as it arrived (method, path, query, body, the headers named in
its SignedHeaders and its X-Amz-Date), and the two Authorization values are
compared. Exits when its standard input closes.
"""

import datetime
import os
import sys
import threading
from http.server import BaseHTTPRequestHandler, HTTPServer
from unittest import mock
from urllib.parse import parse_qsl

try:
    import botocore.auth
    from botocore.awsrequest import AWSRequest
    from botocore.credentials import Credentials
except ImportError as error:
    print(f"error: {sys.executable} cannot import botocore ({error}); "
          "install the Debian package python3-botocore", flush=True)
    sys.exit(2)

SERVICE = "vxo"
ACCESS_KEY_ID, SECRET, REGION = sys.argv[1:4]


def signed_header_names(authorization):
    for part in authorization.split(","):
        name, _, value = part.strip().partition("=")
        if name == "SignedHeaders":
            return value.split(";")
    return []


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.check(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.check(self.rfile.read(length))

    def check(self, body):
        received = self.headers.get("Authorization", "")
        signed = signed_header_names(received)
        headers = {name: value for name, value in self.headers.items()
                   if name.lower() in signed}
        path, _, query = self.path.partition("?")
        request = AWSRequest(
            method=self.command,
            url="http://" + self.headers.get("Host", "") + path,
            data=body,
            headers=headers,
            params=parse_qsl(query, keep_blank_values=True))
        signed_at = datetime.datetime.strptime(
            self.headers.get("X-Amz-Date", ""), "%Y%m%dT%H%M%SZ")
        # add_auth signs "now"; pin now to the time the client signed at.
        with mock.patch.object(botocore.auth, "datetime") as clock:
            clock.datetime.utcnow.return_value = signed_at
            auth = botocore.auth.SigV4Auth(
                Credentials(ACCESS_KEY_ID, SECRET), SERVICE, REGION)
            auth.add_auth(request)
        expected = request.headers["Authorization"]
        verdict = "match" if expected == received else "mismatch"
        unsigned = sorted(name.lower() for name in self.headers.keys()
                          if name.lower() not in signed)
        reply = (f"verdict: {verdict}\n"
                 f"expected: {expected}\n"
                 f"received: {received}\n"
                 f"signed: {';'.join(signed)}\n"
                 f"unsigned: {';'.join(unsigned)}\n"
                 f"path: {self.path}\n"
                 f"body: {body.decode('utf-8', 'replace')}\n").encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


def main():
    server = HTTPServer(("127.0.0.1", 0), Handler)

    def stop_when_parent_goes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_parent_goes, daemon=True).start()
    print(f"port {server.server_port}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
