#!/usr/bin/python3
"""The real window with Orca, the screen reader of the Debian desktop,
attached: what Orca says, read from its debug log, after the keys and focus
changes its users make. Runs inside tests/support/desktop_session.sh --orca;
the window is found and driven as tests/e2e/clients_test.py does.

Usage: orca_test.py PROGRAM ARTIFACT_DIR
"""
import contextlib
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

# clients_test reads the program and the artifact folder from sys.argv.
import pyatspi  # noqa: E402
from gi.repository import Atspi  # noqa: E402
from clients_test import (ARTIFACTS, Window, pump, run, run_checks, set_text, shot, text_of,  # noqa: E402
                          wait_for, write)
from orca_speech import OrcaSpeech  # noqa: E402

SPEECH = OrcaSpeech()


def role_word(role):
    """Orca's word for a role, in the English that it speaks here: AT-SPI's
    name of the role, which at-spi2-core 2.56 changed for some roles (a push
    button is a "button" there)."""
    return Atspi.role_get_name(role)


def spoken(name, role):
    """How Orca names an object that gets the focus: its name, then its role."""
    return "%s %s." % (name, role_word(role))


# Qt's own words (the chooser's, the boxes' buttons) are in the language of
# the program's: Korean here, where Qt's Korean is installed.
QT_IN_KOREAN = os.path.exists("/usr/share/qt6/translations/qtbase_ko.qm")
CHOOSER_FIELD_NAME = "파일 이름(N):" if QT_IN_KOREAN else "File name:"
CHOOSER_NAME_FIELD = spoken(CHOOSER_FIELD_NAME, Atspi.Role.TEXT)
OK_BUTTON = spoken("확인" if QT_IN_KOREAN else "OK", Atspi.Role.PUSH_BUTTON)


def said_after(mark, wanted, seconds=10):
    return SPEECH.wait_for(wanted, mark, seconds, idle=pump)


def words_after(mark, *words, seconds=10):
    """Orca saying the words, in one utterance or in several in a row, with
    or without the full stop where it pauses (orca_speech.py)."""
    return SPEECH.wait_for_words(words, mark, seconds, idle=pump)


def notice_after(mark, text, seconds=10):
    """Orca telling the window's notice `text`, with its role."""
    return words_after(mark, role_word(Atspi.Role.NOTIFICATION), text, seconds=seconds)


def press(*keys):
    """Keys as the user presses them, to the window, with a mark before them."""
    mark = SPEECH.mark()
    run("xdotool", "key", *keys)
    return mark


def move_caret(key):
    """A caret key, once Orca has taken in all before it. Orca 48 keeps the
    caret's place as it takes in the focus coming to a pane, and passes over
    a caret move to the place it kept: on a busy machine a key pressed as
    soon as Orca has named the line would have moved the caret before Orca
    looks, and Orca would never read the line it moved to."""
    SPEECH.wait_quiet()
    return press(key)


def write_for_the_chooser(name, data):
    """A file to type into a chooser, in a folder that nothing else writes to.
    The chooser watches every folder that a typed name passes through, and
    tells screen readers of each change there, hidden or not; in a busy
    folder (the machine's /tmp, where other programs come and go) that is a
    stream of events that would keep Orca from ever going quiet. (Beside the
    artifacts, not among them: the program's own log is written there.)"""
    folder = ARTIFACTS + "-chosen"
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    with open(path, "wb") as file:
        file.write(data)
    return path


def ending(tail):
    """An utterance that ends with `tail`, whatever Orca says before it (the
    role it names, say)."""
    def matches(text):
        return text.endswith(tail)
    matches.__doc__ = "... " + tail
    return matches


def focused_text_field(app):
    return pyatspi.findDescendant(app, lambda o: o.getRoleName() == "text" and
                                  o.getState().contains(pyatspi.STATE_FOCUSED))


def event_in_the_log(kind, role, name, details):
    """A regular expression for the line with which Orca logs an event of the
    program's object: Orca 43 names the object "[text | NAME]" and the program
    "[application | Quillfen]", Orca 48 "[text: 'NAME']" and "Quillfen (Qt 6.8.2)"."""
    word, name = re.escape(role_word(role)), re.escape(name)
    program = r"(?:\[application \| Quillfen\]|Quillfen \([^)]*\))"
    return (r"%s for \[%s(?: \| %s|: '%s')\] in %s %s"
            % (re.escape(kind), word, name, name, program, re.escape(details)))


def wait_until_orca_got_the_last_key(since, path):
    """Until Orca has got the event of the typed name's last character, and so
    every event the chooser sent before it (SPEECH.wait_quiet() then waits for
    it to take them all in). On a busy machine Orca can be seconds behind the
    keys, and a long queue when the chooser closes makes it leave out the
    window's notification."""
    SPEECH.wait_logged(since, event_in_the_log(
        "object:text-changed:insert", Atspi.Role.TEXT, CHOOSER_FIELD_NAME,
        "(%d, 1, %s)" % (len(path) - 1, path[-1])))


