#!/usr/bin/python3
# FTP server for the netspooler tests (pyftpdlib), on 127.0.0.1 and a free port written to
# --portfile. User "tester" with the given password; with --proxy-user, also the login
# "tester@127.0.0.1:PORT" that an FTP proxy would pass on, so that the proxy login form can
# be checked. A file whose name holds "truncated" is sent only half, then the transfer is
# reported complete, as a dropped data connection can look to a client. With --cut-off
# FLAG, the first download of a file whose name holds "cutoff" sends half of it and then
# the whole server goes away (the network is gone); FLAG is created so that a server
# started again on the same --port serves the file whole. --no-rename takes the rename
# permission away, as some accounts have it.
import argparse
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class CutOff:
    """A producer that hands out half the file, then ends the server mid-transfer."""

    def __init__(self, data):
        self.data = data
        self.sent = False

    def more(self):
        if not self.sent:
            self.sent = True
            return self.data
        os._exit(0)


class Handler(FTPHandler):
    cut_off_flag = None

    def ftp_RETR(self, file):
        flag = Handler.cut_off_flag
        if flag and "cutoff" in os.path.basename(file) and not os.path.exists(flag):
            open(flag, "w").close()
            with open(file, "rb") as f:
                data = f.read()
            self.push_dtp_data(CutOff(data[: len(data) // 2]), isproducer=True, cmd="RETR")
            return file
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
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--cut-off")
    ap.add_argument("--no-rename", action="store_true")
    args = ap.parse_args()
    perm = "elradmwMT" if args.no_rename else "elradfmwMT"
    authorizer = DummyAuthorizer()
    authorizer.add_user("tester", args.password, args.home, perm=perm)
    Handler.authorizer = authorizer
    Handler.permit_foreign_addresses = True
    Handler.cut_off_flag = args.cut_off
    server = FTPServer(("127.0.0.1", args.port), Handler)
    port = server.socket.getsockname()[1]
    if args.proxy_user:
        authorizer.add_user("tester@127.0.0.1:%d" % port, args.password, args.home, perm=perm)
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
