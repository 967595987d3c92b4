"""A small WebDriver BiDi client over one WebSocket (python3-websocket): commands answered by id,
events kept for whoever asked for them. Firefox speaks it at ws://127.0.0.1:PORT/session."""

import json
import threading

import websocket


class BiDiError(Exception):
    """An error the browser answered a command with (its `error` and `message`)."""


class BiDi:

    def __init__(self, url, timeout=60):
        self.ws = websocket.create_connection(url, timeout=timeout, suppress_origin=True)
        self.ws.settimeout(None)
        self.timeout = timeout
        self.next_id = 0
        self.lock = threading.Lock()
        self.answered = threading.Condition(self.lock)
        self.answers = {}
        self.handlers = {}  # event method -> callable(params)
        self.closed = False
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        while True:
            try:
                text = self.ws.recv()
            except Exception:  # the socket closed, by us or by the browser
                break
            if not text:
                break
            message = json.loads(text)
            if "id" in message and message.get("type") != "event":
                with self.lock:
                    self.answers[message["id"]] = message
                    self.answered.notify_all()
            else:
                handler = self.handlers.get(message.get("method"))
                if handler is not None:
                    handler(message.get("params", {}))
        with self.lock:
            self.closed = True
            self.answered.notify_all()

    def on(self, event, handler):
        """Calls handler(params) for each `event` (in the reader's thread)."""
        self.handlers[event] = handler

    def send(self, method, params=None, timeout=None):
        """Sends a command and waits for its answer; its result, or BiDiError."""
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params or {}}))
        wait = timeout or self.timeout
        with self.lock:
            if not self.answered.wait_for(lambda: ident in self.answers or self.closed, wait):
                raise TimeoutError(f"no answer to {method} in {wait} s")
            if ident not in self.answers:
                raise BiDiError(f"the browser went away during {method}")
            answer = self.answers.pop(ident)
        if answer.get("type") == "error" or "error" in answer:
            raise BiDiError(f"{method}: {answer.get('error')}: {answer.get('message')}")
        return answer.get("result", {})

    def close(self):
        try:
            self.ws.close()
        except Exception:  # already gone
            pass
