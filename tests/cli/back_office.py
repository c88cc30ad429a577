#!/usr/bin/env python3
"""A back office for the tests of `stelvor-config probe`, on 127.0.0.1 only.

It listens on a free port, prints "PORT <number>" on a line of its own, and
answers each BootNotification as told. Everything a client does is recorded
as JSON in the --record file, rewritten after every event: for each
connection the request path, the subprotocols offered and the one chosen,
and every message received. Runs until it is killed.
"""

import argparse
import asyncio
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
    parser.add_argument("--path", default="/ocpp/", help="the endpoint prefix; any other path gets 404")
    parser.add_argument("--status", type=int, help="answer every upgrade with this HTTP status")
    parser.add_argument("--no-subprotocol", action="store_true", help="choose no subprotocol")
    parser.add_argument("--server-time", default="2020-01-01T00:00:00Z")
    parser.add_argument("--interval", type=int, default=300)
    parser.add_argument("--cert", help="a PEM certificate chain: serve wss://")
    parser.add_argument("--key", help="the certificate's PEM key")
    parser.add_argument("--close-reason", default="unknown charge box", help="the reason of --answer close")
    parser.add_argument("--error-text", default="no BootNotification here", help="the description of a call error")
    parser.add_argument("--record", required=True)
    return parser.parse_args()


class Recorder:
    def __init__(self, path):
        self.path = path
        self.connections = []
        self.write()

    def write(self):
        partial = self.path + ".part"
        with open(partial, "w", encoding="utf-8") as file:
            json.dump({"connections": self.connections}, file)
        os.replace(partial, self.path)


async def main():
    options = parse_arguments()
    recorder = Recorder(options.record)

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

    async def answer(websocket, message):
        try:
            call = json.loads(message)
            message_id = call[1]
        except (ValueError, IndexError, TypeError, KeyError):
            message_id = "?"
        if options.answer in ("Accepted", "Pending", "Rejected"):
            payload = {"status": options.answer, "currentTime": options.server_time, "interval": options.interval}
            await websocket.send(json.dumps([3, message_id, payload]))
        elif options.answer == "garbage":
            await websocket.send("<html>this is not OCPP</html>")
        elif options.answer == "call-error":
            await websocket.send(json.dumps([4, message_id, "NotImplemented", options.error_text, {}]))
        elif options.answer == "binary":
            await websocket.send(b"\x00\x01")
        elif options.answer == "huge":
            # An answer far beyond any BootNotification answer, in many fragments.
            await websocket.send(["x" * 65536 for _ in range(64)])
        elif options.answer == "close":
            await websocket.close(1008, options.close_reason)

    async def handler(websocket, path=None):
        connection = recorder.connections[-1]
        connection["subprotocol"] = websocket.subprotocol
        recorder.write()
        try:
            async for message in websocket:
                try:
                    connection["messages"].append(json.loads(message))
                except ValueError:
                    connection["messages"].append(message if isinstance(message, str) else repr(message))
                recorder.write()
                await answer(websocket, message)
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
