#!/usr/bin/python3
"""Reads the host's windows as a screen reader does, through AT-SPI, and checks the
role, name and description of every control of the host's frame, the menu
window, its security question's message box and the security definition
(WEK045), the focus they report as it moves and as the menu hides, the menu's
tab, the level of the tree's and the drop-down's rows, and the status line's
changes. Run under Xvfb, a window manager and a private D-Bus session:
    accessible_tree.py KOVE_HOST CONFIG"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

BOUND = 20.0  # seconds any one wait may take

MENU_CONTROLS = [
    ("push button", "Definidos por Usuario", "Abre los procedimientos definidos por el usuario"),
    ("tree", "Árbol de opciones", "Opciones del módulo por ramas; Intro o doble clic inicia la opción seleccionada"),
    ("filler", "Búsqueda", "Buscar una opción por su texto"),
    ("filler", "Buscar una opción", "Campo de búsqueda, lista de opciones y botones del árbol"),
    ("page tab list", "Buscar una opción", "Campo de búsqueda, lista de opciones y botones del árbol"),
    ("page tab", "Buscar una opción", "Campo de búsqueda, lista de opciones y botones del árbol"),
    ("check box", "Exactamente", "Buscar Exactamente: la opción debe llamarse igual que el texto buscado"),
    ("text", "Buscar", "Texto a buscar; Intro selecciona la siguiente opción que lo contiene"),
    ("combo box", "Lista de opciones", "Todas las opciones del módulo; elegir una la muestra en el árbol"),
    ("push button", "Expandir Todo", "Abre todas las ramas del árbol"),
    ("push button", "Ocultar el menú", "Oculta esta ventana; Mostrar menús, en el marco, la trae de nuevo"),
    ("push button", "Contraer Todo", "Cierra todas las ramas del árbol"),
]
# The security definition from the menu: each control by the menu's words.
WEK045_CONTROLS = [
    ("combo box", "Grupo", "Grupo de usuarios cuyos derechos se definen"),
    ("combo box", "Definidos por Usuario (?Button1)",
     "Derecho del grupo sobre Definidos por Usuario (?Button1)"),
    ("combo box", "Buscar (?loc:find)", "Derecho del grupo sobre Buscar (?loc:find)"),
    ("combo box", "Expandir Todo (?Button7)", "Derecho del grupo sobre Expandir Todo (?Button7)"),
    ("combo box", "Ocultar el menú (?Button4)", "Derecho del grupo sobre Ocultar el menú (?Button4)"),
    ("combo box", "Contraer Todo (?Button8)", "Derecho del grupo sobre Contraer Todo (?Button8)"),
    ("push button", "Cerrar", "Cierra la definición de seguridad"),
]
# Roles a user works; each must say what it is and what it does.
CONTROL_ROLES = {"push button", "tree", "check box", "text", "combo box", "page tab list", "page tab"}

failures = []
checks = 0


def check(condition, what):
    global checks
    checks += 1
    if not condition:
        failures.append(what)


def wait_for(find):
    deadline = time.monotonic() + BOUND
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    return None


def nodes(root):
    yield root
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def child_named(app, role, name):
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.getRoleName() == role and window.name == name:
            return window
    return None


def press(root, role, name):
    for node in nodes(root):
        if node.getRoleName() == role and node.name == name:
            node.queryAction().doAction(0)
            return True
    return False


def pump():
    """Delivers the events the bus has for this process's listeners."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def focused_in(root):
    return [(n.getRoleName(), n.name) for n in nodes(root) if n.getState().contains(pyatspi.STATE_FOCUSED)]


def wait_until(condition):
    return wait_for(lambda: True if condition() else None) is not None


def check_controls(window, expected_controls):
    seen = [(n.getRoleName(), n.name, n.description) for n in nodes(window)
            if n.getState().contains(pyatspi.STATE_SHOWING)]
    for expected in expected_controls:
        check(expected in seen, f"{window.name}: control missing: {expected}")
    for role, name, description in seen:
        if role in CONTROL_ROLES:
            check(name and description, f"{role} {name!r} has no name or description")
    check(window.description, f"window {window.name!r} has no description")


