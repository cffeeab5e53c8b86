"""Stand-ins between the client and the emulator for the libcurl path: an
HTTP proxy, and a TLS terminator whose certificate comes from a test
authority made with the openssl tool."""

import os
import socket
import subprocess
import ssl
import threading


def _pump(source, target):
    """Copies bytes from `source` to `target` until `source` ends."""
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            target.sendall(data)
    except OSError:
        pass
    finally:
        for sock in (source, target):
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class _Relay:
    """Accepts on a free port of 127.0.0.1 and hands each connection to
    `self.serve` on a thread of its own."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]
        self._thread = threading.Thread(target=self._accept, daemon=True)
        self._thread.start()

    def _accept(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve_closing, args=(conn,),
                             daemon=True).start()

    def _serve_closing(self, conn):
        try:
            self.serve(conn)
        except OSError:
            pass
        finally:
            conn.close()

    def close(self):
        self.listener.close()


class HttpProxy(_Relay):
    """Forwards absolute-form requests ("POST http://host:port/path") to
    their server, one per connection, and relays the reply."""

    def serve(self, conn):
        head = b""
        while b"\r\n\r\n" not in head:
            data = conn.recv(65536)
            if not data:
                return
            head += data
        head, body = head.split(b"\r\n\r\n", 1)
        request_line, *headers = head.split(b"\r\n")
        method, target, version = request_line.split(b" ")
        assert target.startswith(b"http://"), target
        authority, _, path = target[len(b"http://"):].partition(b"/")
        host, _, port = authority.partition(b":")
        length = 0
        for line in headers:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value)
        while len(body) < length:
            body += conn.recv(65536)
        # The proxy's own hop header, as proxies add; it is never signed.
        kept = [h for h in headers
                if not h.lower().startswith(b"proxy-connection:")]
        try:
            upstream = socket.create_connection((host.decode(),
                                                 int(port or 80)))
        except OSError as error:
            # As proxies do: the failure to reach the server is the reply.
            text = f"cannot reach {authority.decode()}: {error}".encode()
            conn.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: " +
                         str(len(text)).encode() +
                         b"\r\nConnection: close\r\n\r\n" + text)
            return
        with upstream:
            upstream.sendall(b" ".join([method, b"/" + path, version]) +
                             b"\r\n" + b"\r\n".join(kept + [
                                 b"Connection: close"]) + b"\r\n\r\n" + body)
            _pump(upstream, conn)


class TlsTerminator(_Relay):
    """Speaks TLS with a certificate for 127.0.0.1 and passes the plain
    bytes on to `upstream_port`."""

    def __init__(self, cert, key, upstream_port):
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(cert, key)
        self.upstream_port = upstream_port
        self.handshakes_failed = 0
        super().__init__()

    def serve(self, conn):
        try:
            tls = self.context.wrap_socket(conn, server_side=True)
        except (ssl.SSLError, OSError):
            self.handshakes_failed += 1
            return
        upstream = socket.create_connection(("127.0.0.1", self.upstream_port))
        with tls, upstream:
            back = threading.Thread(target=_pump, args=(upstream, tls),
                                    daemon=True)
            back.start()
            _pump(tls, upstream)
            back.join()


def make_test_authority(folder):
    """Writes a test certificate authority and a server certificate for
    127.0.0.1 signed by it; returns (ca.pem, server.pem, server.key)."""
    def openssl(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # EC keys: made in milliseconds, where RSA keys take a good part of a
    # second each.
    key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1"]
    openssl("req", "-x509", *key, "-nodes", "-days", "1",
            "-subj", "/CN=cirrun e2e test authority", "-keyout", "ca.key",
            "-out", "ca.pem")
    openssl("req", *key, "-nodes", "-subj", "/CN=127.0.0.1",
            "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", "server.key",
            "-out", "server.csr")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey",
            "ca.key", "-CAcreateserial", "-days", "1", "-copy_extensions",
            "copy", "-out", "server.pem")
    return tuple(os.path.join(folder, name)
                 for name in ("ca.pem", "server.pem", "server.key"))
