"""The grid write of the real program in a visible window, driven through the accessibility bus.

Makes a program folder (the program, a database of 300 recipients by 100 products with 60% of
today's first-shift cells ordered, a password file), starts the program, logs in, loads the grid
and presses "Записать в БД"; prints the seconds from the answer "Да" to the confirmation (a click
of the mouse on it) until the message "Записано." is shown (the load likewise, from its "Да" to
"Загружено"), and the write's floor: the bare UPDATEs of the same orders with the values they hold, one statement
prepared once, in one transaction, on a fresh copy of the same database. Run it on a display with
a session bus, as bench/visible_write does.

Usage: visible_write.py <program> <schema.sql> [runs]
"""

import ctypes
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

import pyatspi

RECIPIENTS = 300
PRODUCTS = 100
PASSWORD = "bench"
STEP_SECONDS = 0.005  # between two looks at the program's windows: little added to a timed wait


def stored_cell(i, j):
    """The stored quantity of recipient i and product j, or None: 60% of the cells."""
    return (i * j) % 40 + 1 if (i * 7 + j * 13) % 10 < 6 else None


def make_database(path, schema):
    today = time.strftime("%Y-%m-%d")
    db = sqlite3.connect(path)
    with open(schema, encoding="utf-8") as f:
        db.executescript(f.read())
    db.executemany(
        "insert into TMAGAZIN (_ID, FDESCR, FUD, FINT) values (?, ?, 0, ?)",
        [(i, f"Получатель {i}", str(i)) for i in range(1, RECIPIENTS + 1)])
    db.executemany(
        "insert into TNOMENKL (_ID, FDESCR, FUD, FINT) values (?, ?, 0, ?)",
        [(j, f"Изделие {j}", j) for j in range(1, PRODUCTS + 1)])
    db.executemany(
        "insert into TRASCEN (FTOVAR, FCENAR, FUD, FGMAG) values (?, ?, 0, 0)",
        [(j, round(10 + j * 0.0123, 4)) for j in range(1, PRODUCTS + 1)])
    db.executescript(
        "insert into TTRANSPORT (_ID, FDESCR, FUD) values (1, 'Газель', 0);"
        "insert into TMARSHRUT (_ID, FDESCR, FCLIENTS, FUD) values (1, 'Север', '1,2,3', 0);"
        "insert into TSCHTAT (_ID, FSTRING, FUD, FKTU) values (1, 'Иванов', 0, 1), "
        "(2, 'Петров', 0, 1.2), (3, 'Сидоров', 0, 0.8);")
    db.executemany("insert into TRABOTA (FRAB, FDATE, FSMENA, FKTU) values (?, ?, 1, 1)",
                   [(w, today) for w in (1, 2, 3)])
    for i in range(1, RECIPIENTS + 1):
        keys = []
        for j in range(1, PRODUCTS + 1):
            quantity = stored_cell(i, j)
            if quantity is None:
                continue
            price = round(10 + j * 0.0123, 4)
            cursor = db.execute(
                "insert into TZAKAZ (FMAGAZIN, FTRANSPORT, FTOVAR, FMAGAZIND, FTRANSPORTD, "
                "FTOVARD, FKOLVO, FDATE, FUD, FNAKL, FSMENA, FCENA, FSUM, fkolob, fmarshrut) "
                "values (?, 1, ?, ?, 'Газель', ?, ?, ?, 0, '0', 1, ?, ?, 0, 1)",
                (i, j, f"Получатель {i}", f"Изделие {j}", quantity, today, price,
                 round(price * quantity, 4)))
            keys.append(str(cursor.lastrowid))
        db.execute(
            "insert into Tdocument (fpozitions, fclient, fdate, fsmena, ftransport, fmarshrut) "
            "values (?, ?, ?, 1, 1, 1)", (",".join(keys), i, today))
    db.commit()
    db.close()


def update_floor(path):
    """Seconds of the bare UPDATEs of today's first-shift orders, each with the values it holds."""
    today = time.strftime("%Y-%m-%d")
    db = sqlite3.connect(path, isolation_level=None)
    rows = db.execute(
        "select FMAGAZIN, FTRANSPORT, FTOVAR, FMAGAZIND, FTRANSPORTD, FTOVARD, FKOLVO, FDATE, "
        "FUD, FNAKL, FSMENA, FCENA, FSUM, fkolob, _ID from TZAKAZ where FDATE=? and FSMENA=1",
        (today,)).fetchall()
    start = time.monotonic()
    db.execute("begin immediate")
    db.executemany(
        "update TZAKAZ set FMAGAZIN=?, FTRANSPORT=?, FTOVAR=?, FMAGAZIND=?, FTRANSPORTD=?, "
        "FTOVARD=?, FKOLVO=?, FDATE=?, FUD=?, FNAKL=?, FSMENA=?, FCENA=?, FSUM=?, fkolob=? "
        "where _ID=?", rows)
    db.execute("commit")
    seconds = time.monotonic() - start
    db.close()
    return seconds


