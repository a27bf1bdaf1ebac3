#!/usr/bin/env python3
"""Writes the story's own objects into the shipped scenes, in place (run it again and
nothing changes):

- main menu: the clips of the sound manager's sources, the captions strip beside the
  sound manager (it lives on with it into the gameplay scene) and the captions toggle of
  its settings panel;
- gameplay: the revive panel of "Dialogs", the three pop-ups of the rewarded video (the
  reward panel revives the player) and the danger that offers the revive: rotten
  floorboards in the storage room.

Run from the repository root after tools/scenes/front_end_scenes.py:
python3 tools/scenes/story_scenes.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from ui import *  # noqa: E402,F401,F403

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")


def load(path):
    with open(os.path.join(CONTENT, path)) as f:
        return json.load(f)


def write(path, data):
    with open(os.path.join(CONTENT, path), "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def replace_or_append(children, new):
    for i, c in enumerate(children):
        if c.get("name") == new["name"]:
            children[i] = new
            return
    children.append(new)


# --- the sound manager (main menu) ---------------------------------------------------

# source object → (clip, loops). Cues that nothing pauses never loop.
CLIPS = {
    "menuMusic": ("music/menu_loop", True), "gameMusic": ("music/gameplay_loop", True),
    "ButtonSound": ("sfx/button_click", False), "PlayButtonSound": ("sfx/play_button", False),
    "N_P_ButtonSound": ("sfx/page_turn", False), "LevelComplete_DS": ("music/level_complete", False),
    "LevelFail_DS": ("music/level_fail", False), "PickupSound": ("sfx/pickup", False),
    "HorrorCutSceneSound": ("sfx/horror_swell", False), "findCryingBaby": ("sfx/baby_crying", True),
    "DoorKnocking": ("sfx/knock", False), "Shooking": ("sfx/sting", False), "Frok": ("sfx/frock", False),
    "LockedDoor": ("sfx/locked_rattle", False), "BabyCryingSound": ("sfx/baby_crying", False),
    "anyThingThroughSound": ("sfx/throw_thud", False),
}

# What the player reads for each story sound (by clip, whoever plays it).
# (clip, text, source object or None for any)
CAPTIONS = [
    # the baby the player holds cries in their arms, not somewhere in the house
    ("sfx/baby_crying", "[The baby cries in your arms]", "BabyCryingSound"),
    ("sfx/baby_crying", "[A baby is crying somewhere in the house]"),
    ("sfx/knock", "[Someone knocks on a door]"),
    ("sfx/sting", "[A shrill sting]"),
    ("sfx/baby_laugh", "[The baby giggles]"),
    ("sfx/locked_rattle", "[The handle rattles. Locked.]"),
    ("sfx/horror_swell", "[A low drone rises]"),
]

menu = load("scenes/main_menu.json")
sounds = next(o for o in menu["objects"] if o["name"] == "SoundsManager")
for child in sounds["children"]:
    if child["name"] in CLIPS:
        source = next(c for c in child["components"] if c["type"] == "AudioSource")
        source["fields"]["clip"], source["fields"]["loop"] = CLIPS[child["name"]]

settings = next(c for c in sounds["children"] if c["name"] == "Settings")
# laid out as tools/scenes/front_end_scenes.py lays out the other rows, check mark included
toggle = obj("captionsToggle", [
    rect((0.5, 0.5), None, (0, 242 - 3 * 64), (440, 56)), button_image(),
    {"type": "Toggle", "fields": {"isOn": False, "spriteState": dict(LOOKS), "graphic": "@captionsToggleCheck",
                                  "onValueChanged": [handler("captions", "Captions", "CaptionsController")]}},
], [label("Captions"), check_box("captionsToggleCheck")], id="captionsToggle")
rows = [c for c in settings["children"] if c["name"] != "captionsToggle"]
rows.insert(3, toggle)  # after music, sound and vibration
settings["children"] = rows

captions = obj("Captions", [stretch(), {"type": "Captions", "fields": {
    "CaptionsToggle": "@captionsToggle", "CaptionBox": "@captionBox", "CaptionText": "@captionText",
    "ShowSeconds": 3.5, "Lines": [dict({"clip": c[0], "text": c[1]}, **({"source": c[2]} if len(c) > 2 else {}))
                                  for c in CAPTIONS]}}], [
    # a strip at the bottom centre, above the on-screen controls' row
    obj("CaptionBox", [rect((0.5, 0), None, (0, 150), (720, 52), (0.5, 0)), image([0, 0, 0, 0.65], raycast=False)], [
        obj("CaptionText", [stretch(), text("", 26)], id="captionText"),
    ], id="captionBox", active=False),
], id="captions")
# before the settings panel, so the panel draws over a caption
kids = [c for c in sounds["children"] if c["name"] != "Captions"]
kids.insert(kids.index(settings), captions)
sounds["children"] = kids
write("scenes/main_menu.json", menu)

# --- the revive offer (gameplay) -----------------------------------------------------

M = "mgr"
game = load("scenes/gameplay.json")
objects = game["objects"]
by_name = {o["name"]: o for o in objects}

# The count and the button are the panel's own children (drawn over the box), as the
# mission manager's and the countdown's references name them.
revive = obj("RevivePanel", [stretch(), image(DIM), {"type": "ReviveTimer", "fields": {"ReviveTimeTxt": "@reviveTimeText"}}], [
    obj("Box", [rect(size=(720, 460)), panel_image()], [
        obj("Message", [rect((0, 1), (1, 1), (0, -30), (-60, 110), (0.5, 1)),
                        text("The rotten boards gave way under you.\nWatch a short video to get back up.", 26)]),
    ]),
    obj("ReviveTimeText", [rect((0.5, 0.5), None, (0, 10), (200, 110)), text("10", 84)], id="reviveTimeText"),
    button("WatchVideoButton", "Watch video", [handler(M, "gameManager", "WatchVideo")],
           rect((0.5, 0.5), None, (0, -154), (360, 80)), id="watchVideoBtn"),
], id="revivePanel", active=False)
replace_or_append(by_name["Dialogs"]["children"], revive)


def popup(name, id, message, buttons, extra=()):
    """A pop-up over the dialogs: its own canvas, switched as one object."""
    o = obj(name, [canvas(20)] + list(extra), [dialog("Dialog", message, buttons, active=True)], id=id, active=False)
    for i, existing in enumerate(objects):
        if existing.get("id") == id:
            objects[i] = o
            return
    objects.append(o)


popup("PermissionForAd", "permissionForAd", "Watch a short video to be revived?", [
    button("Yes", "Watch", [handler(M, "gameManager", "WatchVideo_yes")], pair(True)),
    button("No", "No, thanks", [handler(M, "gameManager", "WatchVideo_No")], pair(False)),
])
popup("CheckInternet", "checkInternet", "No video could be loaded. Check your internet connection.", [
    button("Ok", "OK", [handler(M, "gameManager", "Ok_CheckInternet")], rect((0.5, 0), None, (0, 36), (300, 80), (0.5, 0))),
])
# Shown the moment the reward is earned: RewardRevive brings the player back up there and then.
popup("YouAreRewarded", "youAreRewarded", "You are back on your feet. Mind the rotten boards.", [
    button("Ok", "OK", [handler(M, "gameManager", "ok_RewardedPannel")], rect((0.5, 0), None, (0, 36), (300, 80), (0.5, 0))),
], extra=[{"type": "RewardRevive"}])

# The danger: rotten floorboards in the storage room (upper floor, y = 2.8, behind the
# locked door), along the north wall under the window, between the door's swing and the
# crate in the corner. A straight walk from the door to the shelves passes south of them.
# Stepping on them opens the revive offer; the safe point stands in the middle of the room,
# clear of the door's swing, the shelves and the table, facing the door (west).
RED = [0.05, 0.035, 0.03, 1]
WOOD = [0.22, 0.15, 0.1, 1]


def box(name, pos, scale, color, rot=(0, 0, 0)):
    return {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale), "components": [
        {"type": "MeshFilter", "fields": {"mesh": "Cube"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"color": color}]}}]}


danger = {
    "id": "rottenFloorboards", "name": "RottenFloorboards", "layer": "Ignore Raycast",
    "position": [9.75, 2.8, 9.47],
    "components": [
        {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [1.0, 1.0, 0.65], "isTrigger": True}},
        {"type": "ReviveDanger", "fields": {"SafePoint": "@rottenFloorboardsSafePoint"}},
    ],
    "children": [
        box("Hole", (0, 0.005, 0), (0.95, 0.01, 0.6), RED),
        box("BrokenBoardA", (-0.28, 0.02, 0.03), (0.16, 0.03, 0.62), WOOD, (6, 4, -14)),
        box("BrokenBoardB", (0.3, 0.02, -0.03), (0.16, 0.03, 0.58), WOOD, (-5, -7, 11)),
    ],
}
safe = {"id": "rottenFloorboardsSafePoint", "name": "RottenFloorboardsSafePoint",
        "position": [9.0, 2.8, 7.6], "rotation": [0, -90, 0]}
for new in (danger, safe):
    for i, existing in enumerate(objects):
        if existing.get("id") == new["id"]:
            objects[i] = new
            break
    else:
        objects.append(new)

# --- the HUD, the panels and the loading screen (gameplay) ---------------------------

# Draw order of the gameplay scene's canvases: the player's reticle and hints (5) under
# the story panel (6) and the dialogs (8), under the sound manager's settings panel,
# rate-us popup and address notice (10), under the loading screen (30).
def set_order(o, order):
    for c in o["components"]:
        if c["type"] == "Canvas":
            c.setdefault("fields", {})["sortingOrder"] = order


set_order(by_name["Story"], 6)
set_order(by_name["Dialogs"], 8)
for panel in by_name["Dialogs"]["children"]:
    for c in panel.get("components", []):
        if c["type"] == "Image":
            c.setdefault("fields", {})["color"] = [0, 0, 0, 0.78]

# The pause panel: Resume, Settings, Retry and Menu in a column (the settings are
# reachable from the pause on a desktop, whose locked cursor cannot reach the HUD's cog).
PAUSE_ROWS = [("ResumeButton", "Resume", "Resume"), ("SettingsButton", "Settings", "Setting"),
              ("RetryButton", "Retry", "Retry"), ("MenuButton", "Menu", "Menu")]
pause = next(p for p in by_name["Dialogs"]["children"] if p["name"] == "PausePanel")
title = next(c for c in pause["children"] if c["name"] == "Title")
pause["children"] = [title] + [
    obj(name, [rect((0.5, 0.5), None, (0, 40 - i * 86), (340, 70)), {"type": "Image", "fields": {"color": [0.85, 0.8, 0.7, 0.95]}},
               {"type": "Button", "fields": {"onClick": [handler(M, "gameManager", op)]}}],
        [obj("Text", [stretch(), text(caption, 32, color=[0.1, 0.08, 0.08, 1])])])
    for i, (name, caption, op) in enumerate(PAUSE_ROWS)]
for c in title["components"]:
    if c["type"] == "RectTransform":
        c["fields"].update({"anchorMin": [0.1, 0.72], "anchorMax": [0.9, 0.86]})

# The loading screen: shown at once by Retry, Next and Menu, drawn over everything.
objects[objects.index(by_name["Loading"])] = loading_screen(hint="Esc pauses the game. Your tasks are at the top left.")

write("scenes/gameplay.json", game)

# --- the player's HUD (template) -----------------------------------------------------

# The reticle and the control hints are pictures, not controls: a finger that lands on
# them looks around, it is not kept by the UI.
player = load("templates/player.json")


def walk(o):
    yield o
    for ch in o.get("children", []):
        yield from walk(ch)


for o in walk(player["object"]):
    # the player's ears are at its eyes: positional sounds are heard from the camera
    if o.get("name") == "FirstPersonCharacter" and not any(c["type"] == "AudioListener" for c in o["components"]):
        o["components"].append({"type": "AudioListener"})
    if o.get("name") in ("Reticle", "MouseLMBHelperIcon", "MouseRMBHelperIcon"):
        for c in o["components"]:
            if c["type"] == "Image":
                c.setdefault("fields", {})["raycastTarget"] = False

# Phones: the canvas scales as the HUD's does (a blend of width and height), so at 390 x
# 844 upright the reticle's label is as legible as on a desktop, and nothing leaves a
# short landscape screen (844 x 390): the hints keep to the bottom corners, clear of a
# notch or a home bar, the journal to a box that fits either way up (its page 3:4, the
# buttons at the box's corners).
PHONE_PLACES = {
    "MouseLMBHelperIcon": ((0, 0), (150, 90)), "MouseLMBHelperText": ((0, 0), (250, 90)),
    "MouseRMBHelperIcon": ((1, 0), (-250, 90)), "MouseRMBHelperText": ((1, 0), (-150, 90)),
    "JournalBackground": ((0.5, 0.5), (0, 0), (620, 620)), "JournalPage": ((0.5, 0.5), (0, 0), (420, 560)),
    "PreviousButton": ((0.5, 0.5), (-262, -255)), "NextButton": ((0.5, 0.5), (262, -255)),
    "CloseButton": ((0.5, 0.5), (262, 255)),
}
for o in walk(player["object"]):
    if o.get("name") == "InteractionHUD":
        next(c for c in o["components"] if c["type"] == "Canvas")["fields"]["matchWidthOrHeight"] = 0.5
    place = PHONE_PLACES.get(o.get("name"))
    if place:
        f = next(c for c in o["components"] if c["type"] == "RectTransform").setdefault("fields", {})
        f.update(anchorMin=list(place[0]), anchorMax=list(place[0]), anchoredPosition=list(place[1]))
        if len(place) > 2:
            f["sizeDelta"] = list(place[2])
write("templates/player.json", player)
