"""Small builders for UI objects of the scene files (anchored rectangles, panels, buttons).

Canvas units: the canvases match the screen height (720 units high at every aspect), so
a layout is 960 units wide at 4:3, 1280 at 16:9 and 1560 at 19.5:9. Whatever must stay
reachable sits inside the 'SafeArea' rectangle, which the safe-area panel keeps on the
part of the screen that notches leave free.
"""

WHITE = [1, 1, 1, 1]
DIM = [0, 0, 0, 0.75]
DARK = [0.08, 0.07, 0.1, 1]
BOX = [0.16, 0.14, 0.2, 1]
BUTTON = [0.45, 0.12, 0.14, 1]
TEXT = [0.92, 0.9, 0.86, 1]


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


def text(value, size=28, align="MiddleCenter", color=TEXT):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "alignment": align, "color": color}}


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
    comps = [placement, image(BUTTON),
             {"type": "Button", "fields": {"interactable": interactable, "onClick": list(handlers)}}]
    # Extras come first: screens find a button's lock and highlight as children 0 and 1.
    return obj(name, comps, list(extra) + [label(caption)], id=id, active=active)


def column(i, height=72, gap=16):
    """Row i of a top-down column that fills its parent's width."""
    return rect((0, 1), (1, 1), (0, -i * (height + gap)), (0, height), (0.5, 1))


def pair(left, size=(300, 80)):
    """One of two buttons side by side at the bottom of a dialog box."""
    return rect((0.5, 0), (0.5, 0), (-170 if left else 170, 36), size, (0.5, 0))


def dialog(name, message, buttons, id=None, active=False, box=(720, 420)):
    """A full-screen blocker with a centred box: a message above, buttons below."""
    return obj(name, [stretch(), image(DIM)], [
        obj("Box", [rect(size=box), image(BOX)], [
            obj("Message", [rect((0, 1), (1, 1), (0, -30), (-60, box[1] - 180), (0.5, 1)), text(message, 26)]),
        ] + list(buttons)),
    ], id=id, active=active)


TRACK = [0.1, 0.09, 0.12, 1]
FOCUS_HINT = "Listen for the crying. Your tasks are at the top left."


def loading_screen(order=30, hint=FOCUS_HINT):
    """The loading screen of a scene (component Loading): a dark backdrop, the title
    picture with the game's name over it, a hint, and a bar that fills as the load nears
    (LoadingProgress). It has its own canvas, drawn above everything else."""
    return obj("Loading", [
        {"type": "Loading", "fields": {"LoadingObj": "@loadingPanel", "LoadingTitile": "@loadingTitle"}},
        canvas(order),
    ], [
        obj("LoadingPanel", [stretch(), image(DARK)], [
            obj("Title", [rect((0.5, 0.5), None, (0, 120), (820, 170)), image(BOX, raycast=False)], id="loadingTitle"),
            obj("TitleText", [rect((0.5, 0.5), None, (0, 120), (820, 170)), text("HUSHABYE", 96)]),
            obj("Hint", [rect((0.5, 0.5), None, (0, -60), (900, 80)), text(hint, 28)]),
            obj("Bar", [rect((0.5, 0), None, (0, 150), (620, 16), (0.5, 0)), image(TRACK, raycast=False)], [
                obj("Fill", [stretch(), {"type": "Image", "fields": {"color": BUTTON, "raycastTarget": False,
                                                                    "fillAmount": 0}},
                             {"type": "LoadingProgress"}]),
            ]),
            obj("Text", [rect((0.5, 0), None, (0, 80), (600, 60), (0.5, 0)), text("Loading...", 32)]),
        ], id="loadingPanel", active=False),
    ], id="loading")


def slider_row(name, caption, id, fields, placement):
    """A settings row holding a level slider: its caption and value above a track that
    spans the row (the slider maps the row's width to its range), with the fill up to
    the value and a handle at it."""
    f = dict(fields)
    f.update({"fillRect": "@" + id + "Fill", "handleRect": "@" + id + "Handle", "valueText": "@" + id + "Value"})
    return obj(name, [placement, image(BUTTON), {"type": "Slider", "fields": f}], [
        obj("Label", [rect((0, 0.3), (1, 1), (18, 0), (-36, 0)), text(caption, 26, "MiddleLeft")]),
        obj("Value", [rect((0, 0.3), (1, 1), (-18, 0), (-36, 0)), text("", 26, "MiddleRight")], id=id + "Value"),
        obj("Track", [rect((0, 0), (1, 0), (0, 8), (0, 10), (0.5, 0)), image(TRACK, raycast=False)], [
            obj("Fill", [rect((0, 0), (0, 1), (0, 0), (0, 0), (0, 0.5)), image(TEXT, raycast=False)], id=id + "Fill"),
            obj("Handle", [rect((0, 0.5), None, (0, 0), (16, 30)), image(TEXT, raycast=False)], id=id + "Handle"),
        ]),
    ], id=id)
