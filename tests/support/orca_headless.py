#!/usr/bin/python3
"""Starts Orca as /usr/bin/orca does, with its debug log written line by line
so that what it speaks can be read as it speaks it.

/usr/bin/orca refuses to start while any process of the same user is named
"orca", anywhere on the machine; a private desktop session has a screen
reader of its own, so that check is left out here, and this Orca keeps the
interpreter's name so that it stops no other one.
Usage: orca_headless.py --debug-file=FILE [ORCA OPTIONS...]
"""
import builtins
import functools
import sys

ORCA = "/usr/bin/orca"

with open(ORCA, encoding="utf-8") as source:
    code = compile(source.read(), ORCA, "exec")
launcher = {"__name__": "orca_headless", "__file__": ORCA}
exec(code, launcher)  # defines the launcher's functions; its main() is called below
launcher["otherOrcas"] = lambda: []
launcher["setProcessName"] = lambda name: False
# The launcher opens the debug file with this name.
launcher["open"] = functools.partial(builtins.open, buffering=1, encoding="utf-8")
sys.exit(launcher["main"]())
