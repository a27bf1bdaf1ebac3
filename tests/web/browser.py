"""Headless Chromium driven over its DevTools protocol (Debian's chromium, python3-websocket).

Browser() starts chromium on a fresh profile (WebGL 2 on SwiftShader), and its page is
driven through DevTools commands: navigate, evaluate JavaScript, touch taps
(Input.dispatchTouchEvent), the viewport of a phone, screenshots. Every wait has an upper
bound and fails with what the page last said, so a hung page ends the test with a reason.
"""
import base64
import ctypes
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import urllib.request

import websocket


class BrowserError(Exception):
    pass


def _die_with_parent():
    # Chromium goes when the test goes, even when the test is killed (a ctest timeout).
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    def __init__(self, width=390, height=844, scale=2, mobile=True, log=print):
        exe = find_chromium()
        if not exe:
            raise BrowserError("chromium is not installed (scripts/deps.sh web installs it)")
        self.log = log
        self.profile = tempfile.mkdtemp(prefix="hb-chromium-")
        self.proc = subprocess.Popen(
            [exe, "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--ignore-gpu-blocklist", "--remote-debugging-port=0", "--remote-allow-origins=*",
             "--user-data-dir=" + self.profile, "--no-first-run", "--no-default-browser-check",
             "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
             "--disable-backgrounding-occluded-windows", "--autoplay-policy=no-user-gesture-required",
             "--window-size=%d,%d" % (width, height), "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=_die_with_parent)
        try:
            self._connect()
            self.events = []
            self._id = 0
            for domain in ("Page", "Runtime"):
                self.call(domain + ".enable")
            self.set_viewport(width, height, scale, mobile)
        except Exception:
            self.close()
            raise

    def _connect(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if self.proc.poll() is not None:
                raise BrowserError("chromium exited (%d): %s" % (self.proc.returncode,
                                                                 self.proc.stderr.read().decode()[-2000:]))
            if time.monotonic() > deadline:
                raise BrowserError("chromium did not open its DevTools port within 30 s")
            time.sleep(0.05)
        port = int(open(port_file).read().split()[0])
        with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=10) as r:
            targets = json.load(r)
        page = next((t for t in targets if t.get("type") == "page"), None)
        if not page:
            raise BrowserError("chromium shows no page target")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60, suppress_origin=True)

    def close(self):
        if getattr(self, "ws", None):
            try:
                self.ws.close()
            except Exception:
                pass
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- the protocol ---------------------------------------------------------------

    def call(self, method, **params):
        self._id += 1
        my_id = self._id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise BrowserError("%s: %s" % (method, msg["error"].get("message")))
                return msg.get("result", {})
            if "method" in msg:
                self._event(msg)

    def _event(self, msg):
        if msg["method"] == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in msg["params"]["args"])
            self.log("page: " + text)
        elif msg["method"] == "Runtime.exceptionThrown":
            d = msg["params"]["exceptionDetails"]
            self.log("page: uncaught " + d.get("exception", {}).get("description", d.get("text", "")))
        self.events.append(msg)

    def evaluate(self, expression, await_promise=False):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise,
                      userGesture=False)
        if "exceptionDetails" in r:
            d = r["exceptionDetails"]
            raise BrowserError("%s: %s" % (expression[:80], d.get("exception", {}).get("description", d.get("text"))))
        return r["result"].get("value")

    def wait_for(self, expression, what, timeout=60, poll=0.1):
        """Evaluates `expression` until it is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise BrowserError("waited %g s for %s; the page's state: %s" % (timeout, what, self.state()))
            # Pump events while waiting (console lines).
            self.ws.settimeout(poll)
            try:
                msg = json.loads(self.ws.recv())
                if "method" in msg:
                    self._event(msg)
            except websocket.WebSocketTimeoutException:
                pass
            finally:
                self.ws.settimeout(60)

    def state(self):
        try:
            return self.evaluate("JSON.stringify(window.hushabye ? {state: hushabye.state, frames: hushabye.frames,"
                                 " exitCode: hushabye.exitCode, last: (hushabye.log || []).slice(-5)} : null)")
        except BrowserError as e:
            return str(e)

    # --- the page -------------------------------------------------------------------

    def set_viewport(self, width, height, scale=2, mobile=True):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                  mobile=mobile, screenOrientation={"type": "portraitPrimary" if height >= width else
                                                    "landscapePrimary", "angle": 0 if height >= width else 90})
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def navigate(self, url):
        self.call("Page.navigate", url=url)
        self.wait_for("document.readyState === 'complete' && location.href === %s" % json.dumps(url),
                      "the page " + url + " to load")

    def reload(self):
        self.call("Page.reload", ignoreCache=True)
        time.sleep(0.2)
        self.wait_for("document.readyState === 'complete'", "the page to load again")

    def tap(self, x, y, finger=0):
        """A finger down and up at (x, y), CSS pixels from the top left."""
        point = [{"x": x, "y": y, "id": finger, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        # Held over a few animation frames, as a finger is: the game sees the press in
        # one frame and the release in a later one.
        self.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => "
                      "requestAnimationFrame(r))))", await_promise=True)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]
