#!/usr/bin/python3
"""A small FTP server for the attachment tests, on 127.0.0.1.

Serves ROOT to one user (read and write), with explicit TLS (AUTH TLS,
protected data links required) or without. Prints "READY <port>" once
listening and serves until stdin closes.
"""
import argparse
import logging
import os
import select
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


class EarlyHandshakeDTP(TLS_DTPHandler):
    """libcurl starts the TLS handshake of a data link as soon as it is
    connected, before the transfer command; pyftpdlib would take the
    readable link for a dropped one and close it."""

    def readable(self):
        if self._ssl_accepting or self._ssl_want_read:
            return True
        return super().readable()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--tls", choices=["explicit", "none"], default="explicit")
    ap.add_argument("--cert")
    ap.add_argument("--key")
    a = ap.parse_args()

    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(a.user, a.password, a.root, perm="elradfmwMT")
    if a.tls == "explicit":
        handler = TLS_FTPHandler
        handler.certfile = a.cert
        handler.keyfile = a.key
        handler.dtp_handler = EarlyHandshakeDTP
        handler.tls_control_required = True
        handler.tls_data_required = True
        # TLS 1.3 sends session tickets after the handshake. On an upload's
        # data link the client never reads them, so its close resets the
        # link, and the kernel may drop what the server had not read yet
        # while this server still answers "226". TLS 1.2 sends nothing
        # after the handshake.
        from OpenSSL import SSL
        context = handler.get_ssl_context()
        context.set_max_proto_version(SSL.TLS1_2_VERSION)
    else:
        handler = FTPHandler
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0.2  # the refused-login tests need not wait
    handler.banner = "test server ready"
    server = FTPServer(("127.0.0.1", 0), handler)
    print("READY %d" % server.socket.getsockname()[1], flush=True)

    stdin = sys.stdin.fileno()
    while True:
        server.serve_forever(timeout=0.05, blocking=False)
        ready, _, _ = select.select([stdin], [], [], 0)
        if ready and not os.read(stdin, 1024):
            break
    server.close_all()


if __name__ == "__main__":
    main()
