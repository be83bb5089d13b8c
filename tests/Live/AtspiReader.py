#!/usr/bin/python3
"""Reads one application's accessible tree over AT-SPI, as a screen reader does, for the live suite.

Started by the test with the desktop's session bus; it takes one JSON command a line on standard input and
answers each with one JSON line on standard output:
  {"cmd": "find", "pid": N}            waits for the application with that process id
  {"cmd": "tree"}                       every element of its windows: role, name, description, states,
                                        actions, interfaces, value, text and extents on the screen
  {"cmd": "nodes", "role": R, "name": N, "prefix": false}
                                        the elements of role R (any role when R is "") named N (or starting
                                        with N), as "tree" tells them
  {"cmd": "act", "role": R, "name": N, "prefix": false, "action": A}
                                        does action A of the first showing element of those
  {"cmd": "set", "role": R, "name": N, "prefix": false, "value": V}
                                        sets the value of the first showing element of those, as a reader's
                                        user types a number into a slider
  {"cmd": "at", "x": X, "y": Y}        the deepest element under that point of the screen, as mouse review
                                        finds it (asking each window, then each element, for its child there)
  {"cmd": "events"}                     the focus events heard since the last call
  {"cmd": "quit"}
Focus events are gathered between commands, on the main loop."""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# Calls wait long: the application shares a small machine with the rest of the suite.
Atspi.set_timeout(20000, 30000)

app = None
events = []


