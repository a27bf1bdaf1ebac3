#!/usr/bin/env python3
"""Writes the front end's scene files: the splash scene, the main menu's UI (added to
the sound manager, settings panel and loading screen the menu already holds), and the
templates of the selection, store and tutorial screens.

Run from the repository root: python3 tools/scenes/front_end_scenes.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from ui import *  # noqa: E402,F401,F403

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")


def write(path, data):
    with open(os.path.join(CONTENT, path), "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


# Each pram's look (the pram shop and the hall's pram): hood, trim and body textures.
PRAM_LOOKS = [("fabric", "wood_floor", "wood_floor"), ("wallpaper_damask", "fabric", "wallpaper_damask"),
              ("wallpaper_stripes", "fabric", "wallpaper_stripes")]

# The settings panel's rows, top down: music, sound, vibration, captions, the two levels,
# the graphics quality and reduced flashing, then OK.
GRAPHICS_ROWS = ("qualityButton", "reduceFlashingToggle")


# The menu's banner takes the top 50 units: what sits at the top of its screens goes below it.
BANNER_TOP = 62

# The settings panel sits a little low: the banner takes the top of the screen.
SETTINGS_TOP = 242


def settings_row(row):
    return rect((0.5, 0.5), None, (0, SETTINGS_TOP - row * 64), (440, 56))


def safe_area(children, id="safeArea"):
    return obj("SafeArea", [stretch(), {"type": "SafeAreaPanel"}], children, id=id)


# --- splash -------------------------------------------------------------------------

# The ad mediator and the cross-promotion fetcher live from the splash on; the menu holds
# a copy too (a run started at the menu), which destroys itself after the splash's.
AD_SERVICES = {"template": "AdServices", "id": "adServices", "name": "AdServices"}

splash = {"objects": [
    AD_SERVICES,
    obj("SplashCanvas", screen_canvas(0), [
        obj("Background", [stretch(), image(DARK, raycast=False)]),
        safe_area([
            obj("Title", [rect((0.5, 0.5), None, (0, 90), (900, 140)), text("HUSHABYE", 96)]),
            obj("SplashText", [rect((0.5, 0.5), None, (0, -90), (700, 140)), text("", 40),
                               {"type": "AudioSource", "fields": {"clip": "game/cue", "loop": False,
                                                                  "playOnAwake": False}},
                               {"type": "Splash", "fields": {"letterPause": 0.1, "textComp": "@splashText",
                                                             "SceneTime": 3}}], id="splashText"),
        ]),
    ]),
]}
write("scenes/splash.json", splash)

# --- main menu ----------------------------------------------------------------------

with open(os.path.join(CONTENT, "scenes/main_menu.json")) as f:
    menu = json.load(f)
objects = menu["objects"]
by_name = {o["name"]: o for o in objects}

# The sound manager's object carries the canvas of the settings panel and of the rate-us
# popup, which live on with it into the gameplay scene.
sounds = by_name["SoundsManager"]
sounds["components"] = [c for c in sounds["components"] if c["type"] != "Canvas"] + [canvas(10)]
kids = [c for c in sounds["children"] if c["name"] not in ("RateUs", "graphicsSettings")]
for c in kids:
    if c["name"] == "Settings":
        c["components"] = [stretch(), image(DIM)]
        # (the captions toggle is added by tools/scenes/story_scenes.py; the graphics rows
        # are written below)
        rows = {"musicToggle": ("Music", 0), "soundToggle": ("Sound", 1), "vibrationToggle": ("Vibration", 2),
                "captionsToggle": ("Captions", 3), "soundsSlider": ("Sound level", 4),
                "musicSlider": ("Music level", 5), "OkButton": ("OK", 8)}
        c["children"] = [x for x in c["children"] if x["name"] not in GRAPHICS_ROWS]
        # A solid box behind the rows, first so that it draws under them: nothing of the
        # screen behind shows between the rows.
        c["children"] = [ch for ch in c["children"] if ch["name"] not in ("Box", "Title")]
        c["children"][0:0] = [obj("Box", [rect((0.5, 0.5), None, (0, SETTINGS_TOP - 256 - 4), (540, 644)), panel_image()]),
                              obj("Title", [rect((0.5, 0.5), None, (0, SETTINGS_TOP + 42), (440, 28)), text("Settings", 28)])]
        for i, child in enumerate(c["children"]):
            if child["name"] in ("Box", "Title"):
                continue
            caption, row = rows[child["name"]]
            slider = next((x for x in child["components"] if x["type"] == "Slider"), None)
            if slider:
                keep = {k: v for k, v in slider["fields"].items() if k not in ("fillRect", "handleRect", "valueText")}
                c["children"][i] = slider_row(child["name"], caption, child["id"], keep, settings_row(row))
                continue
            child["components"] = [x for x in child["components"] if x["type"] not in ("RectTransform", "Image")]
            child["components"][0:0] = [settings_row(row), button_image()]
            child["children"] = [label(caption)]
            for control in child["components"]:
                if control["type"] in ("Toggle", "Button"):
                    control.setdefault("fields", {})["spriteState"] = dict(LOOKS)
            toggle = next((x for x in child["components"] if x["type"] == "Toggle"), None)
            if toggle:
                # the check mark shows whether the setting is on
                check = child["id"] + "Check"
                toggle["fields"]["graphic"] = "@" + check
                child["children"].append(check_box(check))
        # the graphics: the quality button names the quality, the toggle reduces flashing
        graphics = [
            button("qualityButton", "Quality", [handler("graphicsSettings", "GraphicsSettings", "NextQuality")],
                    settings_row(6), id="qualityButton"),
            obj("reduceFlashingToggle", [
                settings_row(7), button_image(),
                {"type": "Toggle", "fields": {"isOn": False, "spriteState": dict(LOOKS),
                                              "graphic": "@reduceFlashingToggleCheck", "onValueChanged": [
                    handler("graphicsSettings", "GraphicsSettings", "ReduceFlashingController")]}},
            ], [label("Reduce flashing"), check_box("reduceFlashingToggleCheck")], id="reduceFlashingToggle"),
        ]
        graphics[0]["children"][-1]["id"] = "qualityButtonLabel"
        ok = next(i for i, x in enumerate(c["children"]) if x["name"] == "OkButton")
        c["children"][ok:ok] = graphics
# beside the panel, not in it: the player's graphics apply from the start, panel shut or open
kids.append(obj("graphicsSettings", [{"type": "GraphicsSettings", "fields": {
    "QualityText": "@qualityButtonLabel", "ReduceFlashingToggle": "@reduceFlashingToggle"}}], id="graphicsSettings"))
kids.append(obj("RateUs", [{"type": "RateUs", "fields": {"RateUsPopup": "@rateUsPopup"}}], [
    dialog("RateUsPopup", "Enjoying Hushabye? Rate it on the store.", [
        button("Rate", "Rate now", [handler("rateUs", "RateUs", "GoToStoreLink")], pair(True)),
        button("NotNow", "Not now", [handler("rateUs", "RateUs", "NotNow")], pair(False)),
    ], id="rateUsPopup"),
], id="rateUs"))
sounds["children"] = kids

# A page that cannot be opened (no browser) is said on screen with its address; it lives
# with the sound manager, so it also answers the rate-us popup and the gameplay panels.
kids = [c for c in sounds["children"] if c["name"] != "UrlNotice"]
kids.append(obj("UrlNotice", [{"type": "UrlNotice", "fields": {"Panel": "@urlNoticePanel",
                                                               "Message": "@urlNoticeMessage"}}], [
    dialog("UrlNoticePanel", "", [
        button("Ok", "OK", [handler("urlNotice", "UrlNotice", "Close")],
               rect((0.5, 0), None, (0, 36), (300, 80), (0.5, 0))),
    ], id="urlNoticePanel", box=(900, 360)),
], id="urlNotice"))
sounds["children"] = kids
message = sounds["children"][-1]["children"][0]["children"][0]["children"][0]
message["id"] = "urlNoticeMessage"

# The loading screen draws above everything of the menu.
objects[objects.index(by_name["Loading"])] = loading_screen()
by_name["Loading"] = objects[[o["name"] for o in objects].index("Loading")]

M = "menuController"


def icon_slot(index, pos):
    """A cross-promotion icon: hidden until entry `index` of the list has its picture; the
    frame (its first child) shows with it."""
    return obj("Icon%d" % index, [rect((0.5, 1), None, pos, (120, 120), (0.5, 1)), image(WHITE),
                                  {"type": "Button", "fields": {"interactable": True}},
                                  {"type": "TSIconAds", "fields": {"indexOfAd": index}}], [
        obj("Frame", [rect((0.5, 0), None, (0, -30), (140, 28), (0.5, 0)), text("Free game", 20)], active=False),
    ], id="icon%d" % index)


def icon_holder(name, role, slots, placement, id):
    """A holder of icon slots; its scene handler switches its first child by scene."""
    return obj(name, [placement, {"type": "IconAdSceneHandling", "fields": {"scene": role}}], [
        obj("Slots", [stretch()], slots, active=False),
    ], id=id)


# Two columns of icons either side of the menu's buttons, shown with its main state.
menu_icons = [
    icon_holder("IconsLeft", "MainMenu", [icon_slot(1, (0, 0)), icon_slot(2, (0, -170))],
                rect((0, 0.5), None, (40, -40), (140, 330), (0, 0.5)), "menuIconsLeft"),
    icon_holder("IconsRight", "MainMenu", [icon_slot(3, (0, 0)), icon_slot(4, (0, -170))],
                rect((1, 0.5), None, (-40, -40), (140, 330), (1, 0.5)), "menuIconsRight"),
]
# Each: object name, caption, handler (a M_Controller operation, or a menu screen to open).
menu_buttons = [
    ("Play", "Play", "PlayBtn"), ("LevelsButton", "Choose a level", 0), ("ShopButton", "Nursery shop", 1),
    ("PramButton", "Prams", 2), ("SettingsButton", "Settings", "MainToSettings"),
    ("RateButton", "Rate us", "RateUSBtn"), ("PrivacyButton", "Privacy policy", "PolicyBtn"),
    ("ExitButton", "Exit", "Exit")]
ROW, GAP = 52, 10


def menu_button(i, name, caption, op):
    h = handler(M, "M_Controller", op) if isinstance(op, str) else handler("menuScreens", "MenuScreens", "Open", op)
    return button(name, caption, [h], column(i, ROW, GAP))
# The menu stands on the left, over a shade, and leaves the rest of the screen to the
# title scene behind it: the nursery at night.
MENU_X = 210
menu_canvas = obj("MenuCanvas", screen_canvas(0), [
    obj("Background", [rect((0, 0), (0.62, 1), (0, 0), (0, 0)), sprite("shade", raycast=False)]),
    safe_area([
        obj("Title", [rect((0, 1), None, (MENU_X - 90, -56), (600, 110), (0, 1)), text("HUSHABYE", 92)],
            id="menuTitle"),
        obj("Buttons", [rect((0, 0.5), None, (MENU_X, -92), (420, len(menu_buttons) * (ROW + GAP) - GAP), (0, 0.5))], [
            menu_button(i, name, caption, op) for i, (name, caption, op) in enumerate(menu_buttons)
        ], id="menuButtons"),
        obj("BatParticles", [rect((0.5, 1), (0.5, 1), (0, -120), (600, 200), (0.5, 1)),
                             {"type": "ParticleSystem", "fields": {"looping": True, "playOnAwake": True}}],
            id="batParticles", active=False),
    ] + menu_icons),
    # Later siblings draw on top: a fresh install meets the policy first, then consent.
    dialog("ConsentPanel", "May we show you ads chosen for you? You can still play either way.", [
        button("Accept", "Yes, personalise", [handler("consent", "ConcentAndPolicy", "Accept")], pair(True)),
        button("Decline", "No, thanks", [handler("consent", "ConcentAndPolicy", "Decline")], pair(False)),
        button("ShowPrivacy", "What is this?", [handler("consent", "ConcentAndPolicy", "ShowPrivacy")],
               rect((0.5, 0), None, (0, 136), (300, 56), (0.5, 0))),
    ], id="consentPanel"),
    dialog("ConsentPrivacy", "Ads help keep Hushabye free. Personalised ads use what the ad network knows "
           "about your device; without consent you see ads that do not.", [
        button("Ok", "OK", [handler("consent", "ConcentAndPolicy", "PrivacyOkay")],
               rect((0.5, 0), None, (0, 36), (300, 80), (0.5, 0))),
    ], id="consentPrivacy"),
    dialog("PolicyPanel", "Please read and accept our privacy policy to play.", [
        button("AcceptPolicy", "Accept", [handler(M, "M_Controller", "PolicyAcceptBtn")], pair(True)),
        button("ReadPolicy", "Read policy", [handler(M, "M_Controller", "OpenPrivacyBtn")], pair(False)),
        # shown only when the menu's button opened the panel
        button("Back", "Back", [handler(M, "M_Controller", "PolicyBackBtn")],
               rect((0, 1), None, (24, -BANNER_TOP), (160, 64), (0, 1)), id="policyBack", active=False),
    ], id="policyPanel"),
    dialog("ExitPanel", "Leave Hushabye?", [
        button("Yes", "Yes", [handler(M, "M_Controller", "ExitYes")], pair(True)),
        button("No", "No", [handler(M, "M_Controller", "ExitNo")], pair(False)),
    ], id="exitPanel"),
])
controllers = [
    obj("MenuController", [{"type": "M_Controller", "fields": {
        "MainMenu": ["@menuTitle", "@menuButtons", "@menuIconsLeft", "@menuIconsRight"], "Policy_Panel": "@policyPanel",
        "Exit_Panel": "@exitPanel", "BatParticles": "@batParticles", "Policy_Back": "@policyBack"}}], id=M),
    obj("Consent", [{"type": "ConcentAndPolicy", "fields": {
        "consentPanel": "@consentPanel", "privacyPanel": "@consentPrivacy"}}], id="consent"),
]


# --- the menu's own screens: level selection, the nursery shop, the prams ------------

def screen_root(name, id, children):
    """A full-screen panel over the menu (its own canvas, above the menu's and below the
    settings and the loading screen), closed until the menu opens it."""
    return obj(name, [canvas(5), {"type": "SafeAreaDetection"}], [
        # the nursery shows dimly through; it catches the clicks meant for the menu under it
        obj("Background", [stretch(), image([0.05, 0.045, 0.07, 0.9])]),
    ] + children, id=id, active=False)


_areas = iter(range(1, 100))


def screen_area(children):
    return safe_area(children, id="screenSafeArea%d" % next(_areas))


def close_button():
    return button("Back", "Back", [handler("menuScreens", "MenuScreens", "Close")],
                  rect((0, 1), None, (24, -BANNER_TOP), (180, 72), (0, 1)))


def heading(caption):
    return obj("Title", [rect((0.5, 1), None, (0, -BANNER_TOP), (800, 90), (0.5, 1)), text(caption, 56)])


def cash_label(id):
    return obj("Cash", [rect((1, 1), None, (-24, -BANNER_TOP), (360, 64), (1, 1)), text("0", 36, "MiddleRight")], id=id)


# Levels: the mode page (the house is the one mode), then the five levels, open as far as
# the saved progress goes; Play starts the chosen one.
GAME_MODES = ["The house"]
LEVEL_NAMES = ["Hush", "Upstairs", "Bath time", "The hammer", "Lullaby"]
level_cells = []
for k, name in enumerate(LEVEL_NAMES):
    level_cells.append(button("Level%d" % (k + 1), "%d\n%s" % (k + 1, name), [
        handler("levelChoice", "levelManager", "levelSetting", k + 1),
        handler("levelChoice", "ReportEvents", "LevelClicked", k + 1)],
        rect((0, 0.5), (0, 0.5), (k * 190, 0), (170, 170), (0, 0.5)), id="menuLevel%d" % k, extra=[
            obj("Lock", [rect((0, 0), (1, 1), (0, 0), (0, 0)), sprite("button", [0, 0, 0, 0.7], raycast=False, sliced=sprites.BUTTON_BORDER)], [
                obj("Text", [rect((0.5, 1), None, (0, -8), (160, 36), (0.5, 1)), text("Locked", 24)])]),
            obj("Selected", [rect((0.5, 0), None, (0, 10), (130, 12), (0.5, 0)),
                                 sprite("track_fill", sliced=sprites.TRACK_BORDER)], active=False)]))
level_screen = screen_root("LevelSelection", "levelSelection", [
    screen_area([
        heading("Choose a story"),
        obj("ModePage", [stretch()], [
            obj("Modes", [rect((0.5, 0.5), None, (0, 0), (300, 260))], [
                button("Mode%d" % i, m, [handler("modeChoice", "ModeSelection", "SelectMode", i)],
                       rect((0.5, 0.5), None, (0, 0), (260, 260)), id="menuMode%d" % i, extra=[
                           obj("Selected", [rect((0.5, 0), None, (0, 10), (200, 12), (0.5, 0)),
                                            sprite("track_fill", sliced=sprites.TRACK_BORDER)], active=False)])
                for i, m in enumerate(GAME_MODES)]),
            button("Next", "Next", [handler("levelsPage", "MenuScreens", "Open", 0)],
                   rect((1, 0), None, (-24, 24), (240, 80), (1, 0)), id="menuModeNext", interactable=False),
        ], id="menuModePage"),
        close_button(),
    ]),
    obj("ModeSelection", [{"type": "ModeSelection", "fields": {
        "PlayBtn": "@menuModeNext", "ModeBtns": ["@menuMode%d" % i for i in range(len(GAME_MODES))]}}],
        id="modeChoice"),
    # The level page opens over the mode page (a second MenuScreens: the level page alone).
    obj("LevelsPage", [{"type": "MenuScreens", "fields": {"Screens": ["@menuLevelsPage"]}}], id="levelsPage"),
    obj("LevelPageHolder", [stretch()], [
        obj("LevelsPage", [stretch(), image([0.05, 0.045, 0.07, 1])], [
            screen_area([
                heading("Choose a level"),
                obj("Mode0Page", [stretch()], [
                    obj("Levels", [rect((0.5, 0.5), None, (0, 0), (len(LEVEL_NAMES) * 190 - 20, 170))],
                        level_cells, id="menuMode0Levels", active=False),
                ], id="menuMode0PageLevels", active=False),
                button("Back", "Back", [handler("menuScreens", "MenuScreens", "Close")],
                       rect((0, 1), None, (24, -BANNER_TOP), (180, 72), (0, 1))),
                button("Play", "Play", [handler("levelChoice", "levelManager", "NextSceneBtn")],
                       rect((1, 0), None, (-24, 24), (240, 80), (1, 0)), id="menuLevelsPlay", interactable=False),
            ]),
            obj("LevelManager", [{"type": "levelManager", "fields": {
                "gamePlayScenes": "Single", "ModeContainer": ["@menuMode0PageLevels"],
                "LevelBtnsContainer": ["@menuMode0Levels"], "levelButton": [None] * len(LEVEL_NAMES),
                "NextBtn": "@menuLevelsPlay"}}, {"type": "ReportEvents"}], id="levelChoice"),
        ], id="menuLevelsPage", active=False),
    ]),
])

# The nursery shop: the baby's outfits, bought with cash, one of them worn.
OUTFITS = [("White frock", 0.3, 0.5, 0.4, 0), ("Lullaby blue", 0.6, 0.6, 0.6, 300),
           ("Rosebud", 0.5, 0.8, 0.7, 600), ("Bunny suit", 0.9, 0.7, 0.9, 1200)]
OUTFIT_COLOURS = [[0.92, 0.9, 0.86, 1], [0.45, 0.6, 0.85, 1], [0.85, 0.45, 0.55, 1], [0.75, 0.72, 0.7, 1]]
SH = "shop"


def shop_button(name, caption, arg, placement, id=None, active=True):
    return button(name, caption, [handler(SH, "playerStoreManager", "BtnController", arg)], placement,
                  id=id, active=active)


shop_screen = screen_root("NurseryShop", "nurseryShop", [
    screen_area([
        heading("Nursery shop"),
        cash_label("shopCash"),
        obj("Cards", [rect((0.5, 0.5), None, (0, 30), (340, 340))], [
            obj("Item%d" % i, [stretch(), panel_image()], [
                obj("Frock", [rect((0.5, 1), None, (0, -30), (150, 170), (0.5, 1)), image(OUTFIT_COLOURS[i], False)]),
                obj("Name", [rect((0.5, 0), None, (0, 80), (320, 44), (0.5, 0)), text(n, 30)]),
                obj("Price", [rect((0.5, 0), None, (20, 24), (200, 48), (0.5, 0)), text(str(p), 32)],
                    id="shopPrice%d" % i),
                obj("PriceTag", [rect((0.5, 0), None, (-80, 24), (60, 40), (0.5, 0)), text("cash", 22)],
                    id="shopPriceTag%d" % i),
            ], id="shopItem%d" % i, active=(i == 0))
            for i, (n, _, _, _, p) in enumerate(OUTFITS)]),
        obj("Models", [], [obj("Model%d" % i, [], id="shopModel%d" % i, active=(i == 0)) for i in range(len(OUTFITS))]),
        obj("Properties", [rect((0, 0.5), None, (40, 30), (280, 210), (0, 0.5))], [
            obj(n, [rect((0, 1), (1, 1), (0, -i * 72), (0, 64), (0.5, 1))], [
                obj("Label", [rect((0, 1), (1, 1), (0, 0), (0, 28), (0.5, 1)), text(n, 22, "MiddleLeft")]),
                obj("Bar", [rect((0, 0), (1, 0), (0, 0), (0, 24), (0.5, 0)), image(BUTTON),
                            {"type": "Slider", "fields": {"interactable": False}}], id="shop%s" % n)])
            for i, n in enumerate(["Warmth", "Softness", "Charm"])]),
        shop_button("Previous", "<", "Previous", rect((0.5, 0.5), None, (-250, 30), (96, 96)), id="shopPrev"),
        shop_button("Next", ">", "Next", rect((0.5, 0.5), None, (250, 30), (96, 96)), id="shopNext"),
        shop_button("Buy", "Buy", "Buy", rect((0.5, 0), None, (0, 24), (260, 80), (0.5, 0)), id="shopBuy"),
        shop_button("Equip", "Dress the baby", "Equipe", rect((0.5, 0), None, (0, 24), (300, 80), (0.5, 0)),
                    id="shopSelect", active=False),
        obj("Equipped", [rect((0.5, 0), None, (0, 24), (300, 80), (0.5, 0)), panel_image(), text("Wearing it", 30)],
            id="shopSelected", active=False),
        close_button(),
        button("Prams", "Prams", [handler("menuScreens", "MenuScreens", "Open", 2)],
               rect((1, 0), None, (-24, 24), (240, 80), (1, 0))),
        obj("VideoButton", [rect((1, 0), None, (-24, 120), (240, 80), (1, 0)), button_image()], id="shopVideo"),
    ]),
    dialog("ConfirmBuy", "Buy this outfit?", [
        button("Yes", "Yes", [handler(SH, "playerStoreManager", "YNButton", "Yes")], pair(True)),
        button("No", "No", [handler(SH, "playerStoreManager", "YNButton", "No")], pair(False))], id="shopConfirm"),
    dialog("NotEnoughCash", "Not enough cash. Finish a level or watch a video in the pram shop.", [
        button("Ok", "OK", [handler(SH, "playerStoreManager", "OKButton")],
               rect((0.5, 0), None, (0, 36), (300, 80), (0.5, 0)))], id="shopNec"),
    obj("Click", [{"type": "AudioSource", "fields": {"clip": "sfx/button_click", "loop": False, "playOnAwake": False}}],
        id="shopClick"),
    obj("ShopManager", [{"type": "playerStoreManager", "fields": {
        "itemSwipe": ["@shopItem%d" % i for i in range(len(OUTFITS))],
        "ModelSwipe": ["@shopModel%d" % i for i in range(len(OUTFITS))],
        "VideoButton": "@shopVideo", "buy_button": "@shopBuy", "select_button": "@shopSelect",
        "selected_button": "@shopSelected", "NECMessage": "@shopNec", "ConfirmBuy": "@shopConfirm",
        "FirstProperty": "@shopWarmth", "SecondProperty": "@shopSoftness", "ThirdProperty": "@shopCharm",
        "FirstValues": [o[1] for o in OUTFITS], "SecondValues": [o[2] for o in OUTFITS],
        "ThirdValues": [o[3] for o in OUTFITS],
        "ItemPrices": ["@shopPrice%d" % i for i in range(len(OUTFITS))],
        "ItemPricesImages": ["@shopPriceTag%d" % i for i in range(len(OUTFITS))],
        "next_button": "@shopNext", "prev_button": "@shopPrev", "totalCashText": "@shopCash",
        "BtnClickSound": "@shopClick"}}], id=SH),
])

# The prams: bought with cash, cash earned by a rewarded video; the chosen one is the
# pram in the house's hall, and Ride goes to play through the loading screen.
PRAMS = [("Wicker pram", 45, 40, 55, 0), ("Carriage pram", 60, 70, 60, 500), ("Jogging pram", 90, 65, 80, 1500)]
PR = "prams"
pram_screen = screen_root("PramSelection", "pramSelection", [
    obj("Preview", [{"type": "Animator"}], id="pramPreview"),
    screen_area([
        obj("Hud", [stretch()], [
            heading("Prams"),
            cash_label("pramCash"),
            obj("Names", [rect((0.5, 0.5), None, (0, 60), (480, 60)), text("", 40),
                          {"type": "ShownItemName", "fields": {"Selection": "@prams",
                                                               "Names": [n for n, *_ in PRAMS]}}]),
            obj("Price", [rect((0.5, 0.5), None, (0, 0), (300, 50), (0.5, 0.5)), text("0", 32)], id="pramPrice"),
            obj("Stats", [rect((0, 0.5), None, (40, 0), (300, 210), (0, 0.5))], [
                obj(n, [rect((0, 1), (1, 1), (0, -i * 72), (0, 64), (0.5, 1))], [
                    obj("Label", [rect((0, 1), (1, 1), (0, 0), (0, 28), (0.5, 1)), text(label, 22, "MiddleLeft")]),
                    obj("Bar", [rect((0, 0), (1, 0), (0, 0), (0, 24), (0.5, 0)),
                                {"type": "Image", "fields": {"color": BUTTON, "raycastTarget": False,
                                                             "fillAmount": 0}}],
                        id="pram%s" % n)])
                for i, (n, label) in enumerate([("Speed", "Speed"), ("Brakes", "Brakes"), ("RoadGrip", "Grip")])]),
            button("Previous", "<", [handler(PR, "VehicleSelection", "Previous")],
                   rect((0.5, 0.5), None, (-330, 30), (96, 96)), id="pramPrev"),
            button("Next", ">", [handler(PR, "VehicleSelection", "Next")],
                   rect((0.5, 0.5), None, (330, 30), (96, 96)), id="pramNext"),
            button("Buy", "Buy", [handler(PR, "VehicleSelection", "Buy")],
                   rect((0.5, 0), None, (0, 24), (260, 80), (0.5, 0)), id="pramBuy"),
            button("Select", "Ride", [handler(PR, "VehicleSelection", "Select")],
                   rect((0.5, 0), None, (0, 24), (260, 80), (0.5, 0)), id="pramSelect", active=False),
            button("WatchVideo", "Free cash", [handler(PR, "VehicleSelection", "WatchVideo")],
                   rect((1, 0), None, (-24, 24), (240, 80), (1, 0))),
            button("Shop", "Nursery shop", [handler("menuScreens", "MenuScreens", "Open", 1)],
                   rect((1, 0), None, (-24, 120), (240, 80), (1, 0))),
            close_button(),
        ], id="pramHud"),
    ]),
    dialog("ConfirmBuy", "Buy this pram?", [
        button("Yes", "Yes", [handler(PR, "VehicleSelection", "Yes")], pair(True)),
        button("No", "No", [handler(PR, "VehicleSelection", "No")], pair(False))], id="pramConfirm"),
    dialog("NotEnoughCash", "Not enough cash. Finish a level or watch a video for some.", [
        button("Ok", "OK", [handler(PR, "VehicleSelection", "OKButton")],
               rect((0.5, 0), None, (0, 36), (300, 80), (0.5, 0)))], id="pramNec"),
    dialog("PermissionForAd", "Watch a short video for 250 cash?", [
        button("Yes", "Watch", [handler(PR, "VehicleSelection", "WatchVideo_yes")], pair(True)),
        button("No", "No, thanks", [handler(PR, "VehicleSelection", "WatchVideo_No")], pair(False))],
        id="pramPermission"),
    dialog("CheckInternet", "No video could be loaded. Check your internet connection.", [
        button("Ok", "OK", [handler(PR, "VehicleSelection", "Ok_CheckInternet")],
               rect((0.5, 0), None, (0, 36), (300, 80), (0.5, 0)))], id="pramCheckInternet"),
    dialog("YouAreRewarded", "250 cash is yours.", [
        button("Ok", "OK", [handler("pramRewardedClose", "MenuScreens", "Close")],
               rect((0.5, 0), None, (0, 36), (300, 80), (0.5, 0)))], id="pramRewarded"),
    obj("RewardedClose", [{"type": "MenuScreens", "fields": {"Screens": ["@pramRewarded"]}}], id="pramRewardedClose"),
    obj("VehicleSelection", [{"type": "VehicleSelection", "fields": {
        "UseLoading": "yes", "RewardedCoins": 250, "totalCashText": "@pramCash", "PriceText": "@pramPrice",
        "buyButton": "@pramBuy", "selectButton": "@pramSelect", "NECMessage": "@pramNec",
        "ConfirmBuy": "@pramConfirm", "CheckInternet": "@pramCheckInternet",
        "PermissionForAd": "@pramPermission", "youAreRewarded": "@pramRewarded",
        "nextButton": "@pramNext", "previousButton": "@pramPrev", "hud": "@pramHud",
        "Items": len(PRAMS), "specsSlider": ["@pramSpeed", "@pramBrakes", "@pramRoadGrip"],
        "Play": "@pramSelect", "PlayerCharacter": "@pramPreview",
        "SkinMaterial": "PramHood", "HelmatMaterial": "PramTrim", "BikeMaterial": "PramBody",
        "ModelSpecs": [{"Speed": s, "Brakes": b, "RoadGrip": g, "Price": p, "SkinTexture": PRAM_LOOKS[i][0],
                        "HelmatTexture": PRAM_LOOKS[i][1], "BikeTexture": PRAM_LOOKS[i][2]}
                       for i, (_, s, b, g, p) in enumerate(PRAMS)]}}],
        id=PR),
])

# The attract mode: left alone in its main state for half a minute, the menu shows the
# demonstration, until the player has finished it once (the saved "Demo").
TEASER = "Somewhere in the house a baby is crying.\nIt is late, and nobody else is home."
attract = obj("Attract", [{"type": "AttractMode", "fields": {"IdleSeconds": 30, "Demo": "@attractLayer"}}], [
    obj("AttractLayer", [canvas(4)], [
        obj("DemoHud", [stretch(), image(DARK)], [
            obj("Teaser", [rect((0.5, 0.5), None, (0, 60), (1000, 200)), text("", 40),
                           {"type": "TextTyper", "fields": {"letterPause": 0.06, "objective_text": TEASER}}]),
            button("TapButton", "Tap to play", [handler("attractDemo", "DemoController", "HereYouGoCall")],
                   rect((0.5, 0), None, (0, 120), (320, 90), (0.5, 0)), id="attractTap", active=False),
        ], id="attractHud", active=False),
        dialog("DemoCompletePopup", "The house is waiting. Put the baby to bed?", [
            button("Next", "To the menu", [handler("attractDemo", "DemoController", "NextBtn")], pair(True)),
            button("Retry", "Watch again", [handler("attractDemo", "DemoController", "RetryBtn")], pair(False))],
            id="attractComplete"),
        obj("DemoController", [{"type": "DemoController", "fields": {
            "Hud": "@attractHud", "TapBtn": "@attractTap", "DemoConmpletePop": "@attractComplete"}}], id="attractDemo"),
    ], id="attractLayer", active=False),
], id="attract")

screens = obj("MenuScreens", [{"type": "MenuScreens", "fields": {
    "Screens": ["@levelSelection", "@nurseryShop", "@pramSelection"]}}], [level_screen, shop_screen, pram_screen],
    id="menuScreens")

# The bats' panel slides down into place, the title's tagline comes a moment after the
# title, and time runs at its normal rate in the menu, whatever the game left.
title = menu_canvas["children"][1]["children"][0]
bats = menu_canvas["children"][1]["children"][2]
bats["components"].append({"type": "UI_SlideIn", "fields": {"slideType": "FromTop", "smooth": 0.12}})
title.setdefault("children", []).append(
    obj("Tagline", [rect((0.5, 0), None, (0, -2), (700, 28), (0.5, 0)), text("a lullaby for the small hours", 22)],
        id="menuTagline"))
title["components"].append({"type": "LazyLoad", "fields": {"GO": "@menuTagline", "TimeDelay": 0.8}})
controllers.append(obj("TimeScale", [{"type": "AutoTimeScale", "fields": {"TimeScale": 1}}]))

# --- the title scene: the nursery at night behind the menu ---------------------------
# The house itself (its template, as gen_house.py writes it: the same rooms, furniture
# and baked light as the levels), seen from the nursery's door towards the crib and the
# window, the moon behind the curtains, and the crib's mobile turning slowly.
U_FLOOR = 2.8
CRIB = (1.2, U_FLOOR, 9.45)


def placed(name, position, rotation, components, id=None):
    o = {"name": name, "position": list(position), "rotation": list(rotation), "components": components}
    if id:
        o["id"] = id
    return o


title_scene = [
    {"template": "House", "name": "TitleHouse"},
    placed("TitleCamera", (3.9, U_FLOOR + 1.5, 6.0), (8, -67, 0), [
        {"type": "Camera", "fields": {"fieldOfView": 56, "nearClipPlane": 0.05, "farClipPlane": 30,
                                      "backgroundColor": [0, 0, 0, 1]}},
        {"type": "AudioListener"}], id="titleCamera") | {"tag": "MainCamera"},
    placed("Mobile", (CRIB[0], U_FLOOR + 2.35, CRIB[2]), (0, 0, 0), [
        {"type": "MeshFilter", "fields": {"mesh": "mobile"}},
        {"type": "MeshRenderer", "fields": {"materials": ["HousePaintedWood", "HouseLinen"]}},
        {"type": "AutoMoveAndRotate", "fields": {"rotateDegreesPerSecond": [0, 12, 0]}}], id="titleMobile")
    | {"scale": [1.5, 1.5, 1.5]},
    # the moon in the nursery's window, on its night sky (the glass is that sky's face)
    placed("Moon", (0.012, U_FLOOR + 1.66, 7.78), (0, 0, 0), [
        {"type": "MeshFilter", "fields": {"mesh": "Sphere"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"shader": "Unlit", "color": [0.93, 0.94, 0.98, 1]}]}}])
    | {"scale": [0.004, 0.2, 0.2]},
    # the moon's light through the window, on the crib and the mobile
    placed("Moonglow", (0.45, U_FLOOR + 1.8, 8.6), (0, 0, 0), [
        {"type": "Light", "fields": {"type": "Point", "color": [0.62, 0.7, 1.0, 1], "intensity": 1.4, "range": 3.4}}]),
]

keep = [o for o in objects if o["name"] in ("SoundsManager", "Loading")]
menu["objects"] = [AD_SERVICES, keep[0]] + title_scene + [menu_canvas] + controllers + [attract, screens] + keep[1:]
write("scenes/main_menu.json", menu)


# --- gameplay: the banner's band, icons on the end panels ----------------------------

with open(os.path.join(CONTENT, "scenes/gameplay.json")) as f:
    game = json.load(f)
by_name = {o["name"]: o for o in game["objects"]}

# Everything on the HUD sits in its safe area, so notches and a phone's rounded corners
# cover none of it, held upright or on its side (390 x 844 and 844 x 390 alike: the HUD's
# canvas is then about 650 by 1410 units, or 1410 by 650).
hud = by_name["HUD"]
if not any(c["type"] == "SafeAreaDetection" for c in hud["components"]):
    hud["components"].append({"type": "SafeAreaDetection"})
hud_items = []
for o in hud["children"]:
    hud_items += o["children"] if o["name"] == "SafeArea" else [o]
hud_items = [o for o in hud_items if o["name"] not in ("Stick", "FullScreenButton")]

# The banner (the desktop SDK's strip is 50 units high on a canvas scaled as the HUD's)
# takes the top of the screen during play: the buttons sit in a row below it, and the
# task list below them across the whole width (a phone held upright has no room beside).
BANNER_BAND = 50 + 14
for o in hud_items:
    rt = next((c for c in o.get("components", []) if c["type"] == "RectTransform"), None)
    if not rt:
        continue
    if o["name"].startswith("Task_"):
        # Two lines each: upright, a long task wraps.
        rt["fields"].update(anchorMin=[0, 1], anchorMax=[1, 1], sizeDelta=[-48, 60],
                            anchoredPosition=[24, -BANNER_BAND - 84 - 60 * (int(o["name"][5:]) - 1)])
        # the task list is the babysitter's note: typewritten
        for c in o["components"]:
            if c["type"] == "Text":
                c["fields"]["font"] = TYPEWRITER
    elif o["name"] in ("PauseButton", "SettingButton"):
        rt["fields"]["anchoredPosition"][1] = -BANNER_BAND

# On a touch screen: the stick bottom left for the left thumb (the rest of the screen is
# the look area), GRAB bottom right for the right one, and full screen beside the
# settings (a phone's browser shows its bars otherwise).
stick = obj("Stick", [rect((0, 0), None, (32, 32), (200, 200), (0, 0)), image([1, 1, 1, 0.18]),
                      {"type": "TouchJoystick", "fields": {"movementRange": 70, "knob": "@hudStickKnob"}}], [
    obj("Knob", [rect((0.5, 0.5), None, (0, 0), (96, 96)), image([1, 1, 1, 0.45], raycast=False)],
        id="hudStickKnob")], id="hudStick", active=False)
full_screen = obj("FullScreenButton", [rect((1, 1), None, (-200, -BANNER_BAND), (72, 72), (1, 1)),
                                       image([0.1, 0.1, 0.12, 0.7]), {"type": "FullScreenButton"}], [
    obj("Text", [stretch(), text("\u21f1", 34, color=WHITE)])], id="hudFullScreen", active=False)
tutorials_at = next(i for i, o in enumerate(hud_items) if o["name"] == "Tutorials") if any(
    o["name"] == "Tutorials" for o in hud_items) else len(hud_items)
hud_items[tutorials_at:tutorials_at] = [stick, full_screen]
hud["children"] = [obj("SafeArea", [stretch(), {"type": "SafeAreaPanel"},
                                    {"type": "TouchScreenOnly", "fields": {"shown": ["@hudStick", "@hudFullScreen"]}}],
                       hud_items, id="hudSafeArea")]

# Icons of other games on the level's end panels, under their buttons.
for panel in by_name["Dialogs"]["children"]:
    if panel["name"] not in ("LevelCompletePanel", "LastLevelCompletePanel", "LevelFailedPanel"):
        continue
    key = panel["name"][0].lower() + panel["name"][1:]
    holder = obj("IconAds", [rect((0.5, 0.05), None, (0, 0), (3 * 170, 170), (0.5, 0)),
                             {"type": "IconAdSceneHandling", "fields": {"scene": "Popups"}}], [
        obj("Slots", [stretch()], [
            obj("Icon%d" % i, [rect((0, 1), None, (25 + (i - 1) * 170, 0), (120, 120), (0, 1)), image(WHITE),
                               {"type": "Button", "fields": {"interactable": True}},
                               {"type": "TSIconAds", "fields": {"indexOfAd": i}}], [
                obj("Frame", [rect((0.5, 0), None, (0, -30), (140, 28), (0.5, 0)), text("Free game", 20)],
                    active=False)], id="%sIcon%d" % (key, i))
            for i in (1, 2, 3)]),
    ], id=key + "IconAds")
    panel["children"] = [c for c in panel["children"] if c["name"] != "IconAds"] + [holder]
    if panel["name"] != "LevelFailedPanel":
        # A finished level pays cash for the shops, said under the panel's title.
        reward = obj("CashReward", [rect((0.5, 0.5), None, (0, 0), (600, 50)), text("", 30),
                                    {"type": "CashReward", "fields": {"Cash": 100, "Label": "@%sCash" % key}}],
                     id=key + "Cash")
        panel["children"] = [c for c in panel["children"] if c["name"] != "CashReward"] + [reward]
        panel["components"] = [c for c in panel["components"] if c["type"] != "CashReward"]


def pram_part(name, pos, scale, material):
    return {"name": name, "position": list(pos), "scale": list(scale), "components": [
        {"type": "MeshFilter", "fields": {"mesh": "Cube"}},
        {"type": "MeshRenderer", "fields": {"materials": [material]}}]}


# The pram chosen in the menu's pram shop stands in the hall by the front door, in that
# pram's look (no collider: it stands in nobody's way).
pram = {"id": "hallPram", "name": "Pram", "position": [7.05, 0, 0.75], "rotation": [0, 0, 0], "components": [
    {"type": "UpgradePlayerStat", "fields": {
        "SkinMaterial": "PramHood", "HelmatMaterial": "PramTrim", "BikeMaterial": "PramBody",
        "playerSkins": [{"SkinTexture": a, "HelmatTexture": b, "BikeTexture": c} for a, b, c in PRAM_LOOKS]}}],
    "children": [
        pram_part("Body", (0, 0.55, 0), (0.42, 0.3, 0.75), "PramBody"),
        pram_part("Hood", (0, 0.82, -0.22), (0.44, 0.28, 0.3), "PramHood"),
        pram_part("Handle", (0, 0.95, 0.5), (0.4, 0.04, 0.04), "PramTrim"),
        pram_part("HandleBar", (0, 0.8, 0.44), (0.04, 0.3, 0.04), "PramTrim"),
    ] + [pram_part("Wheel%d" % i, (x, 0.14, z), (0.05, 0.28, 0.28), "PramTrim")
         for i, (x, z) in enumerate([(-0.22, -0.28), (0.22, -0.28), (-0.22, 0.28), (0.22, 0.28)])]}
game["objects"] = [o for o in game["objects"] if o.get("id") != "hallPram"] + [pram]

# First play: two hints for ten seconds when the player first gets the controls (stacked
# bottom left, above the captions' row, clear of the task list and every button),
# and the interaction tips on the story panel, each shown until seen once.
hint_box = lambda anchor, pos, pivot, caption, id: obj(id[0].upper() + id[1:], [
    rect(anchor, None, pos, (460, 84), pivot), image(BOX, raycast=False), text(caption, 26)], id=id, active=False)
tutorials = obj("Tutorials", [stretch()], [
    obj("WalkHint", [{"type": "CarTutorial", "fields": {"Tutorial": "@walkHint"}}], [
        hint_box((0, 0), (24, 250), (0, 0), "Walk with W A S D\n(or the stick on the left)", "walkHint")]),
    obj("LookHint", [{"type": "RobotTutorial", "fields": {"Tutorial": "@lookHint"}}], [
        hint_box((0, 0), (24, 344), (0, 0), "Look around with the mouse\n(or drag on the right)", "lookHint")]),
], id="tutorials")
hud_area = hud["children"][0]
hud_area["children"] = [c for c in hud_area["children"] if c.get("name") != "Tutorials"] + [tutorials]

TIPS = ["E (or a click) picks up, uses or opens what the circle points at.",
        "Carry the baby where the task list says; a soft light marks the place.",
        "Hold Shift to look closely at what you carry; E again puts it down."]
tips = obj("InteractionTips", [stretch()], [
    obj("Tips", [rect((0.5, 1), None, (0, -70), (900, 110), (0.5, 1))], [
        obj("Tip%d" % i, [stretch(), panel_image()], [
            obj("Text", [rect((0, 0), (1, 1), (-90, 0), (-220, -16)), text(t, 24)]),
            button("GotIt", "Got it", [handler("interactionTips", "Demo", "OnDemo")],
                   rect((1, 0.5), None, (-16, 0), (160, 64), (1, 0.5)))], id="tip%d" % i, active=False)
        for i, t in enumerate(TIPS)], id="tips", active=False),
], id="interactionTipsHolder")
tips["components"].append({"type": "Demo", "fields": {"DemoList": ["@tip%d" % i for i in range(len(TIPS))],
                                                       "DemoObj": "@tips"}})
tips["id"] = "interactionTips"


def dress(o):
    """The gameplay scene's own screens in the front end's look: its texts in EB Garamond
    (the task list keeps its typewriter), and the pale buttons of its story and dialogs as
    designed buttons with their looks, their captions light on them."""
    comps = o.get("components", [])
    for c in comps:
        if c["type"] == "Text":
            c.setdefault("fields", {}).setdefault("font", SERIF)
    img = next((c for c in comps if c["type"] == "Image"), None)
    control = next((c for c in comps if c["type"] == "Button"), None)
    pale = img and not img["fields"].get("sprite") and img["fields"].get("color", WHITE)[:3] == [0.85, 0.8, 0.7]
    if control and pale:
        img["fields"] = button_image()["fields"]
        control.setdefault("fields", {})["spriteState"] = dict(LOOKS)
        for child in o.get("children", []):
            for c in child.get("components", []):
                if c["type"] == "Text":
                    c["fields"]["color"] = TEXT
    for child in o.get("children", []):
        dress(child)
story = by_name["Story"]
story["children"] = [c for c in story["children"] if c.get("name") != "InteractionTips"] + [tips]
for o in game["objects"]:
    dress(o)

# The rooms that ring: the tiled washroom and the stairwell, from the house's own plan.
sys.path.insert(0, os.path.join(ROOT, "tools"))
import gen_house  # noqa: E402


def reverb_zone(name, box, preset):
    (x0, x1), (y0, y1), (z0, z1) = box
    return {"name": name, "position": [(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2], "components": [
        {"type": "AudioReverbZone", "fields": {"size": [x1 - x0, y1 - y0, z1 - z0], "reverbPreset": preset}}]}


wash = gen_house.ROOMS["Washroom"]
sx0, sx1, sz0, sz1 = gen_house.STAIRWELL
rooms = obj("RoomReverb", children=[
    reverb_zone("Washroom", ((wash[2], wash[3]), (wash[0], wash[1]), (wash[4], wash[5])), "Bathroom"),
    # the flight and the well above it, a little wider than the steps
    reverb_zone("Stairwell", ((sx0 - 0.3, sx1 + 0.3), (gen_house.G_FLOOR, gen_house.U_CEIL), (sz0 - 0.4, sz1 + 0.4)),
                "StoneCorridor"),
])
game["objects"] = [o for o in game["objects"] if o.get("name") != "RoomReverb"] + [rooms]
write("scenes/gameplay.json", game)


# --- selection, store and tutorial screens (templates) ------------------------------

def template(name, root):
    write("templates/%s.json" % name, {"template": name, "object": root})


def back_button(target, comp, op, arg=None):
    return button("Back", "Back", [handler(target, comp, op, arg)],
                  rect((0, 1), None, (24, -24), (180, 72), (0, 1)))


modes = ["Story", "Nightmare", "Endless"]
template("ModeSelectionScreen", obj("ModeSelectionScreen", screen_canvas(0), [
    obj("Background", [stretch(), image(DARK, raycast=False)]),
    safe_area([
        obj("Title", [rect((0.5, 1), None, (0, -30), (800, 90), (0.5, 1)), text("Choose a mode", 56)]),
        obj("Modes", [rect((0.5, 0.5), None, (0, 10), (3 * 300 - 40, 260))], [
            button("Mode%d" % i, m, [handler("modeSelection", "ModeSelection", "SelectMode", i)],
                   rect((0, 0.5), (0, 0.5), (i * 300, 0), (260, 260), (0, 0.5)), id="mode%d" % i,
                   extra=[obj("Selected", [rect((0.5, 0), None, (0, 8), (200, 12), (0.5, 0)), image(WHITE)],
                              active=False)])
            for i, m in enumerate(modes)]),
        back_button("modeSelection", "ModeSelection", "OnBackBtn"),
        button("Play", "Play", [handler("modeSelection", "ModeSelection", "OnPlayBtn")],
               rect((1, 0), None, (-24, 24), (240, 80), (1, 0)), id="modePlay", interactable=False),
    ]),
    obj("ModeSelection", [{"type": "ModeSelection", "fields": {
        "PlayBtn": "@modePlay", "ModeBtns": ["@mode%d" % i for i in range(len(modes))]}}], id="modeSelection"),
]))


def level_grid(prefix, target, comp, count=5, highlight=True):
    cells = []
    for k in range(count):
        extra = [obj("Lock", [rect((1, 1), None, (-8, -8), (40, 40), (1, 1)), image(WHITE, raycast=False)])]
        if highlight:
            extra.append(obj("Selected", [rect((0.5, 0), None, (0, 8), (110, 10), (0.5, 0)), image(WHITE)],
                             active=False))
        cells.append(button("Level%d" % (k + 1), str(k + 1), [handler(target, comp, "levelSetting", k + 1)],
                            rect((0, 0.5), (0, 0.5), (k * 175, 0), (150, 150), (0, 0.5)),
                            id="%sLevel%d" % (prefix, k), extra=extra))
    return cells


template("LevelSelectionScreen", obj("LevelSelectionScreen", screen_canvas(0), [
    obj("Background", [stretch(), image(DARK, raycast=False)]),
    safe_area([
        obj("Title", [rect((0.5, 1), None, (0, -30), (800, 90), (0.5, 1)), text("Choose a level", 56)]),
    ] + [
        obj("Mode%dPage" % m, [stretch()], [
            obj("Levels", [rect((0.5, 0.5), None, (0, 0), (5 * 175 - 25, 150))],
                level_grid("m%d" % m, "levels", "levelManager"), id="mode%dLevels" % m, active=False),
        ], id="mode%dPage" % m, active=False)
        for m in range(len(modes))
    ] + [
        back_button("levels", "levelManager", "BackSceneBtn"),
        button("Next", "Next", [handler("levels", "levelManager", "NextSceneBtn")],
               rect((1, 0), None, (-24, 24), (240, 80), (1, 0)), id="levelsNext", interactable=False),
    ]),
    obj("LevelManager", [{"type": "levelManager", "fields": {
        "gamePlayScenes": "Multiple",
        "ModeContainer": ["@mode%dPage" % m for m in range(len(modes))],
        "LevelBtnsContainer": ["@mode%dLevels" % m for m in range(len(modes))],
        "levelButton": [None] * 5, "NextBtn": "@levelsNext"}}], id="levels"),
]))

vehicles = [(60, 40, 50, 0), (75, 60, 55, 500), (90, 70, 65, 1500)]
template("VehicleSelectionScreen", obj("VehicleSelectionScreen", screen_canvas(0), [
    obj("Background", [stretch(), image(DARK, raycast=False)]),
    obj("Preview", [{"type": "Animator"}], id="vehiclePreview"),
    safe_area([
        obj("Hud", [stretch()], [
            obj("Cash", [rect((1, 1), None, (-24, -24), (300, 64), (1, 1)), text("0", 36, "MiddleRight")],
                id="vehicleCash"),
            obj("Price", [rect((0.5, 0), None, (0, 150), (300, 56), (0.5, 0)), text("0", 36)], id="vehiclePrice"),
            obj("Stats", [rect((0, 0.5), None, (24, 0), (320, 180), (0, 0.5))], [
                obj(n, [rect((0, 1), (1, 1), (0, -i * 64), (0, 40), (0.5, 1)), image(BUTTON, raycast=False)],
                    id="stat%s" % n)
                for i, n in enumerate(["Speed", "Brakes", "RoadGrip"])]),
            button("Previous", "<", [handler("vehicles", "VehicleSelection", "Previous")],
                   rect((0.5, 0.5), None, (-330, 0), (96, 96)), id="vehiclePrev"),
            button("Next", ">", [handler("vehicles", "VehicleSelection", "Next")],
                   rect((0.5, 0.5), None, (330, 0), (96, 96)), id="vehicleNext"),
            button("Buy", "Buy", [handler("vehicles", "VehicleSelection", "Buy")],
                   rect((0.5, 0), None, (0, 24), (260, 96), (0.5, 0)), id="vehicleBuy"),
            button("Select", "Select", [handler("vehicles", "VehicleSelection", "Select")],
                   rect((0.5, 0), None, (0, 24), (260, 96), (0.5, 0)), id="vehicleSelect", active=False),
            button("WatchVideo", "Free cash", [handler("vehicles", "VehicleSelection", "WatchVideo")],
                   rect((1, 0), None, (-24, 24), (240, 80), (1, 0))),
            back_button("vehicles", "VehicleSelection", "Back_Scene"),
            button("PlayButton", "Play", [handler("vehicles", "VehicleSelection", "Next_Scene")],
                   rect((1, 0), None, (-24, 120), (240, 80), (1, 0)), id="vehiclePlay"),
        ], id="vehicleHud"),
    ]),
    dialog("ConfirmBuy", "Buy this vehicle?", [
        button("Yes", "Yes", [handler("vehicles", "VehicleSelection", "Yes")], pair(True)),
        button("No", "No", [handler("vehicles", "VehicleSelection", "No")], pair(False))], id="vehicleConfirm"),
    dialog("NotEnoughCash", "Not enough cash.", [
        button("Ok", "OK", [handler("vehicles", "VehicleSelection", "OKButton")],
               rect((0.5, 0), None, (0, 36), (300, 80), (0.5, 0)))], id="vehicleNec"),
    dialog("PermissionForAd", "Watch a video for free cash?", [
        button("Yes", "Yes", [handler("vehicles", "VehicleSelection", "WatchVideo_yes")], pair(True)),
        button("No", "No", [handler("vehicles", "VehicleSelection", "WatchVideo_No")], pair(False))],
        id="vehiclePermission"),
    dialog("CheckInternet", "Please check your internet connection.", [
        button("Ok", "OK", [handler("vehicles", "VehicleSelection", "Ok_CheckInternet")],
               rect((0.5, 0), None, (0, 36), (300, 80), (0.5, 0)))], id="vehicleCheckInternet"),
    dialog("YouAreRewarded", "You are rewarded!", [], id="vehicleRewarded"),
    obj("VehicleSelection", [{"type": "VehicleSelection", "fields": {
        "UseLoading": "no", "RewardedCoins": 250, "totalCashText": "@vehicleCash", "PriceText": "@vehiclePrice",
        "buyButton": "@vehicleBuy", "selectButton": "@vehicleSelect", "NECMessage": "@vehicleNec",
        "ConfirmBuy": "@vehicleConfirm", "CheckInternet": "@vehicleCheckInternet",
        "PermissionForAd": "@vehiclePermission", "youAreRewarded": "@vehicleRewarded",
        "nextButton": "@vehicleNext", "previousButton": "@vehiclePrev", "hud": "@vehicleHud",
        "Items": len(vehicles), "specsSlider": ["@statSpeed", "@statBrakes", "@statRoadGrip"],
        "Play": "@vehiclePlay", "PlayerCharacter": "@vehiclePreview",
        "ModelSpecs": [{"Speed": s, "Brakes": b, "RoadGrip": g, "Price": p} for s, b, g, p in vehicles]}}],
        id="vehicles"),
]))

items = [(0.3, 0.4, 0.5, 0), (0.5, 0.5, 0.6, 300), (0.8, 0.6, 0.7, 900)]
S = "store"


def store_button(name, caption, arg, placement, id=None, active=True):
    return button(name, caption, [handler(S, "playerStoreManager", "BtnController", arg)], placement,
                  id=id, active=active)


template("StoreScreen", obj("StoreScreen", screen_canvas(0), [
    obj("Background", [stretch(), image(DARK, raycast=False)]),
    safe_area([
        obj("Cash", [rect((1, 1), None, (-24, -24), (300, 64), (1, 1)), text("0", 36, "MiddleRight")],
            id="storeCash"),
        obj("Cards", [rect((0.5, 0.5), None, (0, 40), (360, 360))], [
            obj("Item%d" % i, [stretch(), panel_image()], [
                obj("Price", [rect((0.5, 0), None, (0, 20), (200, 50), (0.5, 0)), text(str(p), 32)],
                    id="itemPrice%d" % i),
                obj("PriceTag", [rect((0.5, 0), None, (-130, 20), (50, 50), (0.5, 0)), image(WHITE, False)],
                    id="itemPriceTag%d" % i),
            ], id="item%d" % i, active=(i == 0))
            for i, (_, _, _, p) in enumerate(items)]),
        obj("Models", [], [obj("Model%d" % i, [], id="model%d" % i, active=(i == 0)) for i in range(len(items))]),
        obj("Properties", [rect((0, 0.5), None, (24, 0), (300, 200), (0, 0.5))], [
            obj(n, [rect((0, 1), (1, 1), (0, -i * 70), (0, 44), (0.5, 1)), image(BUTTON),
                    {"type": "Slider", "fields": {"interactable": False}}], id="prop%s" % n)
            for i, n in enumerate(["First", "Second", "Third"])]),
        store_button("Previous", "<", "Previous", rect((0.5, 0.5), None, (-260, 40), (96, 96)), id="storePrev"),
        store_button("Next", ">", "Next", rect((0.5, 0.5), None, (260, 40), (96, 96)), id="storeNext"),
        store_button("Buy", "Buy", "Buy", rect((0.5, 0), None, (0, 24), (260, 96), (0.5, 0)), id="storeBuy"),
        store_button("Equip", "Equip", "Equipe", rect((0.5, 0), None, (0, 24), (260, 96), (0.5, 0)),
                     id="storeSelect", active=False),
        obj("Equipped", [rect((0.5, 0), None, (0, 24), (260, 96), (0.5, 0)), panel_image(), text("Equipped", 30)],
            id="storeSelected", active=False),
        store_button("Back", "Back", "Back", rect((0, 1), None, (24, -24), (180, 72), (0, 1))),
        store_button("Proceed", "Go", "Proceed", rect((1, 0), None, (-24, 24), (240, 80), (1, 0))),
        obj("VideoButton", [rect((1, 0), None, (-24, 120), (240, 80), (1, 0)), button_image()], id="storeVideo"),
    ]),
    dialog("ConfirmBuy", "Buy this item?", [
        button("Yes", "Yes", [handler(S, "playerStoreManager", "YNButton", "Yes")], pair(True)),
        button("No", "No", [handler(S, "playerStoreManager", "YNButton", "No")], pair(False))], id="storeConfirm"),
    dialog("NotEnoughCash", "Not enough cash.", [
        button("Ok", "OK", [handler(S, "playerStoreManager", "OKButton")],
               rect((0.5, 0), None, (0, 36), (300, 80), (0.5, 0)))], id="storeNec"),
    obj("Click", [{"type": "AudioSource", "fields": {"clip": "game/cue", "loop": False, "playOnAwake": False}}],
        id="storeClick"),
    obj("StoreManager", [{"type": "playerStoreManager", "fields": {
        "itemSwipe": ["@item%d" % i for i in range(len(items))],
        "ModelSwipe": ["@model%d" % i for i in range(len(items))],
        "VideoButton": "@storeVideo", "buy_button": "@storeBuy", "select_button": "@storeSelect",
        "selected_button": "@storeSelected", "NECMessage": "@storeNec", "ConfirmBuy": "@storeConfirm",
        "FirstProperty": "@propFirst", "SecondProperty": "@propSecond", "ThirdProperty": "@propThird",
        "FirstValues": [a for a, _, _, _ in items], "SecondValues": [b for _, b, _, _ in items],
        "ThirdValues": [c for _, _, c, _ in items],
        "ItemPrices": ["@itemPrice%d" % i for i in range(len(items))],
        "ItemPricesImages": ["@itemPriceTag%d" % i for i in range(len(items))],
        "next_button": "@storeNext", "prev_button": "@storePrev", "totalCashText": "@storeCash",
        "BtnClickSound": "@storeClick"}}], id=S),
]))

slides = ["Look around by dragging on the right of the screen.", "Walk with the stick on the left.",
          "Tap the hand to pick things up."]
template("TutorialScreens", obj("TutorialScreens", [canvas(20)], [
    obj("DemoOverlay", [stretch(), image(DIM)], [
        obj("Slide%d" % i, [rect(size=(800, 300)), panel_image()], [
            obj("Text", [stretch(), text(s, 32)]),
            button("Next", "Next", [handler("demo", "Demo", "OnDemo")],
                   rect((0.5, 0), None, (0, 24), (240, 72), (0.5, 0)))], id="slide%d" % i, active=False)
        for i, s in enumerate(slides)], id="demoOverlay", active=False),
    obj("DemoHud", [stretch()], [
        button("TapButton", "Tap here", [handler("demoController", "DemoController", "HereYouGoCall")],
               rect((0.5, 0.5), None, (0, 0), (260, 96)), id="demoTap", active=False),
    ], id="demoHud", active=False),
    dialog("DemoCompletePopup", "Well done! You are ready.", [
        button("Next", "Play", [handler("demoController", "DemoController", "NextBtn")], pair(True)),
        button("Retry", "Again", [handler("demoController", "DemoController", "RetryBtn")], pair(False))],
        id="demoComplete"),
    obj("CarHint", [rect((0.5, 1), None, (0, -120), (700, 90), (0.5, 1)), image(BOX, False),
                    text("Tilt to steer, hold to brake.", 30)], id="carHint", active=False),
    obj("RobotHint", [rect((0.5, 1), None, (0, -220), (700, 90), (0.5, 1)), image(BOX, False),
                      text("The robot follows your voice.", 30)], id="robotHint", active=False),
    obj("Demo", [{"type": "Demo", "fields": {"DemoList": ["@slide%d" % i for i in range(len(slides))],
                                              "DemoObj": "@demoOverlay"}}], id="demo"),
    obj("DemoController", [{"type": "DemoController", "fields": {
        "Hud": "@demoHud", "TapBtn": "@demoTap", "DemoConmpletePop": "@demoComplete"}}], id="demoController"),
    obj("CarTutorial", [{"type": "CarTutorial", "fields": {"Tutorial": "@carHint"}}]),
    obj("RobotTutorial", [{"type": "RobotTutorial", "fields": {"Tutorial": "@robotHint"}}]),
]))
