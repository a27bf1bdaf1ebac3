"""Small builders for UI objects of the scene files (anchored rectangles, panels, buttons).

Canvas units: the canvases match the screen height (720 units high at every aspect), so
a layout is 960 units wide at 4:3, 1280 at 16:9 and 1560 at 19.5:9. Whatever must stay
reachable sits inside the 'SafeArea' rectangle, which the safe-area panel keeps on the
part of the screen that notches leave free.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import gen_ui_sprites as sprites  # noqa: E402  (the designed sprites' borders)

WHITE = [1, 1, 1, 1]
DIM = [0, 0, 0, 0.75]
DARK = [0.08, 0.07, 0.1, 1]
BOX = [0.16, 0.14, 0.2, 1]
BUTTON = [0.45, 0.12, 0.14, 1]
TEXT = [0.92, 0.9, 0.86, 1]
# The typefaces (content/fonts): EB Garamond for the title, menus and story, GNU
# Typewriter for the babysitter's notes.
SERIF = "EBGaramond12-Regular"
TYPEWRITER = "GNUTypewriter"


def rect(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(amin), "anchorMax": list(amax or amin),
        "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}}


def stretch():
    return rect((0, 0), (1, 1), (0, 0), (0, 0))


def canvas(order=0):
    return {"type": "Canvas", "fields": {"scaleWithScreenSize": True, "referenceResolution": [1280, 720],
                                         "matchWidthOrHeight": 1, "sortingOrder": order}}


def screen_canvas(order=0):
    """A screen's root canvas; it also watches the safe area for the panels inside it."""
    return [canvas(order), {"type": "SafeAreaDetection"}]


def image(color=WHITE, raycast=True):
    return {"type": "Image", "fields": {"color": color, "raycastTarget": raycast}}


def sprite(name, color=WHITE, raycast=True, sliced=None):
    """An image of a designed sprite (content/sprites/ui/NAME.png); `sliced`: its
    nine-slice border in the sprite's pixels."""
    f = {"sprite": "ui/" + name, "color": color, "raycastTarget": raycast}
    if sliced:
        f.update({"type": "Sliced", "border": list(sliced), "borderScale": sprites.BORDER_SCALE})
    return {"type": "Image", "fields": f}


def panel_image(raycast=True):
    return sprite("panel", raycast=raycast, sliced=sprites.PANEL_BORDER)


def button_image():
    return sprite("button", sliced=sprites.BUTTON_BORDER)


# A control's designed looks (its Image shows them in place of a tint).
LOOKS = {"highlightedSprite": "ui/button_hover", "pressedSprite": "ui/button_pressed",
         "selectedSprite": "ui/button_hover", "disabledSprite": "ui/button_disabled"}


def text(value, size=28, align="MiddleCenter", color=TEXT, font=SERIF):
    return {"type": "Text", "fields": {"text": value, "font": font, "fontSize": size, "alignment": align,
                                       "color": color}}


def obj(name, components=(), children=(), id=None, active=True):
    o = {"name": name}
    if id:
        o["id"] = id
    if not active:
        o["active"] = False
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def label(value, size=28):
    return obj("Label", [stretch(), text(value, size)])


def handler(target, component, op, arg=None):
    h = {"target": "@" + target, "component": component, "op": op}
    if arg is not None:
        h["arg"] = arg
    return h


def button(name, caption, handlers, placement, id=None, active=True, interactable=True, extra=()):
    comps = [placement, button_image(),
             {"type": "Button", "fields": {"interactable": interactable, "spriteState": dict(LOOKS),
                                           "onClick": list(handlers)}}]
    # Extras come first: screens find a button's lock and highlight as children 0 and 1.
    return obj(name, comps, list(extra) + [label(caption)], id=id, active=active)


def check_box(check_id):
    """A settings row's check box, on its right; the check mark (`check_id`) shows whether
    the setting is on."""
    return obj("CheckBox", [rect((1, 0.5), None, (-44, 0), (36, 36)), sprite("check_box", raycast=False)], [
        obj("Check", [rect(size=(26, 26)), sprite("check", raycast=False)], id=check_id)])