def choose_by_keys(window, path):
    """Space on the focused load button opens its chooser, which Orca names;
    the path is typed into its name field and confirmed with Return. The mark
    before Return is given back."""
    mark = press("space")
    said_after(mark, ending(CHOOSER_NAME_FIELD))
    field = wait_for("the chooser's name field", lambda: focused_text_field(window.app))
    SPEECH.wait_quiet()
    typing = SPEECH.mark()
    run("xdotool", "type", "--delay", "20", path)
    wait_for("the typed name", lambda: text_of(field) == path)
    wait_until_orca_got_the_last_key(typing, path)
    SPEECH.wait_quiet()
    return press("Return")


def load_by_keys(window, path, button, lines):
    """Loads `path` with the focused button's chooser; Orca follows the focus
    back to the button and tells the load with its count."""
    mark = choose_by_keys(window, path)
    said_after(mark, "Quillfen.")
    said_after(mark, spoken(button, Atspi.Role.PUSH_BUTTON))
    notice_after(mark, "%s: %d줄을 불러왔습니다" % (os.path.basename(path), lines))


# --- the checks ---------------------------------------------------------------

LINES = ["apple", "banana", "cherry pie", "바나나 우유", "한글 문장, 끝 abc", "가설연역법:假說演繹法:"]


@contextlib.contextmanager
def window_heard(name, *files):
    """The window and the mark before it came up, once Orca has told that it
    came up with the focus in the left pane (Orca takes in what happens next
    in order, not as a whole); closed at the end of the block."""
    mark = SPEECH.mark()
    window = Window(name, *files)
    try:
        said_after(mark, "Quillfen.")
        said_after(mark, spoken("왼쪽 목록", Atspi.Role.TEXT))
        yield window, mark
    finally:
        window.close()


def line_at_caret(pane):
    reader = pane.queryText()
    return reader.getTextAtOffset(reader.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)[0] \
        .rstrip("\n")


def check_every_line_is_spoken_whole(name):
    # Orca reads a line run by run as the pane tells its attribute runs; a run
    # told empty once cost every line its last character ("banan").
    lines = LINES * 30
    path = write(name + ".txt", "\n".join(lines).encode() + b"\n")
    with window_heard(name, path) as (window, mark):
        said_after(mark, "apple.")
        for key, line in (("Down", "banana"), ("Down", "cherry pie"), ("Down", "바나나 우유"),
                          ("Down", "한글 문장, 끝 abc"), ("Down", "가설연역법:假說演繹法:"),
                          ("Up", "한글 문장, 끝 abc")):
            said_after(move_caret(key), line)
        mark = move_caret("Next")
        wait_for("the caret a page down", lambda: line_at_caret(window.left) != "한글 문장, 끝 abc")
        said_after(mark, line_at_caret(window.left))
        # The focus entering a pane reads the line at its caret.
        set_text(window.right, "banana\n바나나 우유")
        SPEECH.wait_quiet()
        mark = press("Tab", "Tab")
        said_after(mark, spoken("오른쪽 목록", Atspi.Role.TEXT))
        said_after(mark, line_at_caret(window.right) + ".")


def check_the_result_pane_is_spoken_whole(name):
    # A near miss has its own background in the result pane; it is read whole
    # as well.
    with window_heard(name) as (window, _):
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
        said_after(mark, spoken("결과 목록", Atspi.Role.TEXT))
        said_after(mark, "바나나 우유.")
        said_after(move_caret("Down"), "banana")
        said_after(move_caret("Down"), "한글 문장, 끝 abc")
        shot(name)


def check_the_chooser_gives_the_focus_back_without_a_window_manager(name):
    # Nothing here activates a window but the programs themselves: once the
    # chooser is gone, the window takes the keyboard back, and Orca follows.
    path = write_for_the_chooser(name + ".txt", "\n".join(LINES).encode() + b"\n")
    with window_heard(name) as (window, _):
        said_after(press("Tab"), spoken("왼쪽 목록에 파일 불러오기", Atspi.Role.PUSH_BUTTON))
        load_by_keys(window, path, "왼쪽 목록에 파일 불러오기", len(LINES))
        said_after(press("Tab"), spoken("오른쪽 목록", Atspi.Role.TEXT))


def check_a_comparison_is_heard_where_the_focus_is(name):
    with window_heard(name) as (window, _):
        set_text(window.left, "apple\nbanana\n\napple\n")
        set_text(window.right, "banana\n")
        SPEECH.wait_quiet()
        notice_after(press("F5"), "없는 줄 2줄")
        set_text(window.right, "banana\napple\n")
        SPEECH.wait_quiet()
        notice_after(press("ctrl+Return"), "없는 줄이 없습니다")
        assert window.left.getState().contains(pyatspi.STATE_FOCUSED), "the focus moved"


def main():
    checks = [
        check_every_line_is_spoken_whole,
        check_the_result_pane_is_spoken_whole,
        check_the_chooser_gives_the_focus_back_without_a_window_manager,
        check_a_comparison_is_heard_where_the_focus_is,
    ]
    passed, failed = run_checks(checks, lambda check: check(check.__name__))
    print("orca: %d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