def check_menu(menu):
    check(menu.getRoleName() == "frame", f"menu window role {menu.getRoleName()}")
    check_controls(menu, MENU_CONTROLS)
    tabs = [n for n in nodes(menu) if n.getRoleName() == "page tab"]
    check(len(tabs) == 1 and tabs[0].getState().contains(pyatspi.STATE_SELECTED),
          f"menu tabs {[(t.name, t.getState().contains(pyatspi.STATE_SELECTED)) for t in tabs]}")
    focused = [n for n in nodes(menu) if n.getState().contains(pyatspi.STATE_FOCUSED)]
    check(len(focused) == 1 and focused[0].name == "Definidos por Usuario",
          f"focused: {[(n.getRoleName(), n.name) for n in focused]}")
    items = [n for n in nodes(menu) if n.getRoleName() == "list item"]
    check(len(items) == 30, f"{len(items)} rows in the drop-down")
    check(not any(n.getState().contains(pyatspi.STATE_SHOWING) for n in items),
          "rows of the closed drop-down reported as showing")
    cells = [n for n in nodes(menu) if n.getRoleName() == "table cell"]
    check(cells and all(c.description.startswith("Nivel ") for c in cells), "tree rows without their level")
    # The drop-down's rows of one text are told apart as the tree's are.
    check(all(n.description.startswith("Nivel ") for n in items), "drop-down rows without their level")
    for text in ("Hojas de Vida", "Registro"):
        described = [n.description for n in items if n.name == text]
        check(len(described) == 2 and described[0] != described[1],
              f"the drop-down's rows {text!r} are not told apart: {described}")


def check_focus_moves(menu):
    """Only the control that has the focus reports it, as it moves on."""
    for key in ("Tab", "Tab"):
        subprocess.run(["xdotool", "key", key], check=True)
        wait_until(lambda: focused_in(menu) and focused_in(menu)[-1][0] != "push button")
    focused = focused_in(menu)
    check(len(focused) == 1 and focused[0][0] != "table cell",
          f"after Tab past the tree, focused: {focused}")
    subprocess.run(["xdotool", "key", "shift+Tab"], check=True)
    check(wait_until(lambda: any(role == "table cell" for role, _ in focused_in(menu))),
          "back in the tree, no row is focused")
    # The tree, and the row it is on as its active descendant.
    roles = sorted(role for role, _ in focused_in(menu))
    check(roles == ["table cell", "tree"], f"back in the tree, focused: {focused_in(menu)}")


def check_box(box):
    check(box.getRoleName() in ("alert", "dialog"), f"box role {box.getRoleName()}")
    check(box.name == "KOVE VERSION 4.0", f"box name {box.name!r}")
    check(box.description.startswith("Define Seguridad en KOVE"), f"box description {box.description!r}")
    buttons = [n for n in nodes(box) if n.getRoleName() == "push button"]
    check(len(buttons) == 2, f"box buttons {[b.name for b in buttons]}")
    for b in buttons:
        check(b.name and b.description.startswith("Responde «" + b.name + "» a: Define Seguridad"),
              f"box button {b.name!r}: {b.description!r}")
    focused = [n for n in nodes(box) if n.getState().contains(pyatspi.STATE_FOCUSED)]
    check([n.name for n in focused] == ["Cancelar"], f"box focus {[n.name for n in focused]}")


def check_security_definition(window):
    check_controls(window, WEK045_CONTROLS)
    status = [n for n in nodes(window) if n.getRoleName() == "status bar"]
    # The state of the changes, and the group's last change.
    check(len(status) == 2 and all(n.description for n in status),
          f"WEK045 status lines {[(n.name, n.description) for n in status]}")
    if not status:
        return
    line = status[0]
    heard = []
    listener = lambda event: heard.append(event.source.name) if event.source == line else None
    pyatspi.Registry.registerEventListener(listener, "object:property-change:accessible-name")
    # A right changed from the keyboard, as the administrator would.
    first = next((n for n in nodes(window) if n.getRoleName() == "combo box"
                  and n.name == "Definidos por Usuario (?Button1)"), None)
    check(first is not None and first.queryComponent().grabFocus(), "the first right cannot take the focus")
    wait_until(lambda: first.getState().contains(pyatspi.STATE_FOCUSED))
    subprocess.run(["xdotool", "key", "Down"], check=True)
    check(wait_until(lambda: line.name == "Hay cambios sin guardar."), f"the status line reads {line.name!r}")
    check(wait_until(lambda: pump() or "Hay cambios sin guardar." in heard),
          f"the status line's change was not announced: {heard}")
    pyatspi.Registry.deregisterEventListener(listener, "object:property-change:accessible-name")
    # Taken back: nothing is left unsaved.
    subprocess.run(["xdotool", "key", "Up"], check=True)
    check(wait_until(lambda: line.name == ""), f"taken back, the status line reads {line.name!r}")


