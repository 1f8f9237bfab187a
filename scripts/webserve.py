#!/usr/bin/env python3
"""Serves the browser build's folder over HTTP with the types browsers insist on (.wasm as
application/wasm). 127.0.0.1 unless --host says otherwise; prints the address to open."""
import argparse
import functools
import http.server
import socket
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".json": "application/json",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def do_GET(self):
        if self.path == "/" or self.path.startswith("/?"):
            self.path = "/voodoria.html" + self.path[1:]
        super().do_GET()

    def list_directory(self, path):  # no folder listings
        self.send_error(404)
        return None

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)


def lan_address():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        s.connect(("192.0.2.1", 9))  # no packet is sent; this only picks the outgoing interface
        return s.getsockname()[0]
    except OSError:
        return None
    finally:
        s.close()


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("folder")
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=8000)
    p.add_argument("--quiet", action="store_true")
    a = p.parse_args()
    handler = functools.partial(Handler, directory=a.folder)
    try:
        server = http.server.ThreadingHTTPServer((a.host, a.port), handler)
    except OSError as e:
        sys.exit(f"web: cannot serve on {a.host}:{a.port}: {e.strerror}")
    server.quiet = a.quiet
    port = server.server_address[1]
    shown = a.host if a.host not in ("0.0.0.0", "") else (lan_address() or "this-computer")
    print(f"web: serving {a.folder} at http://{shown}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
