#!/usr/bin/python3
"""The web build's figures, printed as RESULT lines:
  web.download   the size of what a browser downloads (index.html, hushabye.js, .wasm,
                 .data): raw, gzip -9 and brotli -q 11 (a static host sends either);
  web.frame      headless Chromium (WebGL 2 on SwiftShader) at 1280x720 and at a phone's
                 390x844 portrait, one CSS pixel a pixel: the page's first animation frame
                 with the game's runtime up, in ms after the navigation started, and the
                 frame time while the bot plays level 2
                 (?autoplay&offline&level=2: measured over --seconds once the level starts);
  render.gameplay  with --native BENCH_RENDER: the desktop build's bench/render at the same
                 two sizes (HB_BENCH_W/H) on the same machine, under Xvfb (llvmpipe).
Run on two cores for the figures of record:
  LP_NUM_THREADS=2 taskset -c 0,1 bench/web_bench.py build-web --native build-rel/bench/render
(the display for the native runs is $DISPLAY, else one started on Xvfb).
"""
import argparse
import gzip
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))

FILES = ("index.html", "hushabye.js", "hushabye.wasm", "hushabye.data")
SIZES = ((1280, 720, False), (390, 844, True))


def download(folder):
    raw = gz = br = 0
    for name in FILES:
        path = os.path.join(folder, name)
        data = open(path, "rb").read()
        g = len(gzip.compress(data, 9))
        b = len(subprocess.run(["brotli", "-c", "-q", "11", path], check=True, capture_output=True).stdout)
        print("RESULT web.download.%s raw_bytes=%d gzip_bytes=%d brotli_bytes=%d" % (name, len(data), g, b))
        raw, gz, br = raw + len(data), gz + g, br + b
    print("RESULT web.download.total raw_mb=%.2f gzip_mb=%.2f brotli_mb=%.2f" % (raw / 1e6, gz / 1e6, br / 1e6))


def browser_frames(base, width, height, mobile, seconds, timeout, shot):
    from browser import Browser
    # The front end is laid out for landscape: the menu is passed on its side, and the
    # phone turned upright once the level plays.
    with Browser(max(width, height), min(width, height), scale=1, mobile=mobile, log=lambda line: None) as b:
        b.navigate(base + "index.html?autoplay&offline&level=2")
        first = b.wait_for("window.hushabye && hushabye.firstFrameMs", "the first frame", timeout)
        b.wait_for("(hushabye.log || []).some(l => l.includes('autoplay: level 2 starts'))", "level 2 to start",
                   timeout)
        if height > width:
            b.set_viewport(width, height, scale=1, mobile=mobile)
        time.sleep(2)
        f0, t0 = b.evaluate("[hushabye.frames, performance.now()]")
        time.sleep(seconds)
        f1, t1 = b.evaluate("[hushabye.frames, performance.now()]")
        frames = f1 - f0
        ms = (t1 - t0) / frames if frames else float("inf")
        if shot:
            b.screenshot(os.path.join(shot, "web_%dx%d.png" % (width, height)))
        print("RESULT web.frame.%dx%d first_frame_ms=%.0f ms_per_frame=%.2f fps=%.1f frames=%d" %
              (width, height, first, ms, 1000 / ms if frames else 0, frames), flush=True)


def native(bench, width, height, frames):
    env = dict(os.environ, HB_BENCH_W=str(width), HB_BENCH_H=str(height))
    xvfb = None
    if not env.get("DISPLAY"):
        xvfb = subprocess.Popen(["Xvfb", ":75", "-screen", "0", "1280x900x24"], stderr=subprocess.DEVNULL)
        env["DISPLAY"] = ":75"
        time.sleep(1)
    try:
        out = subprocess.run([bench, "--scene", "gameplay", "--frames", str(frames)], env=env, capture_output=True,
                             text=True, check=True).stdout
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    for line in out.splitlines():
        if line.startswith("RESULT render.gameplay"):
            print(re.sub(r"^RESULT render\.gameplay", "RESULT render.gameplay.%dx%d" % (width, height), line))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("web_dir", help="the built page (build-web/)")
    p.add_argument("--native", metavar="BENCH_RENDER", help="the desktop build's bench/render to compare with")
    p.add_argument("--seconds", type=float, default=15, help="seconds of frames measured in the browser")
    p.add_argument("--frames", type=int, default=600, help="frames of the native run")
    p.add_argument("--timeout", type=float, default=600)
    p.add_argument("--screenshot", metavar="DIR", help="a picture of each size in play, into DIR")
    a = p.parse_args()
    if not os.path.isfile(os.path.join(a.web_dir, "index.html")):
        print("web_bench: no page at %s (scripts/build_web.sh builds it)" % a.web_dir, file=sys.stderr)
        return 2
    download(a.web_dir)
    sys.path.insert(0, os.path.join(HERE, "..", "scripts"))
    sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
    from web_test import serve
    server, base = serve(os.path.abspath(a.web_dir))
    try:
        for w, h, mobile in SIZES:
            browser_frames(base, w, h, mobile, a.seconds, a.timeout, a.screenshot)
    finally:
        server.shutdown()
    if a.native:
        for w, h, _ in SIZES:
            native(a.native, w, h, a.frames)
    return 0


if __name__ == "__main__":
    sys.exit(main())
