#!/usr/bin/env python3
"""Writes the seed records of fuzz_compose into corpus/fuzz_compose/.

fuzz_compose reads its record with FuzzedDataProvider, which takes numbers
from the end of the input, most significant byte first. This script lays
the bytes out the same way, field by field in the order the target reads
them, so that each seed is a meaningful record. Run it again after changing
how the target reads its record:  python3 fuzz/make_compose_seeds.py
"""
import os

LISTS = {  # lengths of the option lists
    "factory": 2, "auth_mode": 3, "power": 16, "duration": 256, "soc": 3,
    "time_zone": 37, "language": 1, "dhcp": 2, "wifi_auth": 3, "protocol": 4,
    "encryption": 3, "back_office": 2, "local_list": 2, "offline": 4,
}
CHOSEN_UNITS = [0x20AC, 0x2122, 0x0178, 0x0081, 0x0100, 0x4E2D, 0xFEFF, 0xFFFD, 0x0000, 0x00A0]


class Writer:
    def __init__(self):
        self.taken = []  # bytes in the order the target takes them

    def integer(self, value, low, high, bits):
        span = high - low
        count = 0
        while count * 8 < bits and (span >> (count * 8)) > 0:
            count += 1
        result = value - low
        assert 0 <= result <= span
        for k in range(count):
            self.taken.append((result >> (8 * (count - 1 - k))) & 0xFF)

    def byte(self, value):
        self.integer(value, 0, 255, 8)

    def tick(self, ticked):
        self.byte(1 if ticked else 0)

    def index(self, value, count):
        if -1 <= value <= count:
            self.byte(0)
            self.integer(value, -1, count, 32)
        else:
            self.byte(255)
            self.integer(value, -2**31, 2**31 - 1, 32)

    def choice(self, ticked, value, count):
        self.tick(ticked)
        self.index(value, count)

    def text(self, units):
        if isinstance(units, str):
            units = list(units.encode("utf-16-le"))
            units = [units[i] | units[i + 1] << 8 for i in range(0, len(units), 2)]
        assert len(units) <= 16
        self.integer(len(units), 0, 16, 32)
        for u in units:
            if u == 0x0A:
                self.byte(160)
            elif u == 0x0D:
                self.byte(175)
            elif 0x20 <= u <= 0x7E:
                self.byte(0)
                self.integer(u, 0x20, 0x7E, 16)
            elif 0x80 <= u <= 0xFF:
                self.byte(200)
                self.integer(u, 0x80, 0xFF, 16)
            elif u in CHOSEN_UNITS:
                self.byte(215)
                self.integer(CHOSEN_UNITS.index(u), 0, len(CHOSEN_UNITS) - 1, 64)
            elif 0xD800 <= u <= 0xDFFF:
                self.byte(225)
                self.integer(u, 0xD800, 0xDFFF, 16)
            else:
                self.byte(240)
                self.integer(u, 0, 0xFFFF, 16)

    def ticked_text(self, ticked, units):
        self.tick(ticked)
        self.text(units)

    def data(self):
        return bytes(reversed(self.taken))


def record(model="", factory=-1, auth_mode=(False, -1), power=(False, -1), duration=(False, -1),
           soc=(False, -1), time_zone=(False, -1), language=(False, -1), dhcp=(False, -1),
           ip=("", "", "", ""), mask=("", "", "", ""), gateway=("", "", "", ""), apn=(False, ""),
           ssid=(False, ""), password=(False, ""), wifi_auth=(False, -1), protocol=(False, -1),
           encryption=(False, -1), identity="", phase1="", phase2="", back_office=(False, -1),
           local_list=(False, -1), offline=(False, -1), charge_box=(False, ""), server=(False, "")):
    w = Writer()
    w.text(model)
    w.index(factory, LISTS["factory"])
    for name, value in (("auth_mode", auth_mode), ("power", power), ("duration", duration), ("soc", soc),
                        ("time_zone", time_zone), ("language", language), ("dhcp", dhcp)):
        w.choice(*value, LISTS[name])
    for octets in (ip, mask, gateway):
        for octet in octets:
            w.text(octet)
    for value in (apn, ssid, password):
        w.ticked_text(*value)
    for name, value in (("wifi_auth", wifi_auth), ("protocol", protocol), ("encryption", encryption)):
        w.choice(*value, LISTS[name])
    for value in (identity, phase1, phase2):
        w.text(value)
    for name, value in (("back_office", back_office), ("local_list", local_list), ("offline", offline)):
        w.choice(*value, LISTS[name])
    for value in (charge_box, server):
        w.ticked_text(*value)
    return w.data()


