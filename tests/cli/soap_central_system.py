#!/usr/bin/env python3
"""An OCPP 1.5-S central system for the tests of `stelvor-config probe`, on
127.0.0.1 only.

It listens on a free port, prints "PORT <number>" on a line of its own and
answers every POST to --path with a SOAP 1.2 envelope as told: a
bootNotificationResponse (Accepted, Pending, Rejected), a SOAP fault, or
something that is not an answer. With --password, a request whose HTTP Basic
credentials are not --user and --password gets 401. Every request is
recorded in the --record file as JSON (path, Authorization, Content-Type and
the fields the test looks at), rewritten after each one. Runs until killed.
"""

import argparse
import base64
import datetime
import http.server
import json
import os
import ssl
import warnings
import xml.etree.ElementTree as ET

SOAP = "http://www.w3.org/2003/05/soap-envelope"
WSA = "http://www.w3.org/2005/08/addressing"
CS = "urn://Ocpp/Cs/2012/06/"
ANSWERS = ("Accepted", "Pending", "Rejected", "fault", "not-boot", "garbage", "soap11")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--answer", choices=ANSWERS, default="Accepted")
    parser.add_argument("--path", default="/ocpp15")
    parser.add_argument("--interval", type=int, default=600)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", help="refuse every other password, and none, with 401")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--tls-1-0-only", action="store_true", help="with --cert: offer nothing newer than TLS 1.0")
    parser.add_argument("--record", required=True)
    return parser.parse_args()


def envelope(relates_to, body):
    return (f'<?xml version="1.0" encoding="utf-8"?>'
            f'<s:Envelope xmlns:s="{SOAP}" xmlns:a="{WSA}" xmlns:cs="{CS}">'
            f'<s:Header><a:Action>/BootNotificationResponse</a:Action>'
            f'<a:RelatesTo>{relates_to}</a:RelatesTo></s:Header>'
            f'<s:Body>{body}</s:Body></s:Envelope>').encode()


def main():
    options = parse_arguments()
    requests = []

    def record(entry):
        requests.append(entry)
        partial = options.record + ".part"
        with open(partial, "w", encoding="utf-8") as file:
            json.dump({"requests": requests}, file)
        os.replace(partial, options.record)

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *arguments):
            pass

        def reply(self, status, body, content_type="application/soap+xml; charset=utf-8"):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_POST(self):
            length = min(int(self.headers.get("Content-Length", "0")), 1 << 20)
            body = self.rfile.read(length)
            entry = {"path": self.path, "authorization": self.headers.get("Authorization", ""),
                     "contentType": self.headers.get("Content-Type", "")}
            message_id = ""
            try:
                root = ET.fromstring(body)
                entry["envelope"] = root.tag
                entry["chargeBoxIdentity"] = root.findtext(f"{{{SOAP}}}Header/{{{CS}}}chargeBoxIdentity")
                entry["action"] = root.findtext(f"{{{SOAP}}}Header/{{{WSA}}}Action")
                entry["to"] = root.findtext(f"{{{SOAP}}}Header/{{{WSA}}}To")
                message_id = root.findtext(f"{{{SOAP}}}Header/{{{WSA}}}MessageID") or ""
                entry["messageId"] = message_id
                request = root.find(f"{{{SOAP}}}Body/{{{CS}}}bootNotificationRequest")
                entry["model"] = request.findtext(f"{{{CS}}}chargePointModel") if request is not None else None
                entry["vendor"] = request.findtext(f"{{{CS}}}chargePointVendor") if request is not None else None
            except ET.ParseError as error:
                entry["parseError"] = str(error)
            record(entry)
            if self.path != options.path:
                self.reply(404, b"no central system here\n", "text/plain")
                return
            if options.password is not None:
                expected = "Basic " + base64.b64encode(f"{options.user}:{options.password}".encode()).decode()
                if self.headers.get("Authorization", "") != expected:
                    self.send_response(401)
                    self.send_header("WWW-Authenticate", 'Basic realm="ocpp"')
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
            now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
            if options.answer in ("Accepted", "Pending", "Rejected"):
                self.reply(200, envelope(message_id,
                                         f"<cs:bootNotificationResponse><cs:status>{options.answer}</cs:status>"
                                         f"<cs:currentTime>{now}</cs:currentTime>"
                                         f"<cs:heartbeatInterval>{options.interval}</cs:heartbeatInterval>"
                                         f"</cs:bootNotificationResponse>"))
            elif options.answer == "fault":
                self.reply(500, envelope(message_id,
                                         "<s:Fault><s:Code><s:Value>s:Sender</s:Value><s:Subcode>"
                                         "<s:Value>cs:IdentityMismatch</s:Value></s:Subcode></s:Code>"
                                         '<s:Reason><s:Text xml:lang="en">unknown charge box</s:Text></s:Reason>'
                                         "</s:Fault>"))
            elif options.answer == "not-boot":
                self.reply(200, envelope(message_id, "<cs:heartbeatResponse><cs:currentTime>" + now
                                         + "</cs:currentTime></cs:heartbeatResponse>"))
            elif options.answer == "soap11":
                self.reply(200, b'<e:Envelope xmlns:e="http://schemas.xmlsoap.org/soap/envelope/">'
                                b"<e:Body/></e:Envelope>", "text/xml")
            else:
                self.reply(200, b"<html>this is not SOAP</html>", "text/html")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if options.cert:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        if options.tls_1_0_only:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore", DeprecationWarning)
                tls.minimum_version = ssl.TLSVersion.TLSv1
                tls.maximum_version = ssl.TLSVersion.TLSv1
            tls.set_ciphers("DEFAULT:@SECLEVEL=0")
        tls.load_cert_chain(options.cert, options.key)
        server.socket = tls.wrap_socket(server.socket, server_side=True)
    print(f"PORT {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
