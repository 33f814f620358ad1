#!/usr/bin/python3
"""Web-reports test server for the delivery tests (Python standard library only).

usage: webreports-server.py --fixture FILE.json --log DIR [--port 0] [--portfile FILE]

The fixture maps a method name (the value of "Method=" in the query) to its replies:
  {"LoadSections": {"body": "code=0\\r\\nA|Accounts\\r\\n"},
   "LoadLogin": [{"body": "code=1002\\r\\n"}, {"body": "code=0\\r\\n"}],
   "LoadReport": {"file": "/path/to/package.pdv", "status": 200}}
A list is answered in order, its last entry repeating; "file" sends that file's bytes;
"location" adds a Location header ("{port}" in it becomes the server's port), as in
{"UploadReport": {"status": 302, "location": "http://127.0.0.1:{port}/Moved?Method=Up"}}.
A method missing from the fixture gets "code=1020".

Every request is logged raw: DIR/request-N.bin holds the bytes as received (request line,
headers, body), and DIR/requests.log one line "N METHOD-NAME" per request, appended after
the .bin is complete. The server answers as HTTP/1.0 and closes each connection.
"""
import argparse, json, os, socketserver, threading, urllib.parse

lock = threading.Lock()
counter = [0]
served = {}


def reply_for(fixture, method):
    entry = fixture.get(method)
    if entry is None:
        return 200, b"code=1020\r\n", None
    if isinstance(entry, list):
        with lock:
            n = served.get(method, 0)
            served[method] = n + 1
        entry = entry[min(n, len(entry) - 1)]
    if "file" in entry:
        with open(entry["file"], "rb") as f:
            body = f.read()
    else:
        body = entry.get("body", "").encode("latin-1")
    return entry.get("status", 200), body, entry.get("location")


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        raw = b""
        while b"\r\n\r\n" not in raw:
            chunk = self.request.recv(65536)
            if not chunk:
                return
            raw += chunk
        head, _, body = raw.partition(b"\r\n\r\n")
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value.strip())
        while len(body) < length:
            chunk = self.request.recv(65536)
            if not chunk:
                break
            body += chunk
        raw = head + b"\r\n\r\n" + body
        target = head.split(b"\r\n")[0].split(b" ")[1].decode("latin-1")
        query = urllib.parse.urlsplit(target).query
        method = query.split("&")[0].partition("=")[2]
        with lock:
            counter[0] += 1
            n = counter[0]
        with open(os.path.join(self.server.logdir, f"request-{n}.bin"), "wb") as f:
            f.write(raw)
        with lock, open(os.path.join(self.server.logdir, "requests.log"), "a") as f:
            f.write(f"{n} {method}\n")
        status, payload, location = reply_for(self.server.fixture, method)
        reason = "OK" if status < 400 else "Error"
        extra = ""
        if location:
            extra = "Location: " + location.replace("{port}", str(self.server.server_address[1])) + "\r\n"
        self.wfile.write(f"HTTP/1.0 {status} {reason}\r\nContent-Type: text/plain\r\n{extra}"
                         f"Content-Length: {len(payload)}\r\n\r\n".encode() + payload)


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--fixture", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--portfile")
    a = ap.parse_args()
    os.makedirs(a.log, exist_ok=True)
    server = Server(("127.0.0.1", a.port), Handler)
    with open(a.fixture) as f:
        server.fixture = json.load(f)
    server.logdir = a.log
    port = server.server_address[1]
    if a.portfile:
        with open(a.portfile + ".part", "w") as f:
            f.write(f"{port}\n")
        os.rename(a.portfile + ".part", a.portfile)
    server.serve_forever()


if __name__ == "__main__":
    main()
