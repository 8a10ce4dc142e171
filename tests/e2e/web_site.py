# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""A static web server on 127.0.0.1 for the browser tests and tools: serves a
folder (build-web/site) as a static host would, with the types a browser
needs to install a site and to compile its .wasm while it streams, and
extra files from memory beside it.

With `host_headers`, each file also comes with what static hosts send and
browsers cache by: its date as Last-Modified, an ETag made of its date and
size, the Cache-Control given (None: none, so the browser takes the file as
fresh for a tenth of its age), and 304 for a request that holds either."""

import email.utils
import functools
import http.server
import threading
from pathlib import Path


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript",
                      ".svg": "image/svg+xml"}

    def __init__(self, *args, server_state, **kwargs):
        self.state = server_state
        if server_state.host_headers:
            self.protocol_version = "HTTP/1.1"  # Chromium revalidates by ETag only what came over HTTP/1.1
        super().__init__(*args, directory=str(server_state.folder), **kwargs)

    def do_GET(self):
        self.directory = str(self.state.folder)  # a connection kept open sees a new build too
        body = self.state.extra.get(self.path.split("?")[0])
        if body is not None:
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif self.state.host_headers:
            self.send_as_host()
        else:
            super().do_GET()

    def send_as_host(self):
        path = Path(self.translate_path(self.path))
        if path.is_dir():
            path = path / "index.html"
        if not path.is_file():
            self.send_error(404)
            return
        st = path.stat()
        etag = f'"{int(st.st_mtime):x}-{st.st_size:x}"'
        modified = email.utils.formatdate(int(st.st_mtime), usegmt=True)
        since = self.headers.get("If-Modified-Since")
        unchanged = (etag in self.headers.get("If-None-Match", "").split(", ") if "If-None-Match" in self.headers
                     else since is not None and email.utils.parsedate_to_datetime(since).timestamp() >= int(st.st_mtime))
        self.send_response(304 if unchanged else 200)
        self.send_header("Last-Modified", modified)
        self.send_header("ETag", etag)
        if self.state.cache_control:
            self.send_header("Cache-Control", self.state.cache_control)
        if unchanged:
            self.end_headers()
            return
        body = path.read_bytes()
        self.send_header("Content-Type", self.guess_type(str(path)))
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Server:
    """Serves `folder` at http://127.0.0.1:PORT/ in a thread; `extra` maps paths to HTML bytes. `folder` may be
    changed while it serves, as a host's files are replaced by a new build's."""

    def __init__(self, folder, extra=None, host_headers=False, cache_control=None):
        self.folder = Path(folder).resolve()
        self.extra = extra or {}
        self.host_headers = host_headers
        self.cache_control = cache_control
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                     functools.partial(_Handler, server_state=self))
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
