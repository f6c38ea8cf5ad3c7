"""A static web server on loopback for a folder, for the page tests that
load the page over HTTP; `down` makes it drop every request, as a host out
of reach would, and `errors` answers a path with an HTTP error status."""

import http.server
import sys
import threading


class _Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that drops a connection mid-file (a navigation away, the
        # network emulated offline) is not the server's fault: no trace.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Server:
    def __init__(self, folder):
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=str(folder), **kwargs)

            def log_message(self, *args):
                pass

            def handle_one_request(self):
                if server.down:
                    self.close_connection = True
                    self.rfile.readline()
                    return
                super().handle_one_request()

            def send_head(self):
                status = server.errors.get(self.path.split("?", 1)[0])
                if status:
                    self.send_error(status)
                    return None
                return super().send_head()

        self.down = False
        self.errors = {}
        self.httpd = _Server(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.url = f"http://127.0.0.1:{self.httpd.server_port}/"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
