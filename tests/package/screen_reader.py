#!/usr/bin/python3
"""Reads the running wizard from outside, as a screen reader does, over the
AT-SPI accessibility bus, and drives it through to a saved file.

On every page it finds each control a user can reach by its accessible name
and role; it types the model name with keyboard events and reads the text
back, presses buttons through their accessible actions, and reads each
message box by its role, title and text before answering it.

The optional settings it expects on each page are read from the file named
by its argument, the window's controls table as wizard_settings lists it.

Exits 0 when everything was found as expected, 1 otherwise.
"""

import sys
import time

import pyatspi

CAPTION = "DC Stelvor Configuration Wizard"
WAIT_SECONDS = 30

TEXT = pyatspi.ROLE_TEXT
PASSWORD = pyatspi.ROLE_PASSWORD_TEXT
COMBO = pyatspi.ROLE_COMBO_BOX
CHECK = pyatspi.ROLE_CHECK_BOX
BUTTON = pyatspi.ROLE_PUSH_BUTTON
GROUP = pyatspi.ROLE_PANEL
LABEL = pyatspi.ROLE_LABEL


ROLES = {"check": CHECK, "combo": COMBO, "text": TEXT, "password": PASSWORD}


class Failure(Exception):
    pass


def settings_on_pages(path):
    """The optional settings' controls by page caption, as the window's
    controls table lists them (wizard_settings.cpp): (name, role) pairs."""
    pages = {}
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            page, role, name = line.rstrip("\n").split("\t")
            pages.setdefault(page, []).append((name, ROLES[role]))
    return pages


