#!/usr/bin/env python3
"""A static server for the built site folder: the precompressed copy (.br, .gz) that the browser
accepts, with Content-Encoding, and a year's cache for names that carry a content hash.

    serve.py FOLDER [PORT]     (PORT 0 picks a free one; prints "port N" once it listens)

Only files inside FOLDER are served: no path, symlink or encoded dot escapes it, and folders are
never listed. GET and HEAD only; 127.0.0.1 only.
"""
import email.utils
import hashlib
import http.server
import os
import re
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ttf": "font/ttf",
    ".woff2": "font/woff2",
    ".txt": "text/plain; charset=utf-8",
}
# name.0123abcd.ext: the content changes only with the name, so browsers may keep it a year.
HASHED = re.compile(r"\.[0-9a-f]{8,}\.[A-Za-z0-9]+$")
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The codings of an Accept-Encoding header that are not refused with q=0."""
    codings = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        match = re.search(r"q\s*=\s*([0-9.]+)", params)
        if match:
            try:
                q = float(match.group(1))
            except ValueError:
                q = 0.0
        if name and q > 0:
            codings.add(name.strip().lower())
    return codings


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    server_version = "dravelle-serve"
    sys_version = ""

    def log_message(self, *args):
        pass

    def resolve(self):
        """The file the request names, inside the root, or None."""
        raw = urllib.parse.urlsplit(self.path).path
        path = urllib.parse.unquote(raw, errors="strict")
        if "\0" in path or "\\" in path or not path.startswith("/"):
            return None
        parts = [p for p in path.split("/") if p]
        if any(p in (".", "..") or p.startswith(".") for p in parts):
            return None
        full = os.path.join(self.root, *parts)
        if os.path.isdir(full):
            if not raw.endswith("/"):
                return "redirect"
            full = os.path.join(full, "index.html")
        real = os.path.realpath(full)
        if os.path.commonpath([real, self.root]) != self.root or not os.path.isfile(real):
            return None
        return real

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def answer(self, body):
        try:
            file = self.resolve()
        except (UnicodeDecodeError, ValueError):
            file = None
        if file == "redirect":
            self.send_response(301)
            self.send_header("Location", urllib.parse.urlsplit(self.path).path + "/")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if file is None:
            self.send_error(404)
            return
        ext = os.path.splitext(file)[1].lower()
        served, coding = file, None
        wanted = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in wanted and os.path.isfile(file + suffix):
                served, coding = file + suffix, name
                break
        stat = os.stat(served)
        tag = '"%s"' % hashlib.sha1(f"{served}:{stat.st_size}:{stat.st_mtime_ns}".encode()).hexdigest()[:20]
        cache = "public, max-age=31536000, immutable" if HASHED.search(file) else "no-cache"
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", cache)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(stat.st_size))
        if coding:
            self.send_header("Content-Encoding", coding)
        if any(os.path.isfile(file + suffix) for _, suffix in ENCODINGS):
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", cache)
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if body:
            with open(served, "rb") as f:
                while chunk := f.read(65536):
                    self.wfile.write(chunk)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    Handler.root = os.path.realpath(sys.argv[1])
    if not os.path.isdir(Handler.root):
        sys.exit(f"no folder {sys.argv[1]}")
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"port {server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
