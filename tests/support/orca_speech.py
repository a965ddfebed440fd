#!/usr/bin/python3
"""What Orca said, read from its debug log (QUILLFEN_ORCA_LOG, which
tests/support/desktop_session.sh --orca sets): every "SPEECH OUTPUT" line is
one utterance, stamped with the time of day Orca spoke it.

From Python:
    speech = OrcaSpeech()
    mark = speech.mark()
    ...press a key...
    said = speech.wait_for("banana", mark)       # or a predicate on the text
    said.text, said.seconds                      # seconds since local midnight
    speech.wait_for_words(["notification", "2 lines"], mark)
                                                 # in one utterance or in a row
    speech.wait_quiet()                          # until Orca has taken in every event

From a shell:
    mark=$(orca_speech.py mark)
    orca_speech.py wait "$mark" "banana" [SECONDS]   # 0 once said, 1 if not
    orca_speech.py said "$mark"                       # every utterance since
"""
import collections
import os
import re
import sys
import time

Utterance = collections.namedtuple("Utterance", "seconds text")

# "19:22:28.571341 - SPEECH OUTPUT: 'Screen reader on.'{'established': False}";
# the voice, when it is not the default one, and the speech settings follow
# the closing quote.
_SPEECH = re.compile(r"(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'"
                     r"(?: voice=\w+)? ?(?:\{.*\})?$", re.DOTALL)
_TIMESTAMPED = re.compile(rb"\d\d:\d\d:\d\d\.\d+ - ")
# "... - EVENT MANAGER: 12 events pruned. New size: 40"
_PRUNED = re.compile(rb"EVENT MANAGER: \d+ events pruned\. New size: (\d+)")
# Orca's words for an event it did not take in because too many were queued.
_LEFT_OUT_IN_A_FLOOD = (b"Not processing this event due to flood",
                        b"Ignoring event type due to deluge")
# Orca indents the further lines of one entry by the width of its time stamp.
_CONTINUATION = b" " * 18


def seconds_of_day(when=None):
    """The local time of day, in seconds, as Orca's log stamps it."""
    when = time.time() if when is None else when
    moment = time.localtime(when)
    return moment.tm_hour * 3600 + moment.tm_min * 60 + moment.tm_sec + when % 1