def wait_for(what, probe):
    """Polls probe() until it gives something other than None or False."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        try:
            found = probe()
        except Exception:  # an object went away while it was being read
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure("gave up waiting for " + what)
        time.sleep(0.1)


def showing(acc):
    state = acc.getState()
    return state.contains(pyatspi.STATE_SHOWING) and state.contains(pyatspi.STATE_VISIBLE)


def names_of(acc):
    """The names a control is known by. Qt names a drop-down by its text once
    an item is chosen; its own name stays on its text field."""
    names = [acc.name]
    if acc.getRole() == COMBO:
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None and child.getRole() == TEXT:
                names.append(child.name)
    return names


def reachable(root):
    """Everything shown below root, as (name, role, object). The item lists
    of drop-downs are left out: their items are read when the list opens."""
    out = []

    def walk(acc):
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is None or not showing(child):
                continue
            role = child.getRole()
            out.extend((name, role, child) for name in names_of(child))
            if role != pyatspi.ROLE_LIST:
                walk(child)

    walk(root)
    return out


def find(root, name, role):
    for found_name, found_role, acc in reachable(root):
        if found_name == name and found_role == role:
            return acc
    return None


def the_application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None:
            continue
        for j in range(app.childCount):
            window = app.getChildAtIndex(j)
            if window is not None and window.name == CAPTION:
                return app
    return None


def the_window(app):
    for j in range(app.childCount):
        window = app.getChildAtIndex(j)
        if window is not None and window.name == CAPTION:
            return window
    return None


def expect_page(window, page, controls, absent=()):
    """Every control of the page is found by name and role; none of the
    absent ones is shown."""

    def probe():
        shown = {(name, role) for name, role, _ in reachable(window)}
        return all(c in shown for c in controls) and not any(c in shown for c in absent)

    try:
        wait_for(page + " page", probe)
    except Failure:
        shown = {(name, role) for name, role, _ in reachable(window)}
        missing = [f"{n!r} ({r})" for n, r in controls if (n, r) not in shown]
        extra = [f"{n!r} ({r})" for n, r in absent if (n, r) in shown]
        everything = sorted(f"{n!r} ({r})" for n, r in shown)
        raise Failure(
            f"{page} page: not found {missing}, shown though it should not be {extra}; shown: {everything}"
        )
    print(f"{page}: found {len(controls)} controls by name and role")


def press(window, name):
    button = wait_for(f"button {name!r}", lambda: find(window, name, BUTTON))
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            return
    raise Failure(f"button {name!r} has no Press action")


def toggle(window, name):
    check = wait_for(f"check box {name!r}", lambda: find(window, name, CHECK))
    before = check.getState().contains(pyatspi.STATE_CHECKED)
    action = check.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Toggle") if "Toggle" in names else names.index("Press"))
    wait_for(f"check box {name!r} to change", lambda: check.getState().contains(pyatspi.STATE_CHECKED) != before)


def focus(acc, what):
    acc.queryComponent().grabFocus()
    wait_for(what + " to have the focus", lambda: acc.getState().contains(pyatspi.STATE_FOCUSED))


def focus_drop_down(window, name):
    combo = wait_for(f"drop-down {name!r}", lambda: find(window, name, COMBO))
    field = None
    for i in range(combo.childCount):
        child = combo.getChildAtIndex(i)
        if child is not None and child.getRole() == TEXT:
            field = child
    focus(field or combo, f"drop-down {name!r}")
    return combo


def key(symbol):
    pyatspi.Registry.generateKeyboardEvent(symbol, None, pyatspi.KEY_SYM)


DOWN = 0xFF54
UP = 0xFF52


def type_text(text):
    pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)


def text_of(acc):
    t = acc.queryText()
    return t.getText(0, t.characterCount)


def answer_box(app, title, text):
    """Finds the open message box, an alert titled and reading as given, and
    presses its OK button."""

    def open_box():
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and window.getRole() == pyatspi.ROLE_ALERT and showing(window):
                return window
        return None

    box = wait_for(f"message box {text!r}", open_box)
    if box.name != title:
        raise Failure(f"message box titled {box.name!r}, expected {title!r}")
    spoken = [box.description] + [name for name, _, _ in reachable(box)]
    if text not in spoken:
        raise Failure(f"message box {title!r} does not read {text!r}: {spoken}")
    print(f"message box: alert {title!r} reading {text!r}")
    press(box, "OK")
    wait_for(f"message box {text!r} to close", lambda: open_box() is None)


def run(settings_path):
    settings = settings_on_pages(settings_path)
    app = wait_for("the wizard on the accessibility bus", the_application)
    window = the_window(app)
    if window.getRole() != pyatspi.ROLE_FRAME:
        raise Failure(f"the window is announced as {window.getRoleName()!r}, not as a frame")
    print(f"window: frame {window.name!r}")

    # System: type the model name, read it back, choose "Off".
    model = wait_for("the model name edit", lambda: find(window, "Model Name", TEXT))
    expect_page(
        window,
        "System (start)",
        [("Model Name", TEXT), ("Next", BUTTON)],
        absent=[("Back", BUTTON), ("Factory Default", COMBO)],
    )
    focus(model, "the model name edit")
    type_text("qvxe25c5aaf")
    wait_for("the model name to read QVXE25C5AAF", lambda: text_of(model) == "QVXE25C5AAF")
    print("model name edit reads 'QVXE25C5AAF'")
    focus_drop_down(window, "Factory Default")
    key(DOWN)
    expect_page(
        window,
        "System",
        [("Model Name", TEXT), ("Factory Default", COMBO), ("Factory Setting", GROUP), ("Setting", GROUP)]
        + settings["System"]
        + [("Next", BUTTON)],
        absent=[("Back", BUTTON)],
    )
    press(window, "Next")

    # Ethernet: the static addresses show for a DHCP client "Off".
    expect_page(
        window,
        "Ethernet",
        settings["Ethernet Setting"] + [("Back", BUTTON), ("Next", BUTTON)],
        absent=[("Model Name", TEXT)],
    )
    toggle(window, "DHCP Client")
    focus_drop_down(window, "DHCP Client")
    key(DOWN)
    key(DOWN)
    rows = ["IP Address", "NetMask Address", "Gateway Address"]
    expect_page(
        window,
        "Ethernet (static address)",
        [("Static IP Address", GROUP)]
        + [(f"{row} {i}", TEXT) for row in rows for i in range(1, 5)]
        + [(row, LABEL) for row in rows],
    )
    toggle(window, "DHCP Client")
    press(window, "Next")

    # 3G
    expect_page(window, "3G", settings["3G Network Setting"] + [("Back", BUTTON), ("Next", BUTTON)])
    press(window, "Next")

    # Wi-Fi: WPA-EAP calls for the identity; Next without it is refused.
    expect_page(
        window,
        "Wi-Fi",
        settings["Wi-Fi Network Setting"] + [("Back", BUTTON), ("Next", BUTTON)],
        absent=[("Identity", TEXT)],
    )
    toggle(window, "Authentication")
    focus_drop_down(window, "Authentication")
    key(DOWN)
    key(DOWN)
    expect_page(
        window,
        "Wi-Fi (identity)",
        [("Identity", GROUP), ("Identity", TEXT), ("Phase1", TEXT), ("Phase2", TEXT)],
    )
    press(window, "Next")
    answer_box(app, "Alert!!", "Please fill Identity!!")
    focus_drop_down(window, "Authentication")
    key(UP)
    expect_page(window, "Wi-Fi (WPA-PSK)", [("SSID", TEXT)], absent=[("Identity", TEXT)])
    press(window, "Next")

    # OCPP
    expect_page(
        window,
        "OCPP",
        settings["OCPP Authentication Setting"] + [("Back", BUTTON), ("Next", BUTTON)],
    )
    press(window, "Next")

    # Finish: Done asks for a save; Save, then Done closes the window.
    expect_page(
        window,
        "Finish",
        [("Save Configuration File", BUTTON), ("Finish Setting", GROUP), ("Back", BUTTON), ("Done", BUTTON)],
        absent=[("Next", BUTTON)],
    )
    press(window, "Done")
    answer_box(app, "Warning", "Please Save Configuration file!!")
    press(window, "Save Configuration File")
    answer_box(app, "Information", "Save configuration file success!!")
    press(window, "Done")
    print("pressed Done")


def main():
    try:
        run(sys.argv[1])
    except Failure as failure:
        print("FAIL: " + str(failure))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
