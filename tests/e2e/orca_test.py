#!/usr/bin/python3
"""The real window with Orca, the screen reader of the Debian desktop,
attached: what Orca says, read from its debug log, after the keys and focus
changes its users make. Runs inside tests/support/desktop_session.sh --orca;
the window is found and driven as tests/e2e/clients_test.py does.

Usage: orca_test.py PROGRAM ARTIFACT_DIR
"""
import os
import sys
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

# clients_test reads the program and the artifact folder from sys.argv.
import pyatspi  # noqa: E402
from clients_test import Window, pump, run, set_text, shot, text_of, wait_for, write  # noqa: E402
from orca_speech import OrcaSpeech  # noqa: E402

SPEECH = OrcaSpeech()


def said_after(mark, wanted, seconds=10):
    return SPEECH.wait_for(wanted, mark, seconds, idle=pump)


def press(*keys):
    """Keys as the user presses them, to the window, with a mark before them."""
    mark = SPEECH.mark()
    run("xdotool", "key", *keys)
    return mark


# --- the checks ---------------------------------------------------------------

LINES = ["apple", "banana", "cherry pie", "바나나 우유", "한글 문장, 끝 abc", "가설연역법:假說演繹法:"]


def window_heard(name, *files):
    """The window, once Orca has told that it came up with the focus in the
    left pane: Orca takes in what happens next in order, not as a whole."""
    mark = SPEECH.mark()
    window = Window(name, *files)
    try:
        said_after(mark, "Quillfen.")
        said_after(mark, "왼쪽 목록 text.")
    except Exception:
        window.close()
        raise
    return window, mark


def line_at_caret(pane):
    reader = pane.queryText()
    return reader.getTextAtOffset(reader.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)[0] \
        .rstrip("\n")


def check_every_line_is_spoken_whole(name):
    # Orca reads a line run by run as the pane tells its attribute runs; a run
    # told empty once cost every line its last character ("banan").
    lines = LINES * 30
    window, mark = window_heard(name, write(name + ".txt", "\n".join(lines).encode() + b"\n"))
    try:
        said_after(mark, "apple.")
        for key, line in (("Down", "banana"), ("Down", "cherry pie"), ("Down", "바나나 우유"),
                          ("Down", "한글 문장, 끝 abc"), ("Down", "가설연역법:假說演繹法:"),
                          ("Up", "한글 문장, 끝 abc")):
            said_after(press(key), line)
        mark = press("Next")
        wait_for("the caret a page down", lambda: line_at_caret(window.left) != "한글 문장, 끝 abc")
        said_after(mark, line_at_caret(window.left))
        # The focus entering a pane reads the line at its caret.
        set_text(window.right, "banana\n바나나 우유")
        SPEECH.wait_quiet()
        mark = press("Tab", "Tab")
        said_after(mark, "오른쪽 목록 text.")
        said_after(mark, line_at_caret(window.right) + ".")
    finally:
        window.close()


def check_the_result_pane_is_spoken_whole(name):
    # A near miss has its own background in the result pane; it is read whole
    # as well.
    window, _ = window_heard(name)
    try:
        set_text(window.right, "Banana\ncherry pie\n")
        set_text(window.left, "바나나 우유\nbanana\ncherry pie\n한글 문장, 끝 abc\n")
        press("F5")
        wait_for("the result", lambda: text_of(window.result) == "바나나 우유\nbanana\n한글 문장, 끝 abc\n")
        # The near miss, "banana" (offsets 7 to 13), has a background of its own.
        wait_for("the near miss marked",
                 lambda: "bg-color" in window.result.queryText().getAttributes(8)[0])
        attributes, start, end = window.result.queryText().getAttributes(8)
        assert (start, end) == (7, 13), "the near miss's run is [%d, %d)" % (start, end)
        SPEECH.wait_quiet()
        mark = press("shift+Tab")
        said_after(mark, "결과 목록 text.")
        said_after(mark, "바나나 우유.")
        said_after(press("Down"), "banana")
        said_after(press("Down"), "한글 문장, 끝 abc")
        shot(name)
    finally:
        window.close()


def main():
    checks = [
        check_every_line_is_spoken_whole,
        check_the_result_pane_is_spoken_whole,
    ]
    passed = failed = 0
    for check in checks:
        try:
            check(check.__name__)
            passed += 1
        except Exception:
            failed += 1
            print("FAIL:", check.__name__)
            traceback.print_exc()
            shot("failed-" + check.__name__)
    print("orca: %d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
