#!/usr/bin/env python3
"""An OCPP 1.6-J back office for the tests of `stelvor-config probe
--check-credentials` and `--listen`, on 127.0.0.1 only.

It listens on a free port and prints "PORT <number>" on a line of its own.
With --password it refuses every WebSocket upgrade whose HTTP Basic
credentials are not --user and --password (401); without it, it takes any.
Each BootNotification is accepted, except with --commission: the first boot
of a connection is answered Pending (interval --pending-interval), then the
back office configures the unit as back offices do (GetConfiguration,
ChangeConfiguration HeartbeatInterval=60 and LocalAuthListEnabled=false,
TriggerMessage, and a Reset the unit is not made for) and accepts the next
boot once it has all the answers. Heartbeats are answered. Every connection
(its Authorization header, the messages it sent and the answers to the back
office's calls) is recorded in the --record file as JSON. Runs until killed.
"""

import argparse
import asyncio
import base64
import datetime
import json
import os
import sys
import uuid
from http import HTTPStatus

import websockets

CALLS = [
    ("GetConfiguration", {"key": ["LocalAuthListEnabled", "HeartbeatInterval", "NoSuchKey"]}),
    ("ChangeConfiguration", {"key": "HeartbeatInterval", "value": "60"}),
    ("ChangeConfiguration", {"key": "LocalAuthListEnabled", "value": "false"}),
    ("TriggerMessage", {"requestedMessage": "StatusNotification"}),
    ("Reset", {"type": "Soft"}),
]


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--user", default="")
    parser.add_argument("--password")
    parser.add_argument("--commission", action="store_true")
    parser.add_argument("--pending-interval", type=int, default=1)
    parser.add_argument("--record", required=True)
    return parser.parse_args()


def now():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


async def main():
    options = parse_arguments()
    connections = []

    def write():
        partial = options.record + ".part"
        with open(partial, "w", encoding="utf-8") as file:
            json.dump({"connections": connections}, file)
        os.replace(partial, options.record)

    write()

    def process_request(path, headers):
        authorization = headers.get("Authorization", "")
        connections.append({"path": path, "authorization": authorization, "messages": [], "answers": [],
                            "refused": False})
        if options.password is not None:
            expected = "Basic " + base64.b64encode(f"{options.user}:{options.password}".encode()).decode()
            if authorization != expected:
                connections[-1]["refused"] = True
                write()
                return HTTPStatus.UNAUTHORIZED, [("WWW-Authenticate", 'Basic realm="ocpp"')], b"wrong credentials\n"
        write()
        return None

    async def handler(websocket, path=None):
        connection = connections[-1]
        waiting = {}
        boots = 0
        commissioned = None

        async def commission():
            for action, payload in CALLS:
                message_id = str(uuid.uuid4())
                answer = asyncio.get_running_loop().create_future()
                waiting[message_id] = answer
                await websocket.send(json.dumps([2, message_id, action, payload]))
                connection["answers"].append({"action": action, "payload": payload, "answer": await answer})
                write()

        try:
            async for text in websocket:
                message = json.loads(text)
                connection["messages"].append(message)
                write()
                if message[0] in (3, 4):
                    future = waiting.pop(message[1], None)
                    if future is not None:
                        future.set_result(message)
                    continue
                message_id, action = message[1], message[2]
                if action == "Heartbeat":
                    await websocket.send(json.dumps([3, message_id, {"currentTime": now()}]))
                elif action == "BootNotification":
                    boots += 1
                    if options.commission and boots == 1:
                        await websocket.send(json.dumps(
                            [3, message_id, {"status": "Pending", "currentTime": now(),
                                             "interval": options.pending_interval}]))
                        commissioned = asyncio.ensure_future(commission())
                        continue
                    if commissioned is not None:
                        await commissioned
                    await websocket.send(json.dumps(
                        [3, message_id, {"status": "Accepted", "currentTime": now(), "interval": 300}]))
                else:
                    await websocket.send(json.dumps([4, message_id, "NotImplemented", "", {}]))
        except websockets.ConnectionClosed:
            pass

    async with websockets.serve(handler, "127.0.0.1", 0, subprotocols=["ocpp1.6"],
                                process_request=process_request) as server:
        print(f"PORT {server.sockets[0].getsockname()[1]}", flush=True)
        await asyncio.Future()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
