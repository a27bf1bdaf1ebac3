#!/usr/bin/python3
"""Serves a folder of static files (the web build, build-web/) on 127.0.0.1.

Usage: scripts/serve_web.py DIR [--port N] [--quiet]
Prints "serving DIR at http://127.0.0.1:PORT/" once it listens (port 0: a free one is
chosen and printed). Only loopback is served. WebAssembly goes out as application/wasm
(browsers compile it as it streams in only with that type), the packed data as
application/octet-stream, and nothing is cached, so a rebuilt game is what a reload gets.
"""
import argparse
import functools
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".data": "application/octet-stream", ".js": "text/javascript",
         ".html": "text/html; charset=utf-8", ".json": "application/json", ".png": "image/png"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    quiet = False

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("dir")
    p.add_argument("--port", type=int, default=8080)
    p.add_argument("--quiet", action="store_true", help="no line per request")
    a = p.parse_args()
    if not os.path.isdir(a.dir):
        print("serve_web: %s is not a folder" % a.dir, file=sys.stderr)
        return 2
    if not 0 <= a.port <= 65535:
        print("serve_web: --port must be 0 to 65535, got %d" % a.port, file=sys.stderr)
        return 2
    Handler.quiet = a.quiet
    handler = functools.partial(Handler, directory=os.path.abspath(a.dir))
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler)
    except OSError as e:
        print("serve_web: cannot listen on 127.0.0.1:%d: %s" % (a.port, e.strerror), file=sys.stderr)
        return 1
    print("serving %s at http://127.0.0.1:%d/" % (a.dir, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
