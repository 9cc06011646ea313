#!/usr/bin/env python3
"""A local HTTP(S) server for tests: it answers every request with a JSON object holding
the method, path, headers and body it received. Query parameters steer the answer:
sleep=<ms> waits before answering, status=<code> chooses the status, size=<n> answers with
n bytes of "x" instead of the echo, location=<url> adds a Location header.
It listens on 127.0.0.1 with a port chosen by the system and prints "port <n>" first."""
import argparse
import http.server
import json
import ssl
import sys
import time
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        first = lambda name, default: query.get(name, [default])[0]
        time.sleep(int(first("sleep", "0")) / 1000)
        size = first("size", None)
        if size is not None:
            reply = b"x" * int(size)
        else:
            reply = json.dumps({
                "method": self.command,
                "path": self.path,
                "headers": {k.lower(): v for k, v in self.headers.items()},
                "body": body.decode("latin-1"),
            }).encode()
        self.send_response(int(first("status", "200")))
        location = first("location", None)
        if location:
            self.send_header("Location", location)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(reply)))
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            self.wfile.write(reply)
        except OSError:
            pass  # the client gave up; nothing to tell

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = answer


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # refused TLS handshakes and dropped clients are part of the tests


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("port", server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