def column(i, height=72, gap=16):
    """Row i of a top-down column that fills its parent's width."""
    return rect((0, 1), (1, 1), (0, -i * (height + gap)), (0, height), (0.5, 1))


def pair(left, size=(300, 80)):
    """One of two buttons side by side at the bottom of a dialog box."""
    return rect((0.5, 0), (0.5, 0), (-170 if left else 170, 36), size, (0.5, 0))


def dialog(name, message, buttons, id=None, active=False, box=(720, 420)):
    """A full-screen blocker with a centred box: a message above, buttons below."""
    return obj(name, [stretch(), image(DIM)], [
        obj("Box", [rect(size=box), panel_image()], [
            obj("Message", [rect((0, 1), (1, 1), (0, -30), (-60, box[1] - 180), (0.5, 1)), text(message, 26)]),
        ] + list(buttons)),
    ], id=id, active=active)


TRACK = [0.1, 0.09, 0.12, 1]
FOCUS_HINT = "Listen for the crying. Your tasks are at the top left."


def loading_screen(order=30, hint=FOCUS_HINT):
    """The loading screen of a scene (component Loading): a dark backdrop, the picture of
    the nursery's window at night with the game's name over it, a hint, and a bar that
    fills as the load nears (LoadingProgress). It has its own canvas, drawn above
    everything else."""
    return obj("Loading", [
        {"type": "Loading", "fields": {"LoadingObj": "@loadingPanel", "LoadingTitile": "@loadingTitle"}},
        canvas(order),
    ], [
        obj("LoadingPanel", [stretch(), image([0, 0, 0, 1])], [
            obj("Title", [rect((0.5, 0.5), None, (0, 70), (720, 405)), sprite("loading_nursery", raycast=False)],
                id="loadingTitle"),
            obj("TitleText", [rect((0.5, 0.5), None, (0, 225), (820, 120)), text("HUSHABYE", 92)]),
            obj("Hint", [rect((0.5, 0), None, (0, 160), (900, 56), (0.5, 0)), text(hint, 28)]),
            obj("Bar", [rect((0.5, 0), None, (0, 128), (620, 16), (0.5, 0)),
                        sprite("track", raycast=False, sliced=sprites.TRACK_BORDER)], [
                obj("Fill", [stretch(), {"type": "Image", "fields": {
                    "sprite": "ui/track_fill", "color": WHITE, "raycastTarget": False, "fillAmount": 0,
                    "type": "Sliced", "border": sprites.TRACK_BORDER, "borderScale": sprites.BORDER_SCALE}},
                             {"type": "LoadingProgress"}]),
            ]),
            obj("Text", [rect((0.5, 0), None, (0, 56), (600, 60), (0.5, 0)), text("Loading...", 32)]),
        ], id="loadingPanel", active=False),
    ], id="loading")


def slider_row(name, caption, id, fields, placement):
    """A settings row holding a level slider: its caption and value above a track that
    spans the row (the slider maps the row's width to its range), with the fill up to
    the value and a handle at it."""
    f = dict(fields)
    f.update({"fillRect": "@" + id + "Fill", "handleRect": "@" + id + "Handle", "valueText": "@" + id + "Value",
              "spriteState": dict(LOOKS)})
    return obj(name, [placement, button_image(), {"type": "Slider", "fields": f}], [
        obj("Label", [rect((0, 0.3), (1, 1), (18, 0), (-36, 0)), text(caption, 26, "MiddleLeft")]),
        obj("Value", [rect((0, 0.3), (1, 1), (-18, 0), (-36, 0)), text("", 26, "MiddleRight")], id=id + "Value"),
        obj("Track", [rect((0, 0), (1, 0), (0, 8), (0, 12), (0.5, 0)),
                      sprite("track", raycast=False, sliced=sprites.TRACK_BORDER)], [
            obj("Fill", [rect((0, 0), (0, 1), (0, 0), (0, 0), (0, 0.5)),
                         sprite("track_fill", raycast=False, sliced=sprites.TRACK_BORDER)], id=id + "Fill"),
            obj("Handle", [rect((0, 0.5), None, (0, 0), (16, 26)), sprite("handle", raycast=False)], id=id + "Handle"),
        ]),
    ], id=id)