def reply(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


def safe(call, fallback=None):
    try:
        return call()
    except GLib.Error:
        return fallback


def states_of(node):
    state_set = safe(node.get_state_set)
    if state_set is None:
        return []
    return sorted(Atspi.StateType(s).value_nick for s in state_set.get_states())


def describe(node, path):
    item = {
        "path": path,
        "role": safe(node.get_role_name, ""),
        "name": safe(node.get_name, ""),
        "description": safe(node.get_description, ""),
        "states": states_of(node),
        "actions": [],
        "interfaces": sorted(safe(node.get_interfaces, []) or []),
        "value": None,
        "text": None,
        "extents": None,
    }
    action = safe(node.get_action_iface)
    if action is not None:
        count = safe(action.get_n_actions, 0)
        item["actions"] = [safe(lambda i=i: action.get_action_name(i), "") for i in range(count)]
    value = safe(node.get_value_iface)
    if value is not None:
        item["value"] = {
            "current": safe(value.get_current_value),
            "minimum": safe(value.get_minimum_value),
            "maximum": safe(value.get_maximum_value),
        }
    text = safe(node.get_text_iface)
    if text is not None:
        count = safe(text.get_character_count, 0)
        item["text"] = safe(lambda: text.get_text(0, count), None)
    component = safe(node.get_component_iface)
    if component is not None:
        box = safe(lambda: component.get_extents(Atspi.CoordType.SCREEN))
        if box is not None:
            item["extents"] = [box.x, box.y, box.width, box.height]
    return item


def walk(node, path, out):
    out.append(describe(node, path))
    for i in range(safe(node.get_child_count, 0)):
        child = safe(lambda i=i: node.get_child_at_index(i))
        if child is not None:
            walk(child, path + [i], out)


def find_app(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(safe(desktop.get_child_count, 0)):
        child = safe(lambda i=i: desktop.get_child_at_index(i))
        if child is not None and safe(child.get_process_id) == pid and safe(child.get_child_count, 0) > 0:
            return child
    return None


def tree():
    out = []
    for i in range(safe(app.get_child_count, 0)):
        window = safe(lambda i=i: app.get_child_at_index(i))
        if window is not None:
            walk(window, [i], out)
    return out


def matching(role, name, prefix, first_only):
    """The elements of that role named `name` (or starting with it), with their paths."""
    found = []

    def named(node):
        text = safe(node.get_name) or ""
        return text.startswith(name) if prefix else text == name

    def search(node, path):
        if (not role or safe(node.get_role_name) == role) and named(node):
            found.append((node, path))
            if first_only:
                return True
        for i in range(safe(node.get_child_count, 0)):
            child = safe(lambda i=i: node.get_child_at_index(i))
            if child is not None and search(child, path + [i]):
                return True
        return False

    for i in range(safe(app.get_child_count, 0)):
        window = safe(lambda i=i: app.get_child_at_index(i))
        if window is not None and search(window, [i]):
            break
    return found


def act(role, name, prefix, action_name):
    found = [node for node, _ in matching(role, name, prefix, False) if "showing" in states_of(node)]
    if not found:
        return {"ok": False, "error": "no showing %s named %r" % (role, name)}
    action = safe(found[0].get_action_iface)
    if action is None:
        return {"ok": False, "error": "%s %r has no action interface" % (role, name)}
    names = [safe(lambda i=i: action.get_action_name(i), "") for i in range(safe(action.get_n_actions, 0))]
    if action_name not in names:
        return {"ok": False, "error": "%s %r has no action %r (has %r)" % (role, name, action_name, names)}
    done = safe(lambda: action.do_action(names.index(action_name)), False)
    return {"ok": bool(done)}


def set_value(role, name, prefix, number):
    found = [node for node, _ in matching(role, name, prefix, False) if "showing" in states_of(node)]
    if not found:
        return {"ok": False, "error": "no showing %s named %r" % (role, name)}
    value = safe(found[0].get_value_iface)
    if value is None:
        return {"ok": False, "error": "%s %r has no value interface" % (role, name)}
    return {"ok": bool(safe(lambda: value.set_current_value(float(number)), False))}


def at(x, y):
    for i in range(safe(app.get_child_count, 0)):
        window = safe(lambda i=i: app.get_child_at_index(i))
        node, path = window, [i]
        while node is not None:
            component = safe(node.get_component_iface)
            inner = safe(lambda: component.get_accessible_at_point(x, y, Atspi.CoordType.SCREEN)) if component else None
            if inner is None or inner == node:
                break
            index = safe(inner.get_index_in_parent, -1)
            node, path = inner, path + [index]
        if node is not None and node != window:
            return dict(describe(node, path), ok=True)
    return {"ok": False, "error": "nothing at %d,%d" % (x, y)}


def on_event(event):
    source = event.source
    if event.type.startswith("object:state-changed:focused") and not event.detail1:
        return
    # A focused element renamed (a balance that counts up while it has focus) is what the reader says next;
    # renames elsewhere are not about focus.
    if event.type.startswith("object:property-change:accessible-name"):
        states = safe(source.get_state_set, None) if source else None
        if states is None or not states.contains(Atspi.StateType.FOCUSED):
            return
    events.append({
        "type": event.type,
        "role": safe(source.get_role_name, "") if source else "",
        "name": safe(source.get_name, "") if source else "",
        "pid": safe(source.get_process_id, 0) if source else 0,
    })


def handle(command):
    global app
    kind = command.get("cmd")
    if kind == "find":
        app = find_app(command["pid"])
        if app is None:
            return {"ok": False, "error": "no application with process id %d on the accessibility bus" % command["pid"]}
        return {"ok": True, "name": safe(app.get_name, ""), "toolkit": safe(app.get_toolkit_name, "")}
    if app is None and kind in ("tree", "act", "nodes", "at", "set"):
        return {"ok": False, "error": "no application found yet"}
    if kind == "tree":
        return {"ok": True, "nodes": tree()}
    if kind == "act":
        return act(command["role"], command["name"], command.get("prefix", False), command["action"])
    if kind == "nodes":
        found = matching(command["role"], command["name"], command.get("prefix", False), False)
        return {"ok": True, "nodes": [describe(node, path) for node, path in found]}
    if kind == "set":
        return set_value(command["role"], command["name"], command.get("prefix", False), command["value"])
    if kind == "at":
        return at(command["x"], command["y"])
    if kind == "events":
        heard = list(events)
        del events[:]
        return {"ok": True, "events": heard}
    return {"ok": False, "error": "unknown command %r" % kind}


def on_input(channel, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    try:
        command = json.loads(line)
    except ValueError as error:
        reply({"ok": False, "error": "bad command: %s" % error})
        return True
    if command.get("cmd") == "quit":
        reply({"ok": True})
        loop.quit()
        return False
    try:
        reply(handle(command))
    except Exception as error:  # one bad read fails its command, not the reader
        reply({"ok": False, "error": "%s: %s" % (type(error).__name__, error)})
    return True


def wait_for_bus_launcher(seconds):
    """Waits for the launcher the test started to own its name: asking earlier would have the session bus
    start a launcher of its own."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    deadline = GLib.get_monotonic_time() + seconds * 1000000
    while GLib.get_monotonic_time() < deadline:
        owned = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), GLib.VariantType("(b)"),
                                  Gio.DBusCallFlags.NONE, 10000, None)
        if owned.unpack()[0]:
            return True
        GLib.usleep(50000)
    return False


if not wait_for_bus_launcher(45):
    reply({"ok": False, "error": "at-spi-bus-launcher never took org.a11y.Bus on the session bus"})
    sys.exit(1)
if Atspi.init() > 1:
    reply({"ok": False, "error": "AT-SPI did not start"})
    sys.exit(1)
listener = Atspi.EventListener.new(on_event)
listener.register("object:state-changed:focused")
listener.register("focus:")
listener.register("object:property-change:accessible-name")
loop = GLib.MainLoop()
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP, on_input)
reply({"ok": True, "ready": True})
loop.run()