class OrcaSpeech:
    def __init__(self, path=None):
        self.path = path or os.environ["QUILLFEN_ORCA_LOG"]
        self._queue_read_to = 0
        self._queue_size = 0
        self._coming_in = False

    def mark(self):
        """A place in the log: what Orca says after it is read from there."""
        return os.path.getsize(self.path)

    def said(self, since=0):
        """Every utterance written since the mark, in order."""
        with open(self.path, "rb") as log:
            log.seek(since)
            data = log.read()
        # Only whole lines: Orca may be writing the next one.
        data = data[:data.rfind(b"\n") + 1]
        entries = []
        for line in data.split(b"\n"):
            if _TIMESTAMPED.match(line):
                entries.append(line)
            elif line.startswith(_CONTINUATION) and entries:
                entries[-1] += b"\n" + line[len(_CONTINUATION):]
        utterances = []
        for entry in entries:
            found = _SPEECH.match(entry.decode("utf-8", "replace"))
            if found:
                hours, minutes, seconds, text = found.groups()
                utterances.append(Utterance(
                    int(hours) * 3600 + int(minutes) * 60 + float(seconds), text))
        return utterances

    def wait_for(self, wanted, since, seconds=10, idle=None):
        """The first utterance after the mark that is `wanted` (a text, or a
        predicate on the text); fails, telling what was said, once `seconds`
        pass. `idle` is called between looks (to let events in, say)."""
        matches = wanted if callable(wanted) else (lambda text: text == wanted)
        deadline = time.monotonic() + seconds
        while True:
            for utterance in self.said(since):
                if matches(utterance.text):
                    return utterance
            if time.monotonic() >= deadline:
                raise AssertionError("Orca did not say %r; it said %r%s" % (
                    wanted if not callable(wanted) else wanted.__doc__ or "what was awaited",
                    [u.text for u in self.said(since)], self._flood_note(since)))
            if idle:
                idle()
            time.sleep(0.01)

    def wait_for_words(self, words, since, seconds=10, idle=None):
        """The last utterance of the first run of utterances in a row after
        the mark that says `words` (phrases), each once, in their order. Orca
        says the same words as one utterance or as several: Orca 43 tells a
        notification as "notification 2 lines.", Orca 48 as "notification",
        then "2 lines". So the utterances of a run are joined with a space,
        each without the full stop that Orca puts where it pauses; `words`
        has none of those stops."""
        wanted = " ".join(words)

        def run_ending_at(utterances):
            for first in range(len(utterances)):
                joined = ""
                for utterance in utterances[first:]:
                    text = utterance.text[:-1] if utterance.text.endswith(".") else utterance.text
                    joined = joined + " " + text if joined else text
                    if joined == wanted:
                        return utterance
                    if not wanted.startswith(joined + " "):
                        break
            return None

        deadline = time.monotonic() + seconds
        while True:
            found = run_ending_at(self.said(since))
            if found:
                return found
            if time.monotonic() >= deadline:
                raise AssertionError(
                    "Orca did not say %r, in one utterance or in a row; it said %r%s" % (
                        words, [u.text for u in self.said(since)], self._flood_note(since)))
            if idle:
                idle()
            time.sleep(0.01)

    def wait_logged(self, since, pattern, seconds=20):
        """Until Orca's log has a line after the mark that `pattern` (a
        regular expression) finds; Orca logs an event as it gets it, before
        it queues it."""
        wanted = re.compile(pattern.encode())
        deadline = time.monotonic() + seconds
        while True:
            with open(self.path, "rb") as log:
                log.seek(since)
                if wanted.search(log.read()):
                    return
            if time.monotonic() >= deadline:
                raise AssertionError("Orca's log has no line like %r after the mark" % pattern)
            time.sleep(0.02)

    def _flood_note(self, since):
        """What Orca says in its log when its queue of events grew so long
        that it left some of them out (those of objects other than the focused
        one, notifications among them), or nothing when it did not."""
        with open(self.path, "rb") as log:
            log.seek(since)
            data = log.read()
        left_out = sum(data.count(words) for words in _LEFT_OUT_IN_A_FLOOD)
        pruned = data.count(b"Pruning event queue due to flood")
        if not left_out and not pruned:
            return ""
        return "; in a flood of events Orca left out %d and pruned its queue %d times" % (
            left_out, pruned)

    def queued(self):
        """How many events Orca has queued and not yet taken in, by its log:
        one more for each queued, one fewer for each taken out, and the size
        it tells after it pruned the queue in a flood."""
        with open(self.path, "rb") as log:
            log.seek(self._queue_read_to)
            data = log.read()
        data = data[:data.rfind(b"\n") + 1]
        self._queue_read_to += len(data)
        for line in data.split(b"\n"):
            stamp = _TIMESTAMPED.match(line)
            if not stamp:
                continue
            entry = line[stamp.end():]
            if entry.startswith(b"EVENT MANAGER: Queueing "):
                self._queue_size += 1
                self._coming_in = True
            elif entry.startswith(b"EVENT MANAGER: Dequeued "):
                self._queue_size -= 1
                self._coming_in = False
            else:
                pruned = _PRUNED.match(entry)
                if pruned:
                    # Pruned as an event comes in, the size told leaves out
                    # that event, which joins the queue right after; pruned as
                    # one is taken in, it is exact.
                    self._queue_size = int(pruned.group(1)) + self._coming_in
        return self._queue_size

    def wait_quiet(self, quiet=0.3, seconds=10):
        """Until Orca has taken in every event it queued and has then written
        nothing to its log for `quiet` seconds. Orca looks at an event's source
        when it takes the event in, not when it was sent, so a focus change
        right after an event in another pane can reach it as one."""
        deadline = time.monotonic() + seconds
        size, since = self.mark(), time.monotonic()
        while time.monotonic() - since < quiet or self.queued() > 0:
            if time.monotonic() >= deadline:
                raise AssertionError("Orca did not go quiet within %g s (%d events queued)" % (
                    seconds, self.queued()))
            time.sleep(0.02)
            if self.mark() != size:
                size, since = self.mark(), time.monotonic()


def main(arguments):
    speech = OrcaSpeech()
    if arguments[:1] == ["mark"]:
        print(speech.mark())
    elif arguments[:1] == ["said"] and len(arguments) == 2:
        for utterance in speech.said(int(arguments[1])):
            print(utterance.text)
    elif arguments[:1] == ["wait"] and len(arguments) in (3, 4):
        try:
            speech.wait_for(arguments[2], int(arguments[1]),
                            float(arguments[3]) if len(arguments) == 4 else 10)
        except AssertionError as failure:
            print(failure, file=sys.stderr)
            return 1
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
