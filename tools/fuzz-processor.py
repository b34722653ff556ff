#!/usr/bin/env python3
"""Random frames against a running cardservice on loopback, for a bounded time.

    fuzz-processor.py CARDSERVICE SECONDS SEED

Starts CARDSERVICE on a fresh data folder and a free loopback port, then, from many
127.0.0.N addresses at once, sends what a careless or hostile client would: frames
together in one write, empty frames, lengths past the bound, frames cut off, bytes at
random, half-closes, resets (SO_LINGER 0), TLS handshakes then garbage, and signed calls
with arguments at random. At the end the service must still answer a signed call and then
end on SIGTERM; its standard error is printed and the exit code is the number of sanitizer
reports in it (a crash counts as one).
"""
import hashlib
import hmac
import json
import os
import random
import select
import signal
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
import uuid

COMPANY = "FUZZ"
METHODS = ["XCLookup", "XCSale", "XCVoid", "XCReturn", "XCReversal", "XCArchiveVaultQuery",
           "XCArchiveVaultAdd", "XCArchiveVaultDelete", "XCArchiveVaultUpdate", "StoreCardData",
           "Adopt", "Nothing"]
TEXTS = ["", " ", "0", "1.00", "100.00", "0.001", "-5", "9999999999.99", "T000001",
         "V000000000000001", "CD000000000000001", "4111 1111 1111 1111", "\u0664\u0661\u0661",
         "\uff14\uff11\uff11\uff11", "XXXX XXXX XXXX 1111", "2906", "'; DROP TABLE Sales;--",
         "\x00", "\ud7ff" * 3, "A" * 300]


def frame(body):
    return struct.pack(">I", len(body)) + body


class Signer:
    def __init__(self, prefix, suffix):
        # The company's card key, as the stations and the processor make it from the office's
        # signing parts (CompanyCardKey).
        p, s = prefix.encode(), suffix.encode()
        secret = hashlib.sha256(b"tavelle office card secret\n" + str(len(p)).encode() + b":" + p
                                + str(len(s)).encode() + b":" + s).digest()
        self.key = hmac.new(secret, b"card key\n" + COMPANY.encode(),
                            hashlib.sha256).hexdigest().encode()

    def request(self, method, args, company=COMPANY, when=None, nonce=None):
        when = int(time.time()) if when is None else when
        nonce = nonce or uuid.uuid4().hex
        text = "%s\n%s\n%d\n%s\n" % (company, method, when, nonce)
        mac = hmac.new(self.key, text.encode() + json.dumps(args, separators=(",", ":"),
                                                              ensure_ascii=False).encode(),
                       hashlib.sha256).hexdigest()
        return json.dumps({"company": company, "time": when, "nonce": nonce, "sign": mac,
                           "method": method, "args": args}, separators=(",", ":")).encode()


def connect(rng, port, tls):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("127.0.0.%d" % rng.randint(2, 60), 0))
    sock.settimeout(2)
    sock.connect(("127.0.0.1", port))
    if tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        sock = context.wrap_socket(sock)
    return sock


def random_body(rng, signer):
    kind = rng.random()
    if kind < 0.35:
        args = [rng.choice(TEXTS) for _ in range(rng.randint(0, 24))]
        return signer.request(rng.choice(METHODS), args)
    if kind < 0.5:
        return json.dumps({"company": rng.choice([COMPANY, "", "4111111111111111", "A\n"]),
                           "time": rng.choice([0, time.time(), 1e300, -1]),
                           "nonce": uuid.uuid4().hex, "sign": "00", "method": "XCLookup",
                           "args": rng.choice([[], ["c"], "x", None, {}])}).encode()
    if kind < 0.7:
        return b""
    return bytes(rng.getrandbits(8) for _ in range(rng.randint(0, 300)))


