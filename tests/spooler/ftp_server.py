#!/usr/bin/python3
# FTP server for the netspooler tests (pyftpdlib), on 127.0.0.1 and a free port written to
# --portfile. User "tester" with the given password; with --proxy-user, also the login
# "tester@127.0.0.1:PORT" that an FTP proxy would pass on, so that the proxy login form can
# be checked. A file whose name holds "truncated" is sent only half, then the transfer is
# reported complete, as a dropped data connection can look to a client.
import argparse
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class Handler(FTPHandler):
    def ftp_RETR(self, file):
        if "truncated" in os.path.basename(file):
            with open(file, "rb") as f:
                data = f.read()
            self.push_dtp_data(data[: len(data) // 2], isproducer=False, cmd="RETR")
            return file
        return super().ftp_RETR(file)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--home", required=True)
    ap.add_argument("--portfile", required=True)
    ap.add_argument("--password", default="secret")
    ap.add_argument("--proxy-user", action="store_true")
    ap.add_argument("--log")
    args = ap.parse_args()
    authorizer = DummyAuthorizer()
    authorizer.add_user("tester", args.password, args.home, perm="elradfmwMT")
    Handler.authorizer = authorizer
    Handler.permit_foreign_addresses = True
    server = FTPServer(("127.0.0.1", 0), Handler)
    port = server.socket.getsockname()[1]
    if args.proxy_user:
        authorizer.add_user("tester@127.0.0.1:%d" % port, args.password, args.home, perm="elradfmwMT")
    if args.log:
        import logging
        logging.basicConfig(filename=args.log, level=logging.INFO)
    tmp = args.portfile + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d\n" % port)
    os.rename(tmp, args.portfile)
    server.serve_forever()


if __name__ == "__main__":
    main()
