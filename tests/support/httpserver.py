#!/usr/bin/python3
"""A small HTTP(S) server for the gateway tests, on 127.0.0.1.

Each request is written to stdout as one JSON line: method, path, headers,
the raw body (base64) and, with --pay-key, the result of checking a payment
gateway request ("ok" or what is wrong with it). The replies are scripted
through stdin, one JSON line per reply, used in order:

  {"status": 200, "body": "text", "content_type": "text/plain", "headers": {}}
  {"mode": "close"}    read the request, then close the socket unanswered
  {"mode": "silent"}   read the request, then keep the socket open unanswered
  {"mode": "drip", "body": "text", "interval": 1.0}
                       answer 200 with the body, one byte of the reply per
                       interval, until done or the client has gone

With no scripted reply left the server answers 200 "OK". With --quiet the
requests are answered without being written out. Prints
"READY <port>" once listening and serves until stdin closes.
"""
import argparse
import base64
import hashlib
import http.server
import json
import os
import re
import select
import ssl
import sys
import time

replies = []
held = []  # sockets of silent replies, kept open


def check_pay_request(body, key):
    """What is wrong with a signed XML request of the payment gateway."""
    bom = b"\xef\xbb\xbf"
    if not body.startswith(bom):
        return "no byte-order mark"
    text = body[len(bom):].decode("utf-8")
    if not text.startswith("<xml> ") or not text.endswith("</xml>"):
        return "not framed by '<xml> ' and '</xml>'"
    inner = text[len("<xml> "):-len("</xml>")]
    pairs = []
    pos = 0
    element = re.compile(r"<([a-z_]+)><!\[CDATA\[(.*?)\]\]></\1>", re.S)
    while pos < len(inner):
        m = element.match(inner, pos)
        if not m:
            return "unexpected text at %d: %r" % (pos, inner[pos:pos + 40])
        pairs.append((m.group(1), m.group(2)))
        pos = m.end()
    names = [n for n, _ in pairs]
    micropay = ["auth_code", "mch_id", "nonce_str", "body", "out_trade_no", "total_fee", "service",
                "mch_create_ip", "sign"]
    query = ["mch_id", "nonce_str", "out_trade_no", "service", "sign"]
    values = dict(pairs)
    order = micropay if values.get("service") == "unified.trade.micropay" else query
    if [n for n in order if n in values] != names:
        return "element order " + ",".join(names)
    if any(v == "" for v in values.values()):
        return "an empty element was sent"
    nonce = values.get("nonce_str", "")
    if not re.fullmatch(r"[0-9a-zA-Z]{32}", nonce):
        return "nonce " + nonce
    signed = sorted([(n, v) for n, v in pairs if n != "sign"], key=lambda p: p[0].lower())
    if key:
        signed.append(("key", key))
    text = "&".join("%s=%s" % p for p in signed)
    expected = hashlib.md5(text.encode("utf-8")).hexdigest().upper()
    if values.get("sign") != expected:
        return "sign %s, expected %s" % (values.get("sign"), expected)
    return "ok"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_POST(self):
        self.serve()

    def do_GET(self):
        self.serve()

    def serve(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        record = {
            "method": self.command,
            "path": self.path,
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "body": base64.b64encode(body).decode("ascii"),
        }
        if self.server.pay_key is not None:
            record["check"] = check_pay_request(body, self.server.pay_key)
        if not self.server.quiet:
            print(json.dumps(record), flush=True)
        reply = replies.pop(0) if replies else {"status": 200, "body": "OK"}
        mode = reply.get("mode")
        if mode == "close":
            self.close_connection = True
            return
        if mode == "silent":
            self.server.hold = True
            return
        if mode == "drip":
            data = reply.get("body", "").encode("utf-8")
            raw = (b"HTTP/1.0 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: %d\r\n\r\n"
                   % len(data)) + data
            for i in range(len(raw)):
                try:
                    self.wfile.write(raw[i:i + 1])
                    self.wfile.flush()
                except (OSError, ssl.SSLError):
                    return
                time.sleep(reply.get("interval", 1.0))
            self.close_connection = True
            return
        data = reply.get("body", "").encode("utf-8")
        self.send_response(reply.get("status", 200))
        self.send_header("Content-Type", reply.get("content_type", "text/plain; charset=utf-8"))
        self.send_header("Content-Length", str(len(data)))
        for name, value in reply.get("headers", {}).items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)


class Server(http.server.HTTPServer):
    pay_key = None
    quiet = False
    hold = False

    def shutdown_request(self, request):
        if self.hold:
            self.hold = False
            held.append(request)
            return
        super().shutdown_request(request)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--pay-key")
    ap.add_argument("--quiet", action="store_true")
    a = ap.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    server.pay_key = a.pay_key
    server.quiet = a.quiet
    if a.cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(a.cert, a.key)
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
    print("READY %d" % server.socket.getsockname()[1], flush=True)

    stdin = sys.stdin.fileno()
    pending = b""
    while True:
        ready, _, _ = select.select([stdin, server.socket], [], [], 0.5)
        # Scripted replies first: they were written before the request came.
        if stdin in ready or select.select([stdin], [], [], 0)[0]:
            chunk = os.read(stdin, 65536)
            if not chunk:
                break
            pending += chunk
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                if line.strip():
                    replies.append(json.loads(line))
        if server.socket in ready:
            try:
                server.handle_request()
            except (ssl.SSLError, OSError):
                pass  # a client that refused the certificate
    for s in held:
        s.close()


if __name__ == "__main__":
    main()
