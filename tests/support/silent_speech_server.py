#!/usr/bin/python3
"""A speech server for Orca in a test session: it speaks SSIP, the protocol of
speech-dispatcher, on speech-dispatcher's socket, takes every message Orca
sends and says nothing. Each message is spoken at once: it begins, passes its
index marks and ends, and the client hears so if it asked to.

What Orca says is read from its own debug log (orca_speech.py), which it
writes before it hands a message to its speech server; the server only has
to answer as speech-dispatcher answers. speech-dispatcher itself crashes now
and then under Orca's stream of messages and cancels (a segmentation fault in
0.11, a double free in 0.12), and Orca then waits for its answer forever.

Usage: silent_speech_server.py SOCKET_PATH
"""
import collections
import itertools
import os
import re
import selectors
import socket
import sys
import time

NEWLINE = b"\r\n"
# A message's events come this long after the answer that queued it, as the
# client can only wait for them once it has the message's number.
EVENT_DELAY = 0.005
_MARK = re.compile(r'<mark\s+name="([^"]*)"\s*/>')

# The answers to SET, by what is set; the values are kept for GET.
_SET_ANSWERS = {
    "CLIENT_NAME": "208 OK CLIENT NAME SET", "PRIORITY": "202 OK PRIORITY SET",
    "NOTIFICATION": "220 OK NOTIFICATION SET", "LANGUAGE": "201 OK LANGUAGE SET",
    "RATE": "203 OK RATE SET", "PITCH": "204 OK PITCH SET",
    "PITCH_RANGE": "263 OK PITCH RANGE SET", "VOLUME": "218 OK VOLUME SET",
    "PUNCTUATION": "205 OK PUNCTUATION SET", "CAP_LET_RECOGN": "206 OK CAP LET RECOGNITION SET",
    "SPELLING": "207 OK SPELLING SET", "VOICE_TYPE": "209 OK VOICE SET",
    "SYNTHESIS_VOICE": "209 OK VOICE SET", "OUTPUT_MODULE": "216 OK OUTPUT MODULE SET",
    "PAUSE_CONTEXT": "217 OK PAUSE CONTEXT SET", "SSML_MODE": "219 OK SSML MODE SET",
    "DEBUG": "262 OK DEBUGGING SET", "DEBUG_DESTINATION": "262 OK DEBUGGING SET",
}
_ANSWERS = {"CANCEL": "213 OK CANCELED", "STOP": "210 OK STOPPED", "PAUSE": "211 OK PAUSED",
            "RESUME": "212 OK RESUMED"}
NOT_IMPLEMENTED = "299 OK BUT NOT IMPLEMENTED -- DOES NOTHING"
MODULE = "silent"
VOICES = [("en", "en", "none")]


class Client:
    _ids = itertools.count(1)

    def __init__(self, connection):
        self.connection = connection
        self.id = next(Client._ids)
        self.received = b""
        self.data = None  # the lines of a message while it comes in
        self.notified = set()
        self.closed = False
        self.settings = {"RATE": "0", "PITCH": "0", "VOLUME": "100", "LANGUAGE": "en",
                         "OUTPUT_MODULE": MODULE, "PUNCTUATION": "some"}


