# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""A static web server on 127.0.0.1 for the browser tests and tools: serves a
folder (build-web/site) as a static host would, with the types a browser
needs to install a site and to compile its .wasm while it streams, and
extra files from memory beside it."""

import functools
import http.server
import threading
from pathlib import Path


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript",
                      ".svg": "image/svg+xml"}

    def __init__(self, *args, extra, **kwargs):
        self.extra = extra
        super().__init__(*args, **kwargs)

    def do_GET(self):
        body = self.extra.get(self.path.split("?")[0])
        if body is None:
            return super().do_GET()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Server:
    """Serves `folder` at http://127.0.0.1:PORT/ in a thread; `extra` maps paths to HTML bytes."""

    def __init__(self, folder, extra=None):
        handler = functools.partial(_Handler, directory=str(Path(folder).resolve()), extra=extra or {})
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
