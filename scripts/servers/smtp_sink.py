#!/usr/bin/python3
"""A mail server on loopback that keeps what it receives as files, for tests and examples.

Every accepted message becomes DIR/NNNN.eml (the data as received, after the transparency dots
were removed) with DIR/NNNN.env beside it (the envelope: "MAIL FROM:<...>" and one
"RCPT TO:<...>" line per recipient). Both appear at once, by renaming.
"""
import argparse
import asyncio
import itertools
import os
import signal
import ssl

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Sink:
    def __init__(self, folder, refused):
        self.folder = folder
        self.refused = {address.lower() for address in refused}
        self.numbers = itertools.count(1)

    async def handle_RCPT(self, server, session, envelope, address, options):
        if address.lower() in self.refused:
            return "550 5.1.1 No such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        number = next(self.numbers)
        base = os.path.join(self.folder, "%04d" % number)
        lines = ["MAIL FROM:<%s>" % envelope.mail_from]
        lines += ["RCPT TO:<%s>" % address for address in envelope.rcpt_tos]
        self.write(base + ".env", ("\n".join(lines) + "\n").encode())
        self.write(base + ".eml", envelope.original_content)
        return "250 Message accepted for delivery"

    @staticmethod
    def write(path, data):
        with open(path + ".part", "wb") as out:
            out.write(data)
        os.rename(path + ".part", path)


def authenticator(user, password):
    def check(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
              and auth_data.password.decode() == password)
        return AuthResult(success=ok, handled=False)
    return check


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--cert", help="certificate for STARTTLS (or implicit TLS)")
    parser.add_argument("--key")
    parser.add_argument("--implicit-tls", action="store_true")
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--refuse", action="append", default=[], help="recipient to refuse")
    args = parser.parse_args()

    os.makedirs(args.folder, exist_ok=True)
    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
    smtp_options = {"auth_require_tls": False, "data_size_limit": None}
    if args.user:
        smtp_options["authenticator"] = authenticator(args.user, args.password or "")
    if context and not args.implicit_tls:
        smtp_options["tls_context"] = context
    controller = Controller(Sink(args.folder, args.refuse), hostname="127.0.0.1", port=args.port,
                            ssl_context=context if args.implicit_tls else None,
                            server_hostname="localhost", **smtp_options)
    controller.start()
    stop = asyncio.Event()
    loop = asyncio.new_event_loop()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    loop.run_until_complete(stop.wait())
    controller.stop()


if __name__ == "__main__":
    main()