class Server:
    def __init__(self, path):
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(path)
        self.listener.listen()
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.listener, selectors.EVENT_READ)
        self.messages = itertools.count(1)
        self.events = collections.deque()  # (when, client, lines), in time order

    def serve(self):
        while True:
            timeout = max(0, self.events[0][0] - time.monotonic()) if self.events else None
            for key, _ in self.selector.select(timeout):
                if key.fileobj is self.listener:
                    connection, _ = self.listener.accept()
                    self.selector.register(connection, selectors.EVENT_READ, Client(connection))
                else:
                    self._read(key.data)
            while self.events and self.events[0][0] <= time.monotonic():
                _, client, lines = self.events.popleft()
                if not client.closed:
                    try:
                        self._send(client, *lines)
                    except OSError:
                        self._close(client)

    def _read(self, client):
        """Takes what the client sent; a client that left, or said goodbye,
        is let go."""
        try:
            chunk = client.connection.recv(65536)
            client.received += chunk
            while chunk and NEWLINE in client.received:
                line, client.received = client.received.split(NEWLINE, 1)
                if not self._take(client, line.decode("utf-8", "replace")):
                    chunk = b""
        except OSError:
            chunk = b""
        if not chunk:
            self._close(client)

    def _close(self, client):
        self.selector.unregister(client.connection)
        client.connection.close()
        client.closed = True

    def _send(self, client, *lines):
        client.connection.sendall(b"".join(line.encode("utf-8") + NEWLINE for line in lines))

    @staticmethod
    def _lines(code, data, message):
        return [*("%s-%s" % (code, item) for item in data), "%s %s" % (code, message)]

    def _answer(self, client, code, data, message):
        self._send(client, *self._lines(code, data, message))

    def _take(self, client, line):
        """Takes one line from the client; False once it said goodbye."""
        if client.data is not None:
            if line == ".":
                text, client.data = "\n".join(client.data), None
                self._speak(client, _MARK.findall(text))
            else:
                client.data.append(line[1:] if line.startswith("..") else line)
            return True
        words = line.split(" ")
        command = words[0].upper()
        if command == "SET" and len(words) >= 4:
            what = words[2].upper()
            if what == "NOTIFICATION" and len(words) >= 5:
                events = {"all": ("index_marks", "begin", "end", "cancel", "pause", "resume")}
                for event in events.get(words[3].lower(), (words[3].lower(),)):
                    (client.notified.add if words[4].lower() == "on" else client.notified.discard)(
                        event)
            elif what in client.settings:
                client.settings[what] = " ".join(words[3:])
            self._send(client, _SET_ANSWERS.get(what, NOT_IMPLEMENTED))
        elif command == "GET" and len(words) >= 2:
            value = client.settings.get(words[1].upper(), "")
            self._answer(client, 251, [value], "OK GET RETURNED")
        elif command == "HISTORY" and words[1:3] == ["GET", "CLIENT_ID"]:
            self._answer(client, 245, [client.id], "OK CLIENT ID SENT")
        elif command == "LIST" and len(words) >= 2 and words[1].upper() == "OUTPUT_MODULES":
            self._answer(client, 250, [MODULE], "OK MODULE LIST SENT")
        elif command == "LIST" and len(words) >= 2 and words[1].upper() in ("SYNTHESIS_VOICES",
                                                                              "VOICES"):
            self._answer(client, 249, ["\t".join(voice) for voice in VOICES], "OK VOICE LIST SENT")
        elif command == "SPEAK":
            client.data = []
            self._send(client, "230 OK RECEIVING DATA")
        elif command in ("CHAR", "KEY", "SOUND_ICON"):
            self._speak(client, [])
        elif command in _ANSWERS:
            # Every message has ended by the time the next command comes.
            self._send(client, _ANSWERS[command])
        elif command == "BLOCK" and len(words) >= 2:
            self._send(client, "260 OK INSIDE BLOCK" if words[1].upper() == "BEGIN"
                       else "261 OK OUTSIDE BLOCK")
        elif command == "QUIT":
            self._send(client, "231 HAPPY HACKING")
            return False
        else:
            print("silent_speech_server: unknown command %r" % line, file=sys.stderr, flush=True)
            self._send(client, "300 ERR UNKNOWN COMMAND")
        return True

    def _speak(self, client, marks):
        """Queues a message, which is spoken at once: the answer, then soon
        after it the events that the client asked to be told of."""
        message = next(self.messages)
        self._answer(client, 225, [message], "OK MESSAGE QUEUED")
        events = [(701, [], "BEGIN", "begin")]
        events += [(700, [mark], "INDEX MARK", "index_marks") for mark in marks]
        events.append((702, [], "END", "end"))
        lines = []
        for code, data, name, kind in events:
            if kind in client.notified:
                lines += self._lines(code, [message, client.id, *data], name)
        if lines:
            self.events.append((time.monotonic() + EVENT_DELAY, client, lines))


def main(arguments):
    if len(arguments) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    path = arguments[0]
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    Server(path).serve()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