def top_named(app, prefix):
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.name.startswith(prefix):
            return window
    return None


def main():
    host, config_folder = sys.argv[1], sys.argv[2]
    # The host runs on a copy of the demo configuration, in a folder of its own:
    # the store it makes and what else it writes never land in the source tree.
    scratch = tempfile.TemporaryDirectory(prefix="kove-accessible-")
    config = shutil.copytree(config_folder, os.path.join(scratch.name, "config"))
    xdg = os.path.join(scratch.name, "xdg")
    # No password given: the user signs on in the dialog.
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
               XDG_CONFIG_HOME=xdg, XDG_DATA_HOME=xdg, XDG_STATE_HOME=xdg)
    env.pop("KOVE_PASSWORD", None)
    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the host
    process = subprocess.Popen([host, "--config", os.path.join(config, "demo.ini")], env=env, cwd=scratch.name)
    try:
        app = wait_for(lambda: application(process.pid))
        check(app is not None, "the host is not on the accessibility bus")
        # Signed on in the password dialog, whose buttons speak Spanish.
        dialog = app and wait_for(lambda: top_named(app, "Sistema de Hojas de Vida"))
        check(dialog is not None and dialog.description, "no password dialog, or one without a description")
        if dialog is not None:
            buttons = sorted(n.name for n in nodes(dialog) if n.getRoleName() == "push button")
            check(buttons == ["Aceptar", "Cancelar"], f"password dialog buttons {buttons}")
            subprocess.run(["xdotool", "type", "demo-clave"], check=True)
            subprocess.run(["xdotool", "key", "Return"], check=True)
        frame = app and wait_for(lambda: child_named(app, "frame", "Kove"))
        check(frame is not None, "no host frame")
        if frame is not None:
            check(frame.description, "the host frame has no description")
            check(press(frame, "push button", "Abrir menú"), "no Abrir menú button")
            menu = wait_for(lambda: child_named(app, "frame", "Sistema de Hojas de Vida"))
            check(menu is not None, "no menu window")
            if menu is not None:
                wait_for(lambda: True if any(n.getState().contains(pyatspi.STATE_FOCUSED)
                                             for n in nodes(menu)) else None)
                check_menu(menu)
                check_focus_moves(menu)
                # Hidden, the menu has nothing focused.
                check(press(menu, "push button", "Ocultar el menú"), "no Ocultar el menú button")
                check(wait_until(lambda: not focused_in(menu)), f"the hidden menu reports {focused_in(menu)}")
                check(press(frame, "push button", "Mostrar menús (99999)"), "no Mostrar menús button")
                wait_until(lambda: focused_in(menu))
                # The security question, asked with the keyboard as a user would.
                subprocess.run(["xdotool", "key", "alt+F12"], check=True)
                box = wait_for(lambda: top_named(app, "KOVE VERSION"))
                check(box is not None, "no message box after Alt+F12")
                if box is not None:
                    check_box(box)
                    check(press(box, "push button", "Sí"), "no Sí button")
                    security = wait_for(lambda: top_named(app, "Seguridad: Kove:TreeApp"))
                    check(security is not None, "no security definition after Sí")
                    if security is not None:
                        check_security_definition(security)
    finally:
        # An ending signal ends the session in order, a menu and a box open or not.
        process.terminate()
        try:
            code = process.wait(timeout=BOUND)
            check(code == 128 + signal.SIGTERM, f"the host ended with {code} on SIGTERM")
        except subprocess.TimeoutExpired:
            check(False, "the host did not end on SIGTERM")
            process.kill()
            process.wait()
    for f in failures:
        print("FAIL:", f)
    print(f"{checks} checks, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
