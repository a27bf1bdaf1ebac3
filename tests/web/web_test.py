#!/usr/bin/python3
"""The game in a real browser: headless Chromium on a phone's screen.

Serves the page's folder on a loopback port and, as a person on a phone would, by touch:
  1. opens the page on a fresh profile and taps through the privacy policy and the
     consent question (Input.dispatchTouchEvent at the buttons the page reports);
  2. opens it again with ?autoplay&offline: the bot plays level 0 to its end (the
     answers kept from step 1: it meets no panel); the phone is turned upright for a
     screenshot of the HUD in play (its touch controls), then back on its side;
  3. waits for the saved progress to reach IndexedDB, reloads the page, and reads the
     saved preferences back from IndexedDB: level 1 next, the answers kept.
What the page exposes is /work/notes/web-contract.md's `window.hushabye` (kept in
README.md's "The web build"). tests/web/fixture/ is a small page of that shape.

Usage: HB_WEB_BUILD_DIR=build-web web_test.py [--fixture DIR] [--shot FILE] [--timeout S]
The page is HB_WEB_BUILD_DIR's (or the fixture's). Exit codes: 0 passed, 1 failed, 77
skipped (HB_WEB_BUILD_DIR not set: the web build is not configured).
"""
import argparse
import functools
import http.server
import json
import os
import signal
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

SKIP = 77
POLICY_ACCEPT = "MenuCanvas/PolicyPanel/Box/AcceptPolicy"
CONSENT_ACCEPT = "MenuCanvas/ConsentPanel/Box/Accept"
PLAY = "MenuCanvas/SafeArea/Buttons/Play"
# The saved preferences in IndexedDB, as the page's IDBFS keeps them.
READ_PREFS = """new Promise((resolve, reject) => {
  const open = indexedDB.open('/hushabye');
  open.onerror = () => reject(new Error('IndexedDB /hushabye: ' + open.error));
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
    const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/hushabye/preferences.json');
    get.onerror = () => reject(new Error('reading preferences.json: ' + get.error));
    get.onsuccess = () => {
      db.close();
      const v = get.result;
      resolve(v && v.contents ? new TextDecoder().decode(v.contents) : null);
    };
  };
})"""


