#!/usr/bin/env python3
"""A plain SMTP server for one test that goes wrong after the message.

Usage: stallsmtp.py MODE. It listens on 127.0.0.1 at a free port, prints
"READY <port>", and serves until its standard input closes: greeting, EHLO (no TLS, no
AUTH), MAIL, RCPT and DATA as usual; then, once the message has ended, MODE
says what it does: "stall" answers nothing and keeps the link open, "drop"
closes the link without an answer, "reject" answers 554.
"""
import os
import socket
import sys
import threading
import time


def serve(conn, mode):
    f = conn.makefile("rb")
    conn.sendall(b"220 test ESMTP\r\n")
    in_data = False
    while True:
        line = f.readline()
        if not line:
            return
        if in_data:
            if line in (b".\r\n", b".\n"):
                if mode == "stall":
                    time.sleep(3600)
                elif mode == "drop":
                    conn.close()
                else:
                    conn.sendall(b"554 5.7.1 message refused\r\n")
                    in_data = False
                    continue
                return
            continue
        cmd = line.strip().upper()
        if cmd.startswith(b"EHLO"):
            conn.sendall(b"250-test\r\n250 8BITMIME\r\n")
        elif cmd.startswith(b"HELO"):
            conn.sendall(b"250 test\r\n")
        elif cmd == b"DATA":
            in_data = True
            conn.sendall(b"354 go ahead\r\n")
        elif cmd == b"QUIT":
            conn.sendall(b"221 bye\r\n")
            return
        else:
            conn.sendall(b"250 ok\r\n")


def handle(conn, mode):
    try:
        serve(conn, mode)
    except OSError:
        pass
    try:
        conn.close()
    except OSError:
        pass


def accept_loop(s, mode):
    while True:
        conn, _ = s.accept()
        threading.Thread(target=handle, args=(conn, mode), daemon=True).start()


def main():
    mode = sys.argv[1]
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 0))
    s.listen(4)
    threading.Thread(target=accept_loop, args=(s, mode), daemon=True).start()
    print("READY %d" % s.getsockname()[1], flush=True)
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
