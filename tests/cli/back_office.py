#!/usr/bin/env python3
"""A back office for the tests of `stelvor-config probe`, on 127.0.0.1 only.

It listens on a free port, prints "PORT <number>" on a line of its own, and
answers each BootNotification as told, for every charge box alike or for
each identity (the last segment of the path) on its own, after a delay if
asked. Everything a client does is recorded as JSON in the --record file,
rewritten after every event: for each connection the request path, the
subprotocols offered and the one chosen, and every message received; and the
most BootNotifications that awaited their answers at once. Runs until it is killed.

Two hostile modes speak raw HTTP and frames instead: --raw flood answers the
upgrade properly, then sends pings without end and reads nothing;
--raw huge-head answers the upgrade with a head far beyond any real one.
"""

import argparse
import asyncio
import base64
import datetime
import hashlib
import json
import os
import ssl
import sys
from http import HTTPStatus

import websockets

ANSWERS = ("Accepted", "Pending", "Rejected", "garbage", "call-error", "binary", "close", "silent", "huge")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--answer", choices=ANSWERS, default="Accepted")
    parser.add_argument("--answer-for", action="append", default=[], metavar="IDENTITY=ANSWER",
                        help="this identity's answer instead of --answer")
    parser.add_argument("--delay", type=float, default=0, help="seconds before each answer")
    parser.add_argument("--together", type=int, default=0, metavar="N",
                        help="hold the answers until N BootNotifications await them (fewer for the last of "
                             "--total), then send them together: the clock plays no part")
    parser.add_argument("--total", type=int, default=0, help="how many BootNotifications --together expects")
    parser.add_argument("--delay-for", action="append", default=[], metavar="IDENTITY=SECONDS",
                        help="this identity's delay instead of --delay")
    parser.add_argument("--path", default="/ocpp/", help="the endpoint prefix; any other path gets 404")
    parser.add_argument("--status", type=int, help="answer every upgrade with this HTTP status")
    parser.add_argument("--no-subprotocol", action="store_true", help="choose no subprotocol")
    parser.add_argument("--server-time", default=None, help="currentTime of the answer; this computer's clock if not given")
    parser.add_argument("--interval", type=int, default=300)
    parser.add_argument("--cert", help="a PEM certificate chain: serve wss://")
    parser.add_argument("--key", help="the certificate's PEM key")
    parser.add_argument("--close-reason", default="unknown charge box", help="the reason of --answer close")
    parser.add_argument("--error-text", default="no BootNotification here", help="the description of a call error")
    parser.add_argument("--raw", choices=("flood", "huge-head"), help="a hostile back office, below the library")
    parser.add_argument("--record", required=True)
    return parser.parse_args()


class Recorder:
    def __init__(self, path):
        self.path = path
        self.connections = []
        self.waiting = 0
        self.peak_waiting = 0
        self.answered = 0
        self.held = []
        self.write()

    def write(self):
        partial = self.path + ".part"
        with open(partial, "w", encoding="utf-8") as file:
            json.dump({"connections": self.connections, "peakWaiting": self.peak_waiting}, file)
        os.replace(partial, self.path)


