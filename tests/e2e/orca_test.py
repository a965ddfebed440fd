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
from clients_test import Window, pump, run, shot  # noqa: E402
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

def check_the_window_is_announced(name):
    # The window's title and the pane that has the focus, as the window comes up.
    mark = SPEECH.mark()
    window = Window(name)
    try:
        said_after(mark, "Quillfen.")
        said_after(mark, "왼쪽 목록 text.")
    finally:
        window.close()


def main():
    checks = [
        check_the_window_is_announced,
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
