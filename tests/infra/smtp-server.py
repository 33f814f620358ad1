#!/usr/bin/python3
"""Loopback SMTP server for the delivery tests, on Debian's python3-aiosmtpd.

Every accepted message is stored as MAILDIR/<ns>-<n>.eml (the raw bytes) beside
MAILDIR/<ns>-<n>.json (listener, mail_from, rcpt_tos, tls, auth_user); the .json is written
first and the .eml renamed into place last. Every command a client sends is appended to
MAILDIR/commands.log as "LISTENER VERB ARGUMENT" (AUTH arguments included: this log is the
server's side, and tests look there for what a client sent).

Listeners (--listen MODE:PORT, PORT 0 picks a free port):
  plain          no TLS, no AUTH
  plain-auth     no TLS, AUTH required (PLAIN, LOGIN, CRAM-MD5 in clear)
  starttls-auth  STARTTLS and AUTH required
  tls-auth       implicit TLS, AUTH required
  no-auth        no TLS, and AUTH never offered (a relay that takes mail from anyone)
A recipient whose local part is "refused" gets "550 5.1.1 Mailbox refused".
--data-delay SECONDS holds the reply to the final dot of DATA that long (a server that
scans attachments).
When every listener is bound, --portfile gets one "MODE PORT" line per listener.
"""
import argparse, asyncio, hashlib, hmac, itertools, json, os, secrets, signal, ssl, time
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword, MISSING

# mode: (implicit TLS, STARTTLS offered, STARTTLS required, AUTH required)
MODES = {
    "plain": (False, False, False, False),
    "plain-auth": (False, False, False, True),
    "starttls-auth": (False, True, True, True),
    "tls-auth": (True, False, False, True),
    "no-auth": (False, False, False, False),
}


class Handler:
    def __init__(self, maildir, user, password, mode, data_delay=0.0):
        self.maildir, self.mode, self.data_delay = maildir, mode, data_delay
        self.user, self.password = user.encode(), password.encode()
        self.counter = itertools.count(1)

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.split("@")[0].lower() == "refused":
            return "550 5.1.1 Mailbox refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        base = os.path.join(self.maildir, f"{time.time_ns()}-{next(self.counter)}")
        data = session.auth_data
        login = data.login if isinstance(data, LoginPassword) else data
        meta = {"listener": self.mode, "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "tls": bool(session.ssl) or MODES[self.mode][0],
                "auth_user": login.decode() if isinstance(login, bytes) else login}
        with open(base + ".json", "w") as f:
            json.dump(meta, f)
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        os.rename(base + ".eml.part", base + ".eml")
        if self.data_delay:
            await asyncio.sleep(self.data_delay)
        return "250 2.0.0 OK queued"

    def authenticator(self, server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == self.user
              and auth_data.password == self.password)
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    async def auth_CRAM__MD5(self, server, args):
        challenge = f"<{secrets.token_hex(8)}.{int(time.time())}@localhost>".encode()
        response = await server.challenge_auth(challenge)
        if response is MISSING:
            return AuthResult(success=False, handled=True)
        user, _, digest = response.rpartition(b" ")
        expected = hmac.new(self.password, challenge, hashlib.md5).hexdigest().encode()
        ok = user == self.user and hmac.compare_digest(digest.lower(), expected)
        return AuthResult(success=ok, handled=False,
                          auth_data=LoginPassword(user, b"") if ok else None)


def logging_smtp(commands_log, mode):
    """An SMTP class that appends every command it is given to the commands log."""
    class LoggingSMTP(SMTP):
        pass
    for verb in ("EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "QUIT",
                 "RSET", "NOOP"):
        original = getattr(SMTP, "smtp_" + verb)

        async def wrapper(self, arg, _original=original, _verb=verb):
            with open(commands_log, "a") as f:
                f.write(f"{mode} {_verb} {arg or ''}\n")
            return await _original(self, arg)
        setattr(LoggingSMTP, "smtp_" + verb, wrapper)
    return LoggingSMTP


async def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--listen", action="append", required=True, help="MODE:PORT")
    ap.add_argument("--maildir", required=True)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--user", default="tester")
    ap.add_argument("--password", default="secret")
    ap.add_argument("--portfile")
    ap.add_argument("--data-delay", type=float, default=0.0)
    a = ap.parse_args()
    os.makedirs(a.maildir, exist_ok=True)
    commands_log = os.path.join(a.maildir, "commands.log")
    context = None
    if a.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.cert, a.key)
    loop = asyncio.get_running_loop()
    servers, lines = [], []
    for listener in a.listen:
        mode, port = listener.rsplit(":", 1)
        implicit, offered, required, auth_required = MODES[mode]
        handler = Handler(a.maildir, a.user, a.password, mode, a.data_delay)
        cls = logging_smtp(commands_log, mode)

        def factory(h=handler, cls=cls, offered=offered, required=required,
                    auth_required=auth_required, implicit=implicit):
            # aiosmtpd does not count implicit TLS as TLS: AUTH must not wait for STARTTLS there.
            return cls(h, hostname="localhost", ident="talvern-test-smtpd",
                       tls_context=context if offered else None, require_starttls=required,
                       auth_required=auth_required,
                       # aiosmtpd offers AUTH only over TLS then, which no-auth never has.
                       auth_require_tls=offered or h.mode == "no-auth",
                       authenticator=h.authenticator)
        server = await loop.create_server(factory, "127.0.0.1", int(port),
                                          ssl=context if implicit else None)
        servers.append(server)
        lines.append(f"{mode} {server.sockets[0].getsockname()[1]}")
    if a.portfile:
        with open(a.portfile + ".part", "w") as f:
            f.write("\n".join(lines) + "\n")
        os.rename(a.portfile + ".part", a.portfile)
    stop = asyncio.Event()
    for s in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(s, stop.set)
    await stop.wait()
    for server in servers:
        server.close()


if __name__ == "__main__":
    asyncio.run(main())