async def serve_raw(options, recorder):
    """The hostile modes: the upgrade read and answered by hand."""

    async def handle(reader, writer):
        head = await reader.readuntil(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        headers = {name.strip().lower(): value.strip() for name, _, value in
                   (line.partition(":") for line in lines[1:] if line)}
        recorder.connections.append({"path": lines[0].split(" ")[1], "messages": []})
        recorder.write()
        key = headers.get("sec-websocket-key", "")
        accept = base64.b64encode(hashlib.sha1((key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest())
        reply = (b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 b"Sec-WebSocket-Accept: " + accept + b"\r\nSec-WebSocket-Protocol: ocpp1.6\r\n")
        try:
            if options.raw == "huge-head":
                # Header after header, never the empty line that ends them.
                writer.write(reply)
                while True:
                    writer.write(b"X-Padding: " + b"x" * 1000 + b"\r\n")
                    await writer.drain()
            writer.write(reply + b"\r\n")
            ping = bytes([0x89, 125]) + b"p" * 125
            while True:
                # Pings as fast as the connection takes them; the pongs are
                # never read.
                writer.write(ping * 64)
                await writer.drain()
        except (ConnectionError, OSError):
            pass
        finally:
            writer.close()

    server = await asyncio.start_server(handle, "127.0.0.1", 0)
    async with server:
        print(f"PORT {server.sockets[0].getsockname()[1]}", flush=True)
        await asyncio.Future()


async def main():
    options = parse_arguments()
    recorder = Recorder(options.record)
    if options.raw:
        await serve_raw(options, recorder)
        return
    answer_for = dict(item.split("=", 1) for item in options.answer_for)
    for given in answer_for.values():
        if given not in ANSWERS:
            sys.exit(f"unknown answer {given}")
    delay_for = {identity: float(seconds) for identity, seconds in
                 (item.split("=", 1) for item in options.delay_for)}

    def process_request(path, headers):
        connection = {
            "path": path,
            "offered": headers.get("Sec-WebSocket-Protocol", ""),
            "authorization": headers.get("Authorization", ""),
            "subprotocol": None,
            "messages": [],
        }
        recorder.connections.append(connection)
        recorder.write()
        if options.status:
            return HTTPStatus(options.status), [], b"refused by the test back office\n"
        if not path.startswith(options.path):
            return HTTPStatus.NOT_FOUND, [], b"no endpoint here\n"
        return None

    async def answer(websocket, message, identity):
        kind = answer_for.get(identity, options.answer)
        delay = delay_for.get(identity, options.delay)
        if options.together > 0:
            recorder.waiting += 1
            recorder.peak_waiting = max(recorder.peak_waiting, recorder.waiting)
            recorder.write()
            turn = asyncio.get_running_loop().create_future()
            recorder.held.append(turn)
            if len(recorder.held) >= min(options.together, options.total - recorder.answered):
                for held in recorder.held:
                    held.set_result(None)
                recorder.answered += len(recorder.held)
                recorder.held = []
            try:
                await turn
            finally:
                recorder.waiting -= 1
        elif delay > 0:
            recorder.waiting += 1
            recorder.peak_waiting = max(recorder.peak_waiting, recorder.waiting)
            recorder.write()
            try:
                await asyncio.sleep(delay)
            finally:
                recorder.waiting -= 1
        try:
            call = json.loads(message)
            message_id = call[1]
        except (ValueError, IndexError, TypeError, KeyError):
            message_id = "?"
        if kind in ("Accepted", "Pending", "Rejected"):
            now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
            payload = {"status": kind, "currentTime": options.server_time or now,
                       "interval": options.interval}
            await websocket.send(json.dumps([3, message_id, payload]))
        elif kind == "garbage":
            await websocket.send("<html>this is not OCPP</html>")
        elif kind == "call-error":
            await websocket.send(json.dumps([4, message_id, "NotImplemented", options.error_text, {}]))
        elif kind == "binary":
            await websocket.send(b"\x00\x01")
        elif kind == "huge":
            # An answer far beyond any BootNotification answer, in many fragments.
            await websocket.send(["x" * 65536 for _ in range(64)])
        elif kind == "close":
            await websocket.close(1008, options.close_reason)

    async def handler(websocket, path=None):
        # Connections may overlap: this one is the first of its path that no
        # handler has taken yet.
        path = path if path is not None else websocket.path
        connection = next((c for c in recorder.connections if c["path"] == path and not c.get("taken")),
                          recorder.connections[-1])
        connection["taken"] = True
        connection["subprotocol"] = websocket.subprotocol
        identity = connection["path"].rstrip("/").rsplit("/", 1)[-1]
        recorder.write()
        try:
            async for message in websocket:
                try:
                    connection["messages"].append(json.loads(message))
                except ValueError:
                    connection["messages"].append(message if isinstance(message, str) else repr(message))
                recorder.write()
                await answer(websocket, message, identity)
        except websockets.ConnectionClosed:
            pass

    tls = None
    if options.cert:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(options.cert, options.key)

    subprotocols = None if options.no_subprotocol else ["ocpp1.6"]
    async with websockets.serve(handler, "127.0.0.1", 0, subprotocols=subprotocols,
                                process_request=process_request, ssl=tls) as server:
        port = server.sockets[0].getsockname()[1]
        print(f"PORT {port}", flush=True)
        await asyncio.Future()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