def one_client(rng, port, signer):
    tls = rng.random() < 0.2
    try:
        sock = connect(rng, port, tls)
    except (OSError, ssl.SSLError):
        return
    try:
        data = b"".join(frame(random_body(rng, signer)) for _ in range(rng.randint(1, 6)))
        shape = rng.random()
        if shape < 0.1:
            data = struct.pack(">I", rng.choice([0xFFFFFFFF, 0x01000000, 65 << 10])) + data
        elif shape < 0.25:
            data = data[:rng.randint(0, len(data))]
        elif shape < 0.3:
            data = bytes([0x16]) + data
        sock.sendall(data)
        end = rng.random()
        if end < 0.3:
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        elif end < 0.5:
            sock.shutdown(socket.SHUT_WR)
        elif end < 0.7:
            readable, _, _ = select.select([sock], [], [], 0.2)
            if readable:
                sock.recv(65536)
    except (OSError, ssl.SSLError):
        pass
    finally:
        try:
            sock.close()
        except OSError:
            pass


def answered(port, signer):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=10) as sock:
            sock.sendall(frame(signer.request("XCLookup", ["c", "1"])))
            got = b""
            while len(got) < 4 or len(got) < 4 + struct.unpack(">I", got[:4])[0]:
                chunk = sock.recv(65536)
                if not chunk:
                    return b""
                got += chunk
            return got[4:]
    except OSError:
        return b""


def main():
    program, seconds, seed = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
    prefix, suffix = uuid.uuid4().hex, uuid.uuid4().hex
    signer = Signer(prefix, suffix)
    with tempfile.TemporaryDirectory() as folder:
        settings = os.path.join(folder, "installation.ini")
        with open(settings, "w") as ini:
            ini.write("[Installation]\nSignaturePrefix=%s\nSignatureSuffix=%s\n" % (prefix, suffix))
        log = open(os.path.join(folder, "cardservice.log"), "w+")
        service = subprocess.Popen([program, "--data", os.path.join(folder, "data"), "--listen",
                                    "127.0.0.1:0", "--settings", settings],
                                   stdout=subprocess.PIPE, stderr=log)
        line = service.stdout.readline().decode()
        if not line.startswith("listening on "):
            log.seek(0)
            print("cardservice did not start: %s%s" % (line, log.read()))
            service.kill()
            return 1
        port = int(line.strip().rsplit(":", 1)[1])
        signed = b'"answered":true' in answered(port, signer)
        if not signed:
            print("note: signed frames are refused (the processor's card key is not made as "
                  "this driver makes it): unsigned frames only")
        # Eight clients at once, each its own sequence of connections.
        counts = [0] * 8
        end = time.monotonic() + seconds

        def run(i):
            own = random.Random(seed * 100 + i)
            while time.monotonic() < end and service.poll() is None:
                one_client(own, port, signer)
                counts[i] += 1

        workers = [threading.Thread(target=run, args=(i,)) for i in range(len(counts))]
        for worker in workers:
            worker.start()
        for worker in workers:
            worker.join()
        clients = sum(counts)
        alive = service.poll() is None
        still = alive and (not signed or b'"answered":true' in answered(port, signer))
        if alive:
            service.send_signal(signal.SIGTERM)
            try:
                service.wait(20)
            except subprocess.TimeoutExpired:
                service.kill()
                service.wait()
        log.seek(0)
        text = log.read()
        reports = text.count("ERROR: AddressSanitizer") + text.count("runtime error:") \
            + text.count("ERROR: LeakSanitizer")
        # SIGTERM ends it by its default action; any other signal is a crash.
        if not alive or (service.returncode < 0 and service.returncode != -signal.SIGTERM):
            reports = max(reports, 1)
        if not still:
            reports = max(reports, 1)
        print(text[-20000:], end="")
        print("%d clients in %.0f s (seed %d); the processor %s; %d sanitizer reports"
              % (clients, seconds, seed, "answered at the end" if still else "did not answer",
                 reports))
        return min(reports, 100)


if __name__ == "__main__":
    sys.exit(main())
