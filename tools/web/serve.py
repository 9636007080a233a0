#!/usr/bin/env python3
"""Serves the browser build's folder over HTTP (.wasm as application/wasm, nothing cached).
serve.py FOLDER [--host 127.0.0.1] [--port 8080]; prints the address once it listens."""
import argparse
import functools
import http.server
import sys

parser = argparse.ArgumentParser()
parser.add_argument("folder")
parser.add_argument("--host", default="127.0.0.1")
parser.add_argument("--port", type=int, default=8080)
args = parser.parse_args()


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *a):
        pass


server = http.server.ThreadingHTTPServer((args.host, args.port), functools.partial(Handler, directory=args.folder))
print(f"http://{args.host}:{server.server_address[1]}/", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    sys.exit(0)
