#!/usr/bin/env python3
"""Writes the front end's designed sprites (content/sprites/ui/*.png) with ImageMagick:
framed panels and buttons drawn for nine-slice scaling (their corners and frame stay
sharp at any size; the Image's border says how wide the frame is), a button in each of
its looks (normal, hovered, pressed, disabled), the settings' slider and check box, and
the loading screen's picture (the nursery's window at night over the crib's rails).
The same bytes on every run (no dates in the files).

Usage: tools/gen_ui_sprites.py CONTENT_DIR
"""
import os
import subprocess
import sys

# Drawn at twice the canvas's units, so that frames stay sharp on a phone's screen: the
# scene's images show them at BORDER_SCALE (0.5) canvas units a pixel.
S = 2
BORDER_SCALE = 1.0 / S
# Nine-slice borders in sprite pixels (left, bottom, right, top); the scene generators
# read them from here.
PANEL_BORDER = [28 * S] * 4
BUTTON_BORDER = [18 * S] * 4
TRACK_BORDER = [6 * S] * 4
BOX_BORDER = [10 * S] * 4

PANEL = (128, 128)
BUTTON = (96, 56)


def magick(out, *args):
    subprocess.run(["convert", *args, "-depth", "8", "-strip", "-define", "png:exclude-chunks=date,time", out], check=True)


def rounded(w, h, r, inset=0):
    return "roundrectangle %d,%d %d,%d %d,%d" % (inset, inset, w - 1 - inset, h - 1 - inset, r, r)