SEEDS = {
    # Factory default "Off", nothing ticked: two lines.
    "factory-off-nothing-ticked": record(model="QVXE25C5ANF", factory=0),
    # Factory default "On" with everything ticked: still two lines.
    "factory-on-all-ticked": record(
        model="QVXE25C5AAF", factory=1, auth_mode=(True, 2), power=(True, 15), duration=(True, 255),
        soc=(True, 1), time_zone=(True, 27), language=(True, 0), dhcp=(True, 1),
        ip=("192", "168", "1", "10"), apn=(True, "internet"), ssid=(True, "Depot"),
        password=(True, "pa%sword"), wifi_auth=(True, 2), charge_box=(True, "CB-01"),
        server=(True, "ws://cs.ex/ocpp")),
    # Every setting ticked with a valid choice, DHCP off with addresses,
    # 802.1x with its identity texts.
    "factory-off-all-settings": record(
        model="QVXE25C5AAF", factory=0, auth_mode=(True, 0), power=(True, 0), duration=(True, 0),
        soc=(True, 2), time_zone=(True, 23), language=(True, 0), dhcp=(True, 1),
        ip=("10", "0", "007", ""), mask=("255", "255", "255", "0"), gateway=("10", "0", "0", "1"),
        apn=(True, "internet"), ssid=(True, "Depot \u20ac"), password=(True, "100%\u00e9t\u00e9"),
        wifi_auth=(True, 1), protocol=(True, 3), encryption=(True, 2), identity="tech",
        phase1="peap", phase2="mschapv2", back_office=(True, 1), local_list=(True, 1),
        offline=(True, 3), charge_box=(True, "CB-01"), server=(True, "wss://cs.ex/ocpp")),
    # The ends of the lists and beyond: -1, the length itself, any int; DHCP
    # "On" with octet texts that are not written.
    "indices-at-the-ends": record(
        model="QVXE25C5AEF", factory=2, auth_mode=(True, 3), power=(True, 16), duration=(True, 256),
        soc=(True, 3), time_zone=(True, 37), language=(True, 1), dhcp=(True, 0), ip=("1", "2", "3", "4"),
        wifi_auth=(True, 3), protocol=(True, -1), encryption=(True, 2**31 - 1), identity="x",
        back_office=(True, 2), local_list=(True, -2**31), offline=(True, 4)),
    # Texts with line breaks, percent signs, characters Windows-1252 lacks,
    # a surrogate pair and a lone surrogate.
    "texts-breaks-and-foreign": record(
        model="QVXE25C5AUF\r\nX", factory=-1, dhcp=(True, 1),
        ip=("1\n2", "\r", "%d", [0xD83D, 0xDE00]), mask=([0xDC00, 0x41], "\u4e2d", "\u0100", "\u00ff"),
        gateway=([0x80, 0x81, 0x9F], "\u2122", "\u0178", "\ufffd"), apn=(True, "\napn"),
        ssid=(True, "%s%n%%"), password=(True, "\u00e9\r\u20ac"), wifi_auth=(True, 2),
        identity="\u20ac\u0081\u008d", phase1="\n", phase2="%", charge_box=(True, [0x20, 0]),
        server=(True, [0xD800])),
    # Nothing at all: every field at its default.
    "empty": b"",
}

if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "fuzz_compose")
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    print(f"{len(SEEDS)} seeds in {out}")