def serve(folder):
    import serve_web
    serve_web.Handler.quiet = True
    handler = functools.partial(serve_web.Handler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


def saved(browser):
    text = browser.evaluate(READ_PREFS, await_promise=True)
    if text is None:
        return None
    try:
        return json.loads(text)
    except ValueError as e:
        raise AssertionError("preferences.json in IndexedDB does not parse (%s): %r" % (e, text[:200]))


def wait_saved(browser, what, test, timeout):
    deadline = time.monotonic() + timeout
    while True:
        prefs = saved(browser)
        if prefs is not None and test(prefs.get("ints", {})):
            return prefs
        if time.monotonic() > deadline:
            raise AssertionError("waited %g s for %s in IndexedDB; it holds %s" % (timeout, what, json.dumps(prefs)))
        time.sleep(0.25)


def tap_element(browser, path, timeout):
    """Waits until a tap at the element's centre reaches it, then taps there by touch."""
    r = browser.wait_for("window.hushabye && hushabye.elementRect && hushabye.elementRect(%s)" % json.dumps(path),
                         '"%s" on screen' % path, timeout)
    x, y = r["x"] + r["width"] / 2, r["y"] + r["height"] / 2
    print("web_test: taps \"%s\" at (%.0f, %.0f)" % (path, x, y), flush=True)
    browser.tap(x, y)


def log_has(browser, text):
    return "window.hushabye && (hushabye.log || []).some(l => l.includes(%s))" % json.dumps(text)


def run(page_dir, shot, timeout):
    from browser import Browser
    server, base = serve(page_dir)
    print("web_test: serving %s at %s" % (page_dir, base), flush=True)
    try:
        # A phone on its side (the front end's screens are laid out for landscape); turned
        # upright for the picture of the HUD in play, then back.
        with Browser(844, 390, scale=2, mobile=True) as b:
            # 1. A first visit: the privacy policy, then the consent question, by touch.
            b.navigate(base + "index.html")
            tap_element(b, POLICY_ACCEPT, timeout)
            tap_element(b, CONSENT_ACCEPT, timeout)
            b.wait_for("hushabye.elementRect(%s)" % json.dumps(PLAY), "the menu's Play button after the answers",
                       timeout)
            wait_saved(b, "the answers to the privacy policy and the consent question",
                       lambda ints: ints.get("Privacy") == 1 and ints.get("ConsentSet") == 1, 60)

            # 2. The bot plays level 0 to its end, on the answers kept.
            b.navigate(base + "index.html?autoplay&offline")
            b.wait_for(log_has(b, "autoplay: level 0 starts"), "the bot to start level 0", timeout)
            if shot:
                # Once the opening has played and the bot has the HUD (it plans its first way).
                b.wait_for(log_has(b, "autoplay: level 0: navigation mesh"), "the bot to take over level 0", timeout)
                b.set_viewport(390, 844, scale=2, mobile=True)
                time.sleep(3)
                b.screenshot(shot)
                print("web_test: screenshot in play, upright: %s" % shot, flush=True)
                b.set_viewport(844, 390, scale=2, mobile=True)
            b.wait_for(log_has(b, "autoplay: level 0 complete"), "level 0 to be complete", timeout)
            log = b.evaluate("hushabye.log")
            asked = [line for line in log if "clicks" in line and ("AcceptPolicy" in line or "Consent" in line)]
            if asked:
                raise AssertionError("the answers were not kept: the bot met the panels again: %s" % asked)
            wait_saved(b, "level 1 as the next level", lambda ints: ints.get("Level_Number") == 1, 60)

            # 3. A reload: the saved progress read back from IndexedDB.
            b.navigate(base + "index.html")
            b.wait_for("window.hushabye && hushabye.state === 'running'", "the game to run again", timeout)
            prefs = saved(b)
            ints = (prefs or {}).get("ints", {})
            if ints.get("Level_Number") != 1 or ints.get("Level_Completed", 0) < 1 or ints.get("Privacy") != 1:
                raise AssertionError("after the reload IndexedDB holds %s" % json.dumps(prefs))
            print("web_test: after the reload: Level_Number %d, Level_Completed %d, Privacy %d, ConsentSet %d"
                  % (ints["Level_Number"], ints["Level_Completed"], ints["Privacy"], ints.get("ConsentSet", -1)))
    finally:
        server.shutdown()


def main():
    # A terminated test closes its browser on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("web_test: terminated"))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--fixture", metavar="DIR", help="test against this page instead of the web build's")
    p.add_argument("--shot", help="write a screenshot of the game in play here")
    p.add_argument("--timeout", type=float, default=900, help="seconds for each wait on the game (default 900)")
    a = p.parse_args()
    web = os.environ.get("HB_WEB_BUILD_DIR", "")
    if not web:
        print("web_test: skipped: the web build is not configured (HB_WEB_BUILD_DIR names scripts/build_web.sh's "
              "folder; .ci/run builds it and sets it)")
        return SKIP
    page_dir = a.fixture or web
    page = os.path.join(page_dir, "index.html")
    if not os.path.isfile(page):
        print("web_test: FAILED: HB_WEB_BUILD_DIR is set, but there is no page at %s (scripts/build_web.sh %s)"
              % (page, page_dir), file=sys.stderr)
        return 1
    from browser import BrowserError
    try:
        run(os.path.abspath(page_dir), a.shot, a.timeout)
    except (AssertionError, BrowserError) as e:
        print("web_test: FAILED: %s" % e, file=sys.stderr)
        return 1
    print("web_test: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