def wait(what, find, timeout=300):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # the program is busy or the object went away meanwhile
            found = None
        if found is not None:
            return found
        time.sleep(STEP_SECONDS)
    raise TimeoutError(f"no {what} after {timeout} s")


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "korvel":
            return app
    return None


def search(root, match, depth):
    """The first object under root (breadth first, not into tables) that matches."""
    level = [root]
    for _ in range(depth):
        below = []
        for acc in level:
            for child in acc:
                if child is None:
                    continue
                if match(child):
                    return child
                if child.getRole() != pyatspi.ROLE_TABLE:
                    below.append(child)
        level = below
    return None


def button(name=None, description=None):
    def match(acc):
        return acc.getRole() == pyatspi.ROLE_PUSH_BUTTON and (
            (name is not None and acc.name.replace("&", "") == name) or
            (description is not None and acc.description == description))
    return match


def is_main(window):
    return window is not None and window.name.startswith("Зорвин7-Vesk-v")


def main_window(app):
    return next((window for window in app if is_main(window)), None)


def dialog_with(app, match):
    """An object that matches in a shown window of the program other than the main window."""
    for window in app:
        if window is not None and not is_main(window) and window.getState().contains(
                pyatspi.STATE_SHOWING):
            found = search(window, match, 6)
            if found is not None:
                return found
    return None


def press(acc):
    acc.queryAction().doAction(0)


def click(acc):
    """A click of the mouse on the object's middle, as the operator gives it.

    The accessibility action of a Qt button is an animated click, which comes 100 ms after the
    action is asked for; the timed answers go as real clicks instead.
    """
    x, y, width, height = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x11 = ctypes.CDLL("libX11.so.6")
    xtest = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    display = ctypes.c_void_p(x11.XOpenDisplay(None))
    if not display:
        raise RuntimeError("no X display for the click")
    xtest.XTestFakeMotionEvent(display, -1, x + width // 2, y + height // 2, 0)
    for pressed in (1, 0):
        xtest.XTestFakeButtonEvent(display, 1, pressed, 0)
    x11.XCloseDisplay(display)  # sends the events


def label(text):
    return lambda acc: acc.getRole() == pyatspi.ROLE_LABEL and acc.name == text


def answer_yes_then_time(app, message):
    """Answers the open question with "Да" and returns the seconds until the message shows."""
    yes = wait("question", lambda: dialog_with(app, button("Да")))
    start = time.monotonic()
    click(yes)
    wait(message, lambda: dialog_with(app, label(message)))
    seconds = time.monotonic() - start
    press(wait("OK", lambda: dialog_with(app, button("OK"))))
    return seconds


def run(folder):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    proc = subprocess.Popen([os.path.join(folder, "korvel")], env=env, cwd=folder)
    try:
        app = wait("program", program, 60)
        window = wait("main window", lambda: main_window(app), 60)
        press(wait("Вход", lambda: search(window, button("Вход"), 6)))
        field = wait("password box", lambda: dialog_with(
            app, lambda acc: acc.getRole() == pyatspi.ROLE_PASSWORD_TEXT))
        field.queryEditableText().setTextContents(PASSWORD)
        press(wait("OK", lambda: dialog_with(app, button("OK"))))
        load = wait("Загрузить", lambda: search(
            window, button("Загрузить", "Загрузить сетку для выбранной даты"), 6))
        write = search(window, button("Записать в БД"), 6)
        wait("login", lambda: True if load.getState().contains(pyatspi.STATE_ENABLED) else None)
        press(load)
        loaded = answer_yes_then_time(app, "Загружено")
        press(write)
        written = answer_yes_then_time(app, "Записано.")
        return loaded, written
    finally:
        proc.kill()
        proc.wait()


def main():
    binary, schema = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    with tempfile.TemporaryDirectory(prefix="korvel_visible_") as folder:
        pristine = os.path.join(folder, "pristine.db")
        make_database(pristine, schema)
        shutil.copy(binary, folder)
        with open(os.path.join(folder, "korvel_default_password"), "w") as f:
            f.write(PASSWORD + "\n")
        open(os.path.join(folder, "korvel_l.ini"), "w").close()
        for n in range(1, runs + 1):
            shutil.copy(pristine, os.path.join(folder, "korvel.db"))
            loaded, written = run(folder)
            work = os.path.join(folder, "korvel.db")
            shutil.copy(pristine, work)
            floor = update_floor(work)
            print(f"run {n}: load {loaded:.3f} s, write {written:.3f} s, "
                  f"floor {floor:.3f} s, ratio {written / floor:.2f}", flush=True)


if __name__ == "__main__":
    main()
