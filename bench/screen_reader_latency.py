#!/usr/bin/python3
"""Key to speech with Orca: how long after Down (or Up) Orca starts to say the
line the caret moved to, in the window's left pane and in QPlainTextEdit
(bench/text_box_reference) holding the same text. The time is from just
before the key is sent to the time stamp of Orca's "SPEECH OUTPUT" line.
Both programs are open at once and take turns, each key in one of them right
after the same key in the other. Runs inside tests/support/desktop_session.sh
--orca.

Usage: screen_reader_latency.py WINDOW_PROGRAM TEXT_BOX_PROGRAM [RUNS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import pyatspi  # noqa: E402
from orca_speech import OrcaSpeech, seconds_of_day  # noqa: E402

WINDOW, TEXT_BOX = (os.path.realpath(p) for p in sys.argv[1:3])
RUNS = int(sys.argv[3]) if len(sys.argv) > 3 else 10
SPEECH = OrcaSpeech()
WORK = tempfile.mkdtemp()


def wait_for(what, predicate, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            value = predicate()
            if value:
                return value
        except Exception:  # not on the bus yet
            pass
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


class Program:
    """A program holding a file, its text object named NAME found on the bus."""

    def __init__(self, command, name):
        self.process = subprocess.Popen(command, cwd=WORK, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        app = wait_for("the program on the bus", self._app)
        self.text = wait_for("its text", lambda: pyatspi.findDescendant(
            app, lambda o: o.name == name and o.getRoleName() == "text"))
        self.window = wait_for("its window", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
            capture_output=True, check=True).stdout.split()[0].decode())

    def _app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def focus(self):
        """The program's window given the keyboard, once Orca has told it."""
        mark = SPEECH.mark()
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=True)
        SPEECH.wait_for(lambda text: True, mark, 120)
        SPEECH.wait_quiet(0.5, 120)

    def place_caret(self, offset):
        self.text.queryText().setCaretOffset(offset)
        SPEECH.wait_quiet(0.5, 120)

    def key_to_speech(self, key):
        """The seconds from the key to Orca's first word after it, and what it said."""
        mark = SPEECH.mark()
        sent = seconds_of_day()
        subprocess.run(["xdotool", "key", key], check=True)
        said = SPEECH.wait_for(lambda text: True, mark, 30)
        SPEECH.wait_quiet(0.3, 60)
        return said.seconds - sent, said.text

    def close(self):
        self.process.terminate()
        self.process.wait(30)


def measure(label, path, caret, expected):
    """Down from the caret's line, in turn in the pane and in the text box,
    both open at once, so that both meet the machine as it is at the time."""
    programs = {"pane": Program([WINDOW, path], "왼쪽 목록"),
                "QPlainTextEdit": Program([TEXT_BOX, path], "text box")}
    try:
        times = {kind: [] for kind in programs}
        whole = {kind: True for kind in programs}
        for kind, program in programs.items():
            program.focus()
            program.place_caret(caret)
        for _ in range(RUNS):
            for kind, program in programs.items():
                program.focus()
                seconds, text = program.key_to_speech("Down")
                times[kind].append(seconds)
                whole[kind] = whole[kind] and text == expected
                program.key_to_speech("Up")
        for kind in programs:
            print("%-26s %-15s median %5.1f ms (%.1f-%.1f), the line said whole: %s" % (
                label, kind, statistics.median(times[kind]) * 1000, min(times[kind]) * 1000,
                max(times[kind]) * 1000, "yes" if whole[kind] else "no"), flush=True)
        ratios = [p / q for p, q in zip(times["pane"], times["QPlainTextEdit"])]
        print("%-26s pane / QPlainTextEdit, median of %d pairs: %.2f" % (
            label, RUNS, statistics.median(ratios)), flush=True)
    finally:
        for program in programs.values():
            program.close()


def main():
    words = "바나나 우유 한 잔과 apple pie, "
    long_line = (words * (4000 // len(words) + 1))[:4000].rstrip()
    path = os.path.join(WORK, "long.txt")
    with open(path, "w", encoding="utf-8") as file:
        file.write("짧은 줄\n" + long_line + "\n짧은 줄\n")
    measure("a 4,000-character line", path, 0, long_line)

    path = os.path.join(WORK, "million.txt")
    with open(path, "w", encoding="utf-8") as file:
        file.writelines("%07d 줄 가나다 abc\n" % n for n in range(1_000_000))
    line = len("0000000 줄 가나다 abc\n")
    measure("1M lines, at line 500,000", path, 500_000 * line, "0500001 줄 가나다 abc")
    return 0


if __name__ == "__main__":
    sys.exit(main())