def framed(out, size, radius, top, bottom, frame, inner, glow=None, sheen=0.10):
    """A rounded box: a vertical gradient from `top` to `bottom`, a frame line of colour
    `frame`, a fine inner line `inner` a few pixels inside it, a soft light on its upper
    half (`sheen`: its opacity), and an optional `glow` around the frame."""
    w, h = size[0] * S, size[1] * S
    radius *= S
    args = ["-size", "%dx%d" % (w, h), "xc:none"]
    if glow:
        args += ["(", "-size", "%dx%d" % (w, h), "xc:none", "-fill", "none", "-stroke", glow,
                 "-strokewidth", str(6 * S), "-draw", rounded(w, h, radius, 3 * S), "-blur", "0x%g" % (2.5 * S), ")",
                 "-compose", "over", "-composite"]
    args += ["(", "-size", "%dx%d" % (w, h), "gradient:%s-%s" % (top, bottom), "-alpha", "set",
             "(", "-size", "%dx%d" % (w, h), "xc:none", "-fill", "white", "-draw", rounded(w, h, radius, 2 * S), ")",
             "-compose", "DstIn", "-composite", ")", "-compose", "over", "-composite"]
    if sheen > 0:
        args += ["(", "-size", "%dx%d" % (w, h // 2), "gradient:rgba(255,240,225,%.2f)-rgba(255,240,225,0)" % sheen, "-alpha", "set",
                 "-background", "none", "-extent", "%dx%d" % (w, h),
                 "(", "-size", "%dx%d" % (w, h), "xc:none", "-fill", "white", "-draw", rounded(w, h, radius - 2 * S, 5 * S), ")",
                 "-compose", "DstIn", "-composite", ")", "-compose", "over", "-composite"]
    args += ["-fill", "none", "-stroke", frame, "-strokewidth", str(2 * S), "-draw", rounded(w, h, radius, 2 * S),
             "-stroke", inner, "-strokewidth", str(S), "-draw", rounded(w, h, max(2, radius - 5 * S), 7 * S)]
    magick(out, *args)


def loading_picture(out):
    """The nursery's window at night: a moon and its halo in a sash window between two
    curtains, the crib's rails black against it, a mobile hanging above."""
    w, h = 640, 360
    args = ["-size", "%dx%d" % (w, h), "gradient:#141a2e-#07060b",
            # the window's glass, lit by the moon
            "-fill", "#1c2a48", "-draw", "rectangle 220,40 420,250",
            "(", "-size", "%dx%d" % (w, h), "xc:none", "-fill", "rgba(190,205,255,0.55)",
            "-draw", "circle 340,105 340,175", "-blur", "0x28", ")", "-compose", "screen", "-composite",
            "-fill", "#e9ecf4", "-draw", "circle 340,105 340,131",
            "-fill", "#c9cedb", "-draw", "circle 332,98 332,103", "-draw", "circle 350,116 350,120",
            # the sash bars
            "-fill", "#0b0a10", "-draw", "rectangle 316,40 324,250", "-draw", "rectangle 220,142 420,149",
            "-fill", "none", "-stroke", "#0b0a10", "-strokewidth", "10", "-draw", "rectangle 220,40 420,250",
            "-stroke", "none",
            # the curtains, in folds
            "-fill", "#2a1420", "-draw", "polygon 150,20 250,20 236,120 214,200 230,290 140,300",
            "-draw", "polygon 490,20 390,20 404,120 426,200 410,290 500,300",
            "-fill", "#3a1c2b", "-draw", "polygon 170,20 196,20 190,150 200,296 168,298 176,150",
            "-draw", "polygon 470,20 444,20 450,150 440,296 472,298 464,150",
            # the floor and the crib: a rail and its bars against the window's light
            "-fill", "#050407", "-draw", "rectangle 0,300 640,360",
            "-draw", "rectangle 120,232 560,246", "-draw", "rectangle 120,306 560,318",
            "-draw", "rectangle 112,214 128,336", "-draw", "rectangle 552,214 568,336"]
    for x in range(148, 552, 22):
        args += ["-draw", "rectangle %d,246 %d,306" % (x, x + 6)]
    # the mobile: a thread from the top, a bar, and three shapes hanging from it
    args += ["-stroke", "#050407", "-strokewidth", "2", "-draw", "line 340,0 340,150",
             "-draw", "line 290,150 390,150", "-draw", "line 290,150 290,176", "-draw", "line 390,150 390,170",
             "-draw", "line 340,150 340,190", "-stroke", "none", "-fill", "#050407",
             "-draw", "circle 290,182 290,190", "-draw", "polygon 390,170 400,188 380,188",
             "-draw", "polygon 340,190 348,200 340,210 332,200",
             # a vignette to black at the edges, so the picture melts into the screen around it
             "(", "-size", "%dx%d" % (w, h), "radial-gradient:rgba(0,0,0,0)-rgba(0,0,0,1)", ")",
             "-compose", "over", "-composite"]
    magick(out, *args)


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    out = os.path.join(content, "sprites", "ui")
    os.makedirs(out, exist_ok=True)
    p = lambda name: os.path.join(out, name + ".png")  # noqa: E731
    framed(p("panel"), PANEL, 16, "#2a2233", "#15111b", "#8c7a5e", "rgba(140,122,94,0.35)", sheen=0.05)
    framed(p("button"), BUTTON, 12, "#7a2630", "#47141b", "#c9b28a", "rgba(255,230,200,0.25)")
    framed(p("button_hover"), BUTTON, 12, "#9a3340", "#5a1a22", "#f0dcb0", "rgba(255,240,215,0.45)",
           glow="rgba(255,214,150,0.65)", sheen=0.16)
    framed(p("button_pressed"), BUTTON, 12, "#3a0f15", "#60202a", "#a8926c", "rgba(0,0,0,0.35)", sheen=0)
    framed(p("button_disabled"), BUTTON, 12, "#3b3238", "#2a2429", "#6e6458", "rgba(255,255,255,0.08)", sheen=0.03)
    framed(p("track"), (32, 16), 6, "#0c0a0f", "#1d1822", "#5e5242", "rgba(0,0,0,0)", sheen=0)
    framed(p("track_fill"), (32, 16), 6, "#e6d6b8", "#a88d62", "#f3e8d0", "rgba(0,0,0,0)", sheen=0)
    framed(p("check_box"), (40, 40), 8, "#0e0c12", "#1c1721", "#c9b28a", "rgba(0,0,0,0)", sheen=0)
    magick(p("handle"), "-size", "%dx%d" % (24 * S, 36 * S), "xc:none", "-fill", "#efe3c8", "-stroke", "#6b5a40",
           "-strokewidth", str(2 * S), "-draw", rounded(24 * S, 36 * S, 7 * S, S))
    magick(p("check"), "-size", "%dx%d" % (28 * S, 28 * S), "xc:none", "-fill", "none", "-stroke", "#f0dcb0",
           "-strokewidth", str(4 * S), "-draw", "polyline %d,%d %d,%d %d,%d" % (5 * S, 15 * S, 11 * S, 22 * S, 23 * S, 6 * S))
    # the menu's shade: dark on the left (under the buttons), clear towards the scene
    magick(p("shade"), "-size", "8x256", "gradient:rgba(6,5,9,0.92)-rgba(6,5,9,0)", "-rotate", "-90")
    loading_picture(p("loading_nursery"))


if __name__ == "__main__":
    main()
