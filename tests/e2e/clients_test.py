#!/usr/bin/python3
"""The real window driven by the clients its users have, from outside: a
screen reader's interface (AT-SPI), Korean typed through ibus-hangul, the X
selections (xclip) and the mouse and keys (xdotool). Runs inside
tests/support/desktop_session.sh --ibus.

Usage: clients_test.py PROGRAM ARTIFACT_DIR
"""
import fcntl
import faulthandler
import os
import signal
import subprocess
import sys
import tempfile
import time
import traceback

import pyatspi
from gi.repository import GLib

# A hung check tells where it hangs when sent SIGUSR1.
faulthandler.register(signal.SIGUSR1)

PROGRAM = os.path.realpath(sys.argv[1])
ARTIFACTS = os.path.realpath(sys.argv[2])
os.makedirs(ARTIFACTS, exist_ok=True)
WORK = tempfile.mkdtemp()


def run(*command, stdin=None):
    return subprocess.run(command, input=stdin, capture_output=True, check=True).stdout


def pump(seconds=0.0):
    """Lets AT-SPI events in for a while."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= deadline:
            return
        time.sleep(0.02)


def wait_for(what, predicate, seconds=10):
    deadline = time.monotonic() + seconds
    while True:
        pump()
        try:
            value = predicate()
            if value:
                return value
        except Exception:  # the object may not be there yet
            if time.monotonic() >= deadline:
                raise
        if time.monotonic() >= deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.1)


def shot(name):
    subprocess.run(["import", "-window", "root", os.path.join(ARTIFACTS, name + ".png")],
                   check=False)


class Window:
    """The program with its window, started in a folder of its own."""

    def __init__(self, name, *files, language=None,
                 panes=("왼쪽 목록", "오른쪽 목록", "결과 목록")):
        self.folder = os.path.join(WORK, name)
        os.makedirs(self.folder)
        environment = dict(os.environ)
        if language:
            environment.update(LC_ALL="", LC_MESSAGES="", LANGUAGE="", LANG=language)
        self.process = subprocess.Popen([PROGRAM, *files], cwd=self.folder, env=environment,
                                        stdout=subprocess.DEVNULL,
                                        stderr=open(os.path.join(ARTIFACTS, name + ".log"), "w"))
        self.app = wait_for("the program on the accessibility bus", self._find_app, 20)
        self.left = self._pane(panes[0])
        self.right = self._pane(panes[1])
        self.result = self._pane(panes[2])
        self.window_id = wait_for("the window", lambda: run(
            "xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)).split()[0]).decode()
        # No window manager here: the window is given the keyboard directly.
        run("xdotool", "windowfocus", "--sync", self.window_id)

    def _find_app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Quillfen" and app.get_process_id() == self.process.pid:
                return app
        return None

    def _pane(self, name):
        def find():
            found = pyatspi.findDescendant(
                self.app, lambda o: o.name == name and o.getRoleName() == "text")
            return found
        return wait_for("the pane " + name, find)

    def alive(self):
        return self.process.poll() is None

    def close(self):
        if self.alive():
            self.process.terminate()
            self.process.wait(10)

    def log(self):
        logs = os.path.join(self.folder, "FILE")
        if not os.path.isdir(logs):
            return b""
        return b"".join(open(os.path.join(logs, f), "rb").read() for f in sorted(os.listdir(logs)))


def text_of(pane):
    return pane.queryText().getText(0, -1)


def set_text(pane, text):
    pane.queryEditableText().setTextContents(text)
    wait_for("the pane to hold " + repr(text[:20]), lambda: text_of(pane) == text)


def character_centre(pane, offset):
    extents = pane.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    return extents[0] + extents[2] // 2, extents[1] + extents[3] // 2


def character_right_part(pane, offset):
    extents = pane.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    return extents[0] + extents[2] * 3 // 4, extents[1] + extents[3] // 2


def click(x, y, button=1, repeat=1):
    run("xdotool", "mousemove", "--sync", str(x), str(y))
    time.sleep(0.2)
    run("xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button))
    pump(0.3)


def focus(pane, caret):
    pane.queryComponent().grabFocus()
    wait_for("the focus", lambda: pane.getState().contains(pyatspi.STATE_FOCUSED))
    pane.queryText().setCaretOffset(caret)
    pump(0.2)


def type_with_ibus(keys):
    """Keys as a 2-set keyboard types them, through ibus-hangul."""
    run("xdotool", "type", "--delay", "150", keys)
    pump(0.5)


def primary_selection():
    return run("xclip", "-o", "-selection", "primary").decode()


class EventEar:
    """Listens to the events a screen reader hears from the program."""

    def __init__(self, app):
        self.app = app
        self.heard = []
        pyatspi.Registry.registerEventListener(self._hear, "object:text-changed",
                                               "object:text-selection-changed")

    def _hear(self, event):
        try:
            if event.host_application == self.app or event.source.getApplication() == self.app:
                self.heard.append((event.type, event.source.name, event.detail1,
                                   event.any_data if isinstance(event.any_data, str) else ""))
        except Exception:
            pass

    def clear(self):
        pump(0.3)
        self.heard = []

    def of(self, kind, pane_name):
        return [h for h in self.heard if h[0].startswith(kind) and h[1] == pane_name]

    def stop(self):
        pyatspi.Registry.deregisterEventListener(self._hear, "object:text-changed",
                                                 "object:text-selection-changed")


def write(name, data):
    path = os.path.join(WORK, name)
    with open(path, "wb") as file:
        file.write(data)
    return path


# --- the checks, one for each thing a client does -----------------------------

def check_screen_reader_ranges(window):
    # deleteText(30, -1), the interface's "to the end", on a large pane once
    # ended the program; a range that runs backwards inserted characters.
    left = window.left
    wait_for("the large file in the left pane",
             lambda: left.queryText().characterCount > 1_000_000, 30)
    left.queryEditableText().deleteText(30, -1)
    wait_for("the pane cut after 30 characters", lambda: left.queryText().characterCount == 30)
    assert window.alive(), "the program ended"
    set_text(left, "0123456789\nabc\n")
    left.queryEditableText().deleteText(8, 3)
    wait_for("a backwards range deleted", lambda: text_of(left) == "01289\nabc\n")
    left.queryEditableText().insertText(-1, "끝", len("끝"))
    wait_for("text inserted at -1", lambda: text_of(left) == "01289\nabc\n끝")
    assert window.alive()


def check_screen_reader_words(window):
    # As a text box tells them: at a space, the word before it; punctuation
    # is a word of its own.
    left = window.left
    set_text(left, "한글 문장, 그리고")
    reader = left.queryText()
    for boundary in (pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_WORD_END):
        word = reader.getTextAtOffset(2, boundary)
        assert tuple(word) == ("한글", 0, 2), "the word at the space is " + repr(word)
        word = reader.getTextAtOffset(5, boundary)
        assert tuple(word) == (",", 5, 6), "the word at the comma is " + repr(word)


def check_screen_reader_hears_changes(window):
    ear = EventEar(window.app)
    try:
        set_text(window.right, "b\n")
        set_text(window.left, "a\nb\nc\n")
        ear.clear()
        # The comparison's result appears in the result pane.
        click(*character_centre(window.left, 0))
        wait_for("the result", lambda: text_of(window.result) == "a\nc\n")
        wait_for("the result told", lambda: ear.of("object:text-changed:insert", "결과 목록"))
        inserted = ear.of("object:text-changed:insert", "결과 목록")[-1]
        assert inserted[3].startswith("a\nc"), "the result was told as " + repr(inserted)
        # Undo and a selection, from the keyboard.
        focus(window.left, 6)
        ear.clear()
        run("xdotool", "type", "--delay", "100", "x")
        run("xdotool", "key", "ctrl+z")
        wait_for("the undo told",
                 lambda: ear.of("object:text-changed:delete", "왼쪽 목록")
                 and text_of(window.left) == "a\nb\nc\n")
        run("xdotool", "key", "shift+Left", "shift+Left")
        wait_for("the selection told",
                 lambda: ear.of("object:text-selection-changed", "왼쪽 목록"))
    finally:
        ear.stop()


def check_hangul_lands_once_on_a_click(window):
    # In "a|bc", 한 typed with the 2-set keys g k s, then a click in the same
    # pane: the syllable stays, once, and the comparison the click starts
    # sees it.
    set_text(window.right, "")
    set_text(window.left, "abc")
    focus(window.left, 1)
    type_with_ibus("gks")
    shot("ibus-composing")
    assert text_of(window.left) == "abc", "the syllable is still being composed"
    click(*character_right_part(window.left, 3))
    pump(1.0)
    assert text_of(window.left) == "a한bc", "the left pane holds " + repr(text_of(window.left))
    wait_for("the comparison with the syllable", lambda: window.log().endswith("a한bc\r\n".encode()))


def check_hangul_lands_once_on_a_focus_change(window):
    set_text(window.right, "xy")
    focus(window.right, 2)
    type_with_ibus("rla")
    click(*character_centre(window.left, 0))
    pump(1.0)
    assert text_of(window.right) == "xy김", "the right pane holds " + repr(text_of(window.right))
    assert "김" not in text_of(window.left), "the syllable went to the left pane too"


def check_drag_sets_the_primary_selection(window):
    set_text(window.left, "alpha beta\n")
    start = character_centre(window.left, 0)
    end = character_centre(window.left, 5)
    run("xdotool", "mousemove", "--sync", str(start[0] - 3), str(start[1]))
    run("xdotool", "mousedown", "1")
    run("xdotool", "mousemove", "--sync", str(end[0] - 3), str(end[1]))
    run("xdotool", "mouseup", "1")
    pump(0.3)
    assert primary_selection() == "alpha", "primary holds " + repr(primary_selection())
    # Typed over (a digit, which the Hangul engine lets through), the
    # selection goes, but what was offered stays what it was.
    run("xdotool", "type", "--delay", "100", "1")
    wait_for("typing over the selection", lambda: text_of(window.left) == "1 beta\n")
    assert primary_selection() == "alpha", "primary changed with the text"


def check_a_huge_selection_is_offered_whole(window):
    lines = b"".join(b"%07d\n" % n for n in range(300_000))
    set_text(window.right, lines.decode())
    focus(window.right, 0)
    run("xdotool", "key", "ctrl+a")
    for _ in range(20):
        run("xdotool", "key", "shift+Up")
    pump(0.3)
    offered = primary_selection()
    assert len(offered) == len(lines) - 20 * 8, "offered %d characters" % len(offered)


def check_undoing_a_large_paste_shows_the_text(window):
    set_text(window.right, "a\nb\n")
    focus(window.right, 4)
    big = "".join("%d\n" % n for n in range(200_000))
    # xclip stays behind to serve the clipboard: its output is not waited for.
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=big.encode(),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    run("xdotool", "key", "ctrl+v")
    wait_for("the paste", lambda: window.right.queryText().characterCount > 1_000_000, 20)
    run("xdotool", "key", "ctrl+z")
    wait_for("the undo", lambda: text_of(window.right) == "a\nb\n", 20)
    extents = window.right.queryText().getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
    shot("after-undoing-a-paste")
    assert extents[2] > 0 and extents[3] > 0, "the first character is not shown: %r" % (extents,)


def check_double_click_selects_the_word(window):
    set_text(window.left, "한글 문장, 그리고\n")
    click(*character_right_part(window.left, 1), repeat=2)
    selection = window.left.queryText().getSelection(0)
    chosen = text_of(window.left)[selection[0]:selection[1]]
    assert chosen == "한글", "a double click on 글 selected " + repr(chosen)


def check_screen_reader_edits_wait_out_the_work(big, half):
    # A screen reader's edits sent while a comparison of a million lines ran
    # once freed lines that the comparison still read. Now the panes take no
    # edit while the window works, and the work reads them as they stood.
    window = Window("during-work", big, half)
    ear = EventEar(window.app)
    try:
        left, right, result = window.left, window.right, window.result
        wait_for("both files loaded",
                 lambda: left.queryText().characterCount > 1_000_000
                 and right.queryText().characterCount > 500_000, 30)
        counts = [pane.queryText().characterCount for pane in (left, right)]
        # Another program holds the daily log: the window stays at work, the
        # result shown, until it lets go.
        os.makedirs(os.path.join(window.folder, "FILE"))
        log = open(os.path.join(window.folder, "FILE", time.strftime("%Y%m%d.txt")), "ab")
        fcntl.flock(log, fcntl.LOCK_EX)
        ear.clear()
        click(*character_centre(left, 0))
        wait_for("the result", lambda: ear.of("object:text-changed:insert", "결과 목록"), 30)
        for pane in (left, right, result):
            pane.queryEditableText().deleteText(0, 10)
            pane.queryEditableText().insertText(0, "읽기", len("읽기"))
        pump(0.3)
        assert [pane.queryText().characterCount for pane in (left, right)] == counts, \
            "an edit reached a pane the work reads"
        assert text_of(result).startswith("line 1\nline 3\n"), "the result is not the odd lines"
        fcntl.flock(log, fcntl.LOCK_UN)
        log.close()
        wait_for("the log", lambda: window.log().count(b"\r\n") == 500_000, 30)
        # Once the work is over, the screen reader's edits land again.
        wait_for("an edit after the work", lambda: (
            left.queryEditableText().insertText(0, "x", 1) and text_of(left).startswith("x")))
    finally:
        ear.stop()
        window.close()


def check_the_window_speaks_the_desktops_language():
    # Under an English desktop the window's words are English, as a screen
    # reader reads them; a Korean one keeps the Korean source words.
    for language, panes in (("en_US.UTF-8", ("Left list", "Right list", "Result list")),
                            ("ko_KR.UTF-8", ("왼쪽 목록", "오른쪽 목록", "결과 목록"))):
        window = Window("language-" + language, language=language, panes=panes)
        try:
            description = window.left.description
            assert description.startswith("The left list." if language.startswith("en")
                                          else "왼쪽 목록입니다."), description
        finally:
            window.close()


def run_checks(checks, run_one, after_failure=lambda check: shot("failed-" + check.__name__)):
    """Runs each check through run_one(check), reporting each failure with its
    traceback and then after_failure(check). Returns (passed, failed)."""
    passed = failed = 0
    for check in checks:
        try:
            run_one(check)
            passed += 1
        except Exception:
            failed += 1
            print("FAIL:", check.__name__)
            traceback.print_exc()
            after_failure(check)
    return passed, failed


def main():
    big = write("big.txt", b"".join(b"line %d\n" % n for n in range(1_000_000)))
    half = write("half.txt", b"".join(b"line %d\n" % n for n in range(0, 1_000_000, 2)))
    window = Window("main", big)
    checks = [
        check_screen_reader_ranges,
        check_screen_reader_words,
        check_screen_reader_hears_changes,
        check_hangul_lands_once_on_a_click,
        check_hangul_lands_once_on_a_focus_change,
        check_drag_sets_the_primary_selection,
        check_a_huge_selection_is_offered_whole,
        check_undoing_a_large_paste_shows_the_text,
        check_double_click_selects_the_word,
    ]
    state = {"window": window, "restarts": 0}

    def restart_if_ended(check):
        shot("failed-" + check.__name__)
        if not state["window"].alive():
            print("the program ended; starting it again")
            state["restarts"] += 1
            state["window"] = Window("again-%d" % state["restarts"])

    try:
        passed, failed = run_checks(checks, lambda check: check(state["window"]), restart_if_ended)
    finally:
        state["window"].close()
    more = run_checks([check_the_window_speaks_the_desktops_language], lambda check: check(),
                      lambda check: None)
    last = run_checks([check_screen_reader_edits_wait_out_the_work],
                      lambda check: check(big, half))
    passed += more[0] + last[0]
    failed += more[1] + last[1]
    print("clients: %d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
