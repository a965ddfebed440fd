#!/usr/bin/python3
"""The whole job as a blind user does it, by keys alone, with Orca and a
window manager (openbox): start with no files, load both files through the
choosers, compare with F5, and read the result line by line. Each step checks
what Orca said, from its debug log. Runs inside
tests/support/desktop_session.sh --orca --openbox.

Usage: orca_whole_job_test.py PROGRAM ARTIFACT_DIR
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

# clients_test reads the program and the artifact folder from sys.argv.
import pyatspi  # noqa: E402
from clients_test import ARTIFACTS, run_checks, shot, text_of, wait_for  # noqa: E402
from gi.repository import Atspi  # noqa: E402
from orca_test import (OK_BUTTON, SPEECH, choose_by_keys, load_by_keys, move_caret,  # noqa: E402
                       notice_after, press, said_after, spoken, window_heard, words_after,
                       write_for_the_chooser)

LEFT = ["apple", "banana", "cherry pie", "바나나 우유", "kiwi", "lemon"]
RIGHT = ["banana", "kiwi"]
MISSING = ["apple", "cherry pie", "바나나 우유", "lemon"]


def focused_in_active_window(window, name):
    """Whether the object named `name` has the focus in the program's active
    window, by the program's own account over AT-SPI."""
    for top in window.app:
        if top is not None and top.getState().contains(pyatspi.STATE_ACTIVE):
            return pyatspi.findDescendant(top, lambda o: o.name == name and o.getState().contains(
                pyatspi.STATE_FOCUSED)) is not None
    return False


def check_the_whole_job_by_keys(name):
    start = SPEECH.mark()
    try:
        whole_job_by_keys(name)
    finally:
        # What Orca said, step by step, for whoever reads the run.
        with open(os.path.join(ARTIFACTS, name + "-speech.txt"), "w", encoding="utf-8") as said:
            for utterance in SPEECH.said(start):
                said.write(utterance.text + "\n")


def whole_job_by_keys(name):
    left = write_for_the_chooser("A.txt", "\n".join(LEFT).encode() + b"\n")
    right = write_for_the_chooser("B.txt", "\n".join(RIGHT).encode() + b"\n")
    with window_heard(name) as (window, mark):
        said_after(press("Tab"), spoken("왼쪽 목록에 파일 불러오기", Atspi.Role.PUSH_BUTTON))
        load_by_keys(window, left, "왼쪽 목록에 파일 불러오기", len(LEFT))
        wait_for("the left pane", lambda: text_of(window.left) == "\n".join(LEFT) + "\n")

        # After the chooser, Tab is followed again.
        mark = press("Tab")
        said_after(mark, spoken("오른쪽 목록", Atspi.Role.TEXT))
        SPEECH.wait_quiet()
        said_after(press("Tab"), spoken("오른쪽 목록에 파일 불러오기", Atspi.Role.PUSH_BUTTON))

        # A name of no file: the box is read, and the focus comes back after it.
        mark = choose_by_keys(window, os.path.join(os.path.dirname(right), "no such file.txt"))
        words_after(mark, "파일이 존재하지 않습니다")
        said_after(mark, OK_BUTTON)
        SPEECH.wait_quiet()
        mark = press("Return")
        # The window is active again, its button has the focus, and Orca
        # follows it there. Orca 43 names the window first; Orca 48 does not
        # when it still holds the window for the active one.
        said_after(mark, spoken("오른쪽 목록에 파일 불러오기", Atspi.Role.PUSH_BUTTON))
        wait_for("the window active with the focus on its button", lambda: focused_in_active_window(
            window, "오른쪽 목록에 파일 불러오기"))

        load_by_keys(window, right, "오른쪽 목록에 파일 불러오기", len(RIGHT))
        wait_for("the right pane", lambda: text_of(window.right) == "\n".join(RIGHT) + "\n")

        # Round to the left pane, and compare: the count is heard, the focus stays.
        said_after(press("Tab"), spoken("결과 목록", Atspi.Role.TEXT))
        SPEECH.wait_quiet()
        said_after(press("Tab"), spoken("왼쪽 목록", Atspi.Role.TEXT))
        SPEECH.wait_quiet()
        notice_after(press("F5"), "없는 줄 %d줄" % len(MISSING))
        assert text_of(window.result) == "\n".join(MISSING) + "\n", text_of(window.result)
        assert window.left.getState().contains(pyatspi.STATE_FOCUSED), "the focus moved"
        # Each comparison is heard, also when it finds what the last one found.
        SPEECH.wait_quiet()
        notice_after(press("F5"), "없는 줄 %d줄" % len(MISSING))

        # The result, line by line, each line whole.
        SPEECH.wait_quiet()
        mark = press("shift+Tab")
        said_after(mark, spoken("결과 목록", Atspi.Role.TEXT))
        said_after(mark, MISSING[0] + ".")
        for line in MISSING[1:]:
            said_after(move_caret("Down"), line)
        shot(name)


def main():
    checks = [check_the_whole_job_by_keys]

    def keep_what_orca_did(check):
        shot("failed-" + check.__name__)
        # All Orca took in and did, to tell why.
        shutil.copy(SPEECH.path, os.path.join(ARTIFACTS, "failed-orca-debug.log"))

    passed, failed = run_checks(checks, lambda check: check(check.__name__), keep_what_orca_did)
    print("orca whole job: %d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
