#!/usr/bin/env python3
"""A back office that accepts every BootNotification, on 127.0.0.1 only, for
the tests of what the probe tells about the transport.

It listens on a free port, prints "PORT <number>" on a line of its own and
runs until it is killed. With --cert and --key it serves wss:// with that
chain exactly as given (a chain without its intermediate stays so); with
--tls-1-0-only it offers TLS 1.0 and nothing newer, as an old back office
does (OpenSSL allows that only at security level 0).
"""

import argparse
import asyncio
import datetime
import json
import ssl
import sys
import warnings

import websockets


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cert", help="a PEM certificate chain: serve wss://")
    parser.add_argument("--key", help="the certificate's PEM key")
    parser.add_argument("--tls-1-0-only", action="store_true", help="offer TLS 1.0 and nothing newer")
    return parser.parse_args()


async def main():
    options = parse_arguments()

    async def handler(websocket, path=None):
        try:
            async for message in websocket:
                call = json.loads(message)
                now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
                await websocket.send(json.dumps([3, call[1], {"status": "Accepted", "currentTime": now,
                                                              "interval": 300}]))
        except websockets.ConnectionClosed:
            pass

    tls = None
    if options.cert:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        if options.tls_1_0_only:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore", DeprecationWarning)
                tls.minimum_version = ssl.TLSVersion.TLSv1
                tls.maximum_version = ssl.TLSVersion.TLSv1
            tls.set_ciphers("DEFAULT:@SECLEVEL=0")
        tls.load_cert_chain(options.cert, options.key)

    async with websockets.serve(handler, "127.0.0.1", 0, subprotocols=["ocpp1.6"], ssl=tls) as server:
        print(f"PORT {server.sockets[0].getsockname()[1]}", flush=True)
        await asyncio.Future()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
