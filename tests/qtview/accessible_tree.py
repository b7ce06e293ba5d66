#!/usr/bin/python3
"""Reads the host's windows as a screen reader does, through AT-SPI, and checks the
role, name and description of every control of the menu window and of its
security question's message box, the focus they report and the level of the
tree's rows. Run under Xvfb, a window manager and a private D-Bus session:
    accessible_tree.py KOVE_HOST CONFIG"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi

BOUND = 20.0  # seconds any one wait may take

MENU_CONTROLS = [
    ("push button", "Definidos por Usuario", "Abre los procedimientos definidos por el usuario"),
    ("tree", "Árbol de opciones", "Opciones del módulo por ramas; Intro o doble clic inicia la opción seleccionada"),
    ("filler", "Búsqueda", "Buscar una opción por su texto"),
    ("filler", "Buscar una opción", "Campo de búsqueda, lista de opciones y botones del árbol"),
    ("page tab list", "Buscar una opción", "Campo de búsqueda, lista de opciones y botones del árbol"),
    ("check box", "Exactamente", "Buscar Exactamente: la opción debe llamarse igual que el texto buscado"),
    ("text", "Buscar", "Texto a buscar; Intro selecciona la siguiente opción que lo contiene"),
    ("combo box", "Lista de opciones", "Todas las opciones del módulo; elegir una la muestra en el árbol"),
    ("push button", "Expandir Todo", "Abre todas las ramas del árbol"),
    ("push button", "Ocultar el menú", "Oculta esta ventana; Mostrar menús, en el marco, la trae de nuevo"),
    ("push button", "Contraer Todo", "Cierra todas las ramas del árbol"),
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


def check_menu(menu):
    check(menu.getRoleName() == "frame", f"menu window role {menu.getRoleName()}")
    seen = [(n.getRoleName(), n.name, n.description) for n in nodes(menu)
            if n.getState().contains(pyatspi.STATE_SHOWING)]
    for expected in MENU_CONTROLS:
        check(expected in seen, f"menu control missing: {expected}")
    for role, name, description in seen:
        if role in CONTROL_ROLES:
            check(name and description, f"{role} {name!r} has no name or description")
    focused = [n for n in nodes(menu) if n.getState().contains(pyatspi.STATE_FOCUSED)]
    check(len(focused) == 1 and focused[0].name == "Definidos por Usuario",
          f"focused: {[(n.getRoleName(), n.name) for n in focused]}")
    items = [n for n in nodes(menu) if n.getRoleName() == "list item"]
    check(len(items) == 30, f"{len(items)} rows in the drop-down")
    check(not any(n.getState().contains(pyatspi.STATE_SHOWING) for n in items),
          "rows of the closed drop-down reported as showing")
    cells = [n for n in nodes(menu) if n.getRoleName() == "table cell"]
    check(cells and all(c.description.startswith("Nivel ") for c in cells), "tree rows without their level")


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
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
               KOVE_PASSWORD="demo-clave", XDG_CONFIG_HOME=xdg, XDG_DATA_HOME=xdg, XDG_STATE_HOME=xdg)
    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the host
    process = subprocess.Popen([host, "--config", os.path.join(config, "demo.ini")], env=env, cwd=scratch.name)
    try:
        app = wait_for(lambda: application(process.pid))
        check(app is not None, "the host is not on the accessibility bus")
        frame = app and wait_for(lambda: child_named(app, "frame", "Kove"))
        check(frame is not None, "no host frame")
        if frame is not None:
            check(press(frame, "push button", "Abrir menú"), "no Abrir menú button")
            menu = wait_for(lambda: child_named(app, "frame", "Sistema de Hojas de Vida"))
            check(menu is not None, "no menu window")
            if menu is not None:
                wait_for(lambda: True if any(n.getState().contains(pyatspi.STATE_FOCUSED)
                                             for n in nodes(menu)) else None)
                check_menu(menu)
                # The security question, asked with the keyboard as a user would.
                subprocess.run(["xdotool", "key", "alt+F12"], check=True)
                box = wait_for(lambda: top_named(app, "KOVE VERSION"))
                check(box is not None, "no message box after Alt+F12")
                if box is not None:
                    check_box(box)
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
