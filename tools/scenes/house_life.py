"""The house's life, for tools/scenes/levels.py: what the player finds and meets besides
the tasks. `house_life()` is the gameplay scene's "HouseLife" object, there in every
level: the props that answer (a light switch, a radio with its broadcast, a sliding
wardrobe behind a card scanner, a trapped figure, a box that belongs in a corner), the
effects (night lights, a television's static, a picture that is never the same, a
swinging lamp, toys that float and spin, the scorch of the fire), the baby monitor with
its camera feeds, the toy drone and the toy car, the timed lights and the clock.
`level_extras(n)` is what level n's root adds: its journal and audio diary, which tell
who the baby is, and the scares that belong to that level.

Coordinates are world metres, as in levels.py. Nothing here stands where the autoplay
bot walks or looks for a task object: story items lie away from the task objects, and
what moves moves out of the way (the drone flies above head height, the toy car has
no collider).
"""
from scene_objects import TRIGGER_LAYER, box, comp, looks, obj, volume

UPPER = 2.8
U = UPPER
U_CEIL = 5.4


def sound(clip=None, loop=False, play=False):
    f = {"loop": loop, "playOnAwake": play}
    if clip:
        f["clip"] = clip
    return comp("AudioSource", **f)


def cube(name, at, scale, material, rotation=None, components=(), children=(), id=None, **kw):
    if rotation:
        kw["rotation"] = list(rotation)
    return obj(name, looks("Cube", material) + list(components), children, id=id, position=list(at),
               scale=list(scale), **kw)


# --- story: journals and audio diaries -------------------------------------------------

JOURNALS = {  # level: (object name, sprite base, place, yaw, label, after reading)
    0: ("BabysittersNote", "babysitter_note", (4.8, 0.81, 0.8), 80, "Read the note left for the sitter",
        "The parents' note: she sleeps in their bed"),
    1: ("MargaretsDiary", "margaret_diary_1961", (0.95, 0.91, 9.6), 190, "Read the diary",
        "Margaret's diary, 1961"),
    2: ("FireReport", "fire_report", (11.62, 0.56, 8.15), 100, "Read the report",
        "The fire brigade's report"),
    3: ("ToymakersLetter", "toymaker_letter", (0.35, 0.91, 3.05), 95, "Read the letter",
        "The toymaker's letter"),
    4: ("NewspaperClipping", "newspaper_clipping", (7.95, U + 0.02, 6.9), 90, "Read the clipping",
        "The clipping about the house"),
}
DIARIES = {  # level: (object name, clip, title, place)
    0: ("TapeHushabye", "story/tape_1_hushabye", "Tape 1: Hush-a-bye", (2.45, 0.46, 2.3)),
    1: ("TapeHeater", "story/tape_2_heater", "Tape 2: The heater", (2.2, U + 0.02, 9.3)),
    2: ("TapeAfterTheFire", "story/tape_3_crying", "Tape 3: After the fire", (10.15, 0.87, 3.2)),
    3: ("TapeHalesDoll", "story/tape_4_doll", "Tape 4: Mr Hale's doll", (10.4, U + 0.47, 6.6)),
    4: ("TapeDoNotLeaveHer", "story/tape_5_last", "Tape 5: Do not leave her", (11.62, 0.56, 5.85)),
}


def journal(level):
    name, sprite, at, yaw, label, after = JOURNALS[level]
    return obj(name, looks("Cube", "StoryJournal") + [
        box((1, 1, 1)),
        comp("VeskInteractableJournalScript", interactionString=label, postReadInteractionString=after,
             interactionDistance=2.2, journalPages=["journal/%s_1" % sprite, "journal/%s_2" % sprite])],
        position=list(at), rotation=[0, yaw, 0], scale=[0.16, 0.025, 0.22])


def diary(level):
    # Shown by the level's first task (show_diary): a diary finds the interaction manager
    # when it starts, and the player carrying it is switched on only once the story is read.
    name, clip, title, at = DIARIES[level]
    return obj(name, looks("Cube", "StoryTape") + [
        box((1, 1, 1)),
        comp("VeskInteractableAudioDiaryScript", interactionString="An old cassette: " + title,
             postPlaybackInteractionString="Margaret's voice, on tape", interactionDistance=2.5,
             audioDiaryTitle=title, audioDiaryClip=clip)],
        id="diary%d" % level, position=list(at), rotation=[0, 25, 0], scale=[0.1, 0.02, 0.065], active=False)


def show_diary(level):
    # what needs the player about when it starts comes with the level's first task
    return obj("ShowTheTape", [comp("SetActiveStatusMultiObj", activeStatus="Active", Delay=0.5,
                                    Obj=["@diary%d" % level, "@slidingWardrobe"])])


def bottle():
    # Feeding: the held bottle used on the baby feeds it (the label says "Feed The Baby").
    return obj("FeedingBottle", [box((0.07, 0.18, 0.07), center=(0, 0.09, 0)), comp("Rigidbody", mass=0.2),
                                 sound(), comp("VeskInteractablePickupScript", interactionString="Take the bottle",
                                               putBackString="Put the bottle back", interactionDistance=2.5,
                                               autoGeneratePutBackObject=True)]
               + looks("feeding_bottle", "HousePorcelain"), tag="feeder", position=[2.2, 0.91, 9.5])


# --- props that answer ---------------------------------------------------------------------

def light_switch():
    """The washroom's switch: pressed, its lamp burns while the bulb buzzes, then goes out."""
    push = {"parameters": [], "defaultState": "Idle", "states": [
        {"name": "Idle"},
        {"name": "SwitchTop|PushButton", "clip": {"length": 0.3, "tracks": [
            {"path": "", "property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.12, "v": [0, 0, -0.012]},
                                                             {"t": 0.3, "v": [0, 0, 0]}]}]},
         "transitions": [{"to": "Idle", "exitTime": 1}]}]}
    switch = obj("LightSwitch", [sound("story/lamp_buzz")], [
        obj("SwitchPlate", looks("Cube", "HousePorcelain") + [
            box((1, 1, 1)), comp("DemoSwitchActivationScript", interactionString="Switch on the light",
                                  lightOnMaterial="StoryBulbOn", lightOffMaterial="StoryBulbOff", interactionDistance=2.2)],
            [obj("testSwitch", looks("Cube", "HouseMetal") + [comp("Animator", controller=push)],
                 position=[0, 0, 0.6], scale=[0.35, 0.45, 0.6])],
            scale=[0.09, 0.12, 0.02])],
        position=[7.62, 1.25, 2.55], rotation=[0, 90, 0])
    bulb = obj("demoSwitchLightBulb", looks("Sphere", "StoryBulbOff"), position=[9.75, 2.17, 1.75],
               scale=[0.08, 0.1, 0.08])
    source = obj("demoSwitchLightSource", [comp("Light", enabled=False, type="Point", color=[1, 0.9, 0.7, 1],
                                                intensity=1.1, range=5)], position=[9.75, 2.0, 1.75])
    return [switch, bulb, source]


def kitchen_radio():
    """A valve radio on the kitchen counter: the night service's broadcast, then a lullaby."""
    return obj("KitchenRadio", [box((0.34, 0.24, 0.14), center=(0, 0.12, 0)),
                                sound("story/radio_broadcast", loop=True),
                                comp("DemoRadioComplexScript", interactionString="Turn on complex radio",
                                     switchOn="sfx/button_click", switchOff="sfx/button_click",
                                     radioIlluminated="StoryRadioLit", radioRegular="StoryRadioRegular",
                                     interactionDistance=2.2)], [
        obj("Radio", looks("house_radio", "StoryRadioRegular")),
        cube("RightKnob", (0.11, 0.12, -0.075), (0.04, 0.04, 0.02), "HouseMetal"),
        obj("SwitchClick", [sound()], position=[0.11, 0.12, -0.08]),
        obj("RadioLight2", [comp("Light", enabled=False, type="Point", color=[1, 0.6, 0.25, 1], intensity=0.8,
                                 range=2.4)], position=[0, 0.18, -0.2]),
    ], position=[2.75, 0.9, 9.65], rotation=[0, 180, 0])


WARDROBE = (7.9, U, 6.9)  # the sliding wardrobe of the storage room: against its west wall


def sliding_wardrobe():
    """A built-in wardrobe whose double doors slide apart once the card scanner beside it
    has read the key card; the scanner is its child, as the door's own lock."""
    x, y, z = 0, 0, 0  # the parts stand in the wardrobe's own frame
    fx = x + 0.32  # the doors' plane
    doors = obj("doubleSlidingDoor", children=[
        cube("DoorA", (fx, y + 1.0, z - 0.3), (0.03, 2.0, 0.6), "HousePaintedWood"),
        cube("DoorB", (fx, y + 1.0, z + 0.3), (0.03, 2.0, 0.6), "HousePaintedWood"),
        cube("StatusLight", (fx + 0.02, y + 2.08, z), (0.02, 0.05, 0.1), "StoryScannerLocked"),
    ])
    scanner = obj("CardScanner", looks("card_scanner", "HouseMetal") + [
        box((0.12, 0.18, 0.05)), sound(),
        comp("DemoDoorCardScannerScript", interactionString="Swipe the key card", interactionDistance=2.2,
             lockedMaterial="StoryScannerLocked", errorMaterial="StoryScannerError",
             unlockedMaterial="StoryScannerUnlocked", doorUnlockFailure="sfx/locked_rattle",
             doorUnlockSuccess="sfx/button_click")],
        [obj("StatusLightSource", [comp("Light", type="Point", color=[1, 0, 0, 1], intensity=0.5, range=1.2)],
             position=[0, 0, 0.15])],
        position=[fx + 0.03, y + 1.2, z + 1.05], rotation=[0, 90, 0])
    carcass = [
        cube("Back", (x - 0.28, y + 1.05, z), (0.04, 2.1, 3.2), "HouseDarkWood"),
        cube("SideSouth", (x, y + 1.05, z - 1.58), (0.6, 2.1, 0.04), "HouseDarkWood"),
        cube("SideNorth", (x, y + 1.05, z + 1.58), (0.6, 2.1, 0.04), "HouseDarkWood"),
        cube("Top", (x, y + 2.12, z), (0.6, 0.04, 3.2), "HouseDarkWood"),
        cube("PanelSouth", (fx - 0.03, y + 1.0, z - 1.1), (0.02, 2.0, 0.92), "HousePaintedWood"),
        cube("PanelNorth", (fx - 0.03, y + 1.0, z + 1.1), (0.02, 2.0, 0.92), "HousePaintedWood"),
        obj("Solid", [box((0.62, 2.15, 3.2))], position=[x, y + 1.07, z]),
    ]
    # Shown by the level's first task (show_diary): the door finds the player when it is
    # created, and the player is switched on only once the story is read.
    return obj("SlidingWardrobe", [sound("sfx/door_creak_open"), comp("DemoSlidingDoorScript")],
               [doors, scanner, obj("WalkBlocker", [box((0.1, 2.0, 1.2))], position=[fx, y + 1.0, z])]
               + carcass, id="slidingWardrobe", position=list(WARDROBE), active=False)


def idol_trap():
    """Ada's porcelain figure on a pressure plate in the storage room: lifted, bars drop
    across the storage door behind the player, a sign slides out, and only then the bars
    let go."""
    plate = obj("TrapTriggerPlate", looks("Cube", "HouseMetal") + [box((1, 1, 1)), sound()],
                position=[11.35, U + 0.82, 8.9], scale=[0.3, 0.04, 0.3])
    pedestal = cube("TrapPedestal", (11.35, U + 0.4, 8.9), (0.36, 0.8, 0.36), "HouseDarkWood",
                    components=[box((1, 1, 1))])
    idol = obj("PorcelainFigure", [box((0.12, 0.2, 0.1), center=(0, 0.1, 0)), comp("Rigidbody", mass=0.4), sound(),
                                   comp("DemoIdolPickupScript", interactionString="Take the porcelain figure",
                                        putBackString="Put the figure back", interactionDistance=2.2,
                                        lightOn="StoryTrapLightOn", lightOff="StoryTrapLightOff",
                                        stoneScrape="sfx/locked_rattle", trapStartSound="sfx/sting",
                                        trapReleaseSound="sfx/door_creak_open", autoGeneratePutBackObject=True)],
               [obj("Figure", looks("baby", "StoryIdol"), position=[0, 0.02, 0], rotation=[0, 0, 0],
                    scale=[0.35, 0.35, 0.35])],
               position=[11.35, U + 0.85, 8.9], rotation=[0, -90, 0])
    sign = cube("TrapSign", (11.88, U + 1.8, 8.3), (0.04, 0.3, 0.5), "StoryJournal")
    light = obj("TrapLight", [comp("Light", type="Point", color=[1, 0.85, 0.6, 1], intensity=0.7, range=2.2)],
                position=[11.35, U + 1.7, 8.9])
    bulb = obj("TrapLightBulb", looks("Sphere", "StoryTrapLightOn"), position=[11.35, U + 1.9, 8.9],
               scale=[0.07, 0.07, 0.07])
    bars = obj("TrapBars", [box((0.12, 2.1, 1.0))], [
        cube("Bar%d" % i, (0, 0, -0.4 + 0.2 * i), (0.03, 2.1, 0.03), "HouseMetal") for i in range(5)],
        position=[7.5, U + 1.05, 9.4])  # in the doorway: inside the wall while they are up
    return [plate, pedestal, idol, sign, light, bulb, bars]


def box_corner():
    """A cardboard box marked ADA that belongs in the corner the spinning marker shows."""
    special = obj("demoCardboardBoxSpecial", [box((1, 1, 1)), comp("Rigidbody", mass=1), sound(),
                                              comp("VeskInteractablePickupScript",
                                                   interactionString="Take the box marked ADA",
                                                   putBackString="Put the box down", interactionDistance=2.2)]
                  + looks("house_box", "HouseCardboard"), position=[10.6, U + 0.62, 9.5], scale=[0.35, 0.25, 0.3])
    indicator = obj("BoxCorner", [box((0.8, 0.8, 0.8), trigger=True), sound(),
                                  comp("DemoLevelBoxTriggerIndicator", alarmSound="sfx/baby_laugh")],
                    [cube("IndicatorMesh", (0, 0.5, 0), (0.12, 0.12, 0.12), "StoryIndicator", rotation=(45, 0, 45))],
                    layer=TRIGGER_LAYER, position=[11.3, U + 0.4, 4.6])
    return [special, indicator]


# --- effects -------------------------------------------------------------------------------

def night_lights():
    # a string of bulbs over the crib, lit one after another
    bulbs = [obj("Bulb%d" % i, looks("Sphere", "StoryNightBulb" + "ABCD"[i]), position=[-0.45 + 0.3 * i, 0, 0],
                 scale=[0.06, 0.08, 0.06]) for i in range(4)]
    return obj("NightLightString", [comp("Emission")], bulbs, position=[1.2, U + 1.85, 9.85])


def television():
    # the living room's set, left on: static scrolls across its screen
    return obj("Television", [box((0.6, 0.5, 0.45), center=(0, 0.55, 0))], [
        cube("Cabinet", (0, 0.3, 0), (0.6, 0.6, 0.45), "HouseDarkWood"),
        cube("Set", (0, 0.8, 0), (0.55, 0.42, 0.4), "HouseMetal"),
        cube("Screen", (0, 0.8, -0.205), (0.44, 0.32, 0.01), "StoryTvScreen", components=[comp("OffsetMaterial")]),
        obj("Hiss", [sound("sfx/radio_static", loop=True)], id="tvHiss", active=False),
    ], position=[1.0, 0, 5.15], rotation=[0, 0, 0])


def picture():
    # the hall's photograph: Ada, her mother, or the empty crib, never the same twice
    return cube("ChangingPhotograph", (7.385, 1.6, 3.0), (0.02, 0.42, 0.34), "StoryPicture",
                components=[comp("RandomTexture", textures=["photo_ada", "photo_margaret", "photo_empty_crib"])])


def swinging_lamp():
    """A bare bulb on a flex in the storage room, swinging on its hinge as if someone had
    just brushed past it (it starts pulled aside): the bottom child hangs from the top
    one. It comes with the task that sends the player there."""
    top = (9.9, U_CEIL - 0.02, 7.9)
    shade = obj("Bulb", [comp("SphereCollider", radius=0.06), comp("Rigidbody", mass=0.5, angularDrag=0.02),
                         comp("HingeJoint", anchor=[0, 0.5, 0], axis=[0, 0, 1])], [
        cube("Flex", (0, 0.25, 0), (0.01, 0.5, 0.01), "HouseMetal"),
        obj("Glass", looks("Sphere", "StoryBulbOn"), scale=[0.08, 0.1, 0.08]),
        obj("Glow", [comp("Light", type="Point", color=[1, 0.8, 0.55, 1], intensity=0.8, range=4.5)],
            position=[0, -0.1, 0]),
    ], position=[0.211, -0.453, 0], rotation=[0, 0, 25])
    mount = obj("Rose", [comp("Rigidbody", isKinematic=True), comp("SphereCollider", radius=0.03)]
                + looks("Sphere", "HouseMetal"), scale=[1, 1, 1])
    return obj("SwingingLamp", [comp("HingeJointConnection")], [shade, mount], position=list(top))


def toys():
    mobile = obj("CribMobile", [comp("AnimationScript", isAnimated=True, isRotating=True, rotationAngle=[0, 1, 0],
                                     rotationSpeed=25)], [
        cube("Bar", (0, 0, 0), (0.5, 0.01, 0.01), "HouseMetal"),
        cube("Bar2", (0, 0, 0), (0.01, 0.01, 0.5), "HouseMetal"),
    ] + [obj("Star%d" % i, looks("Sphere", "StoryToy" if i % 2 else "StoryToyBlue"),
             position=[0.25 * (1 if i == 0 else -1 if i == 1 else 0), -0.15, 0.25 * (1 if i == 2 else -1 if i == 3 else 0)],
             scale=[0.07, 0.07, 0.07]) for i in range(4)],
        position=[1.2, U + 1.55, 9.45])
    floating = obj("FloatingBlock", looks("house_box", "StoryToy") + [
        comp("AnimationScript", isAnimated=True, isRotating=True, rotationAngle=[0.3, 1, 0], rotationSpeed=30,
             isFloating=True, floatSpeed=0.002, floatRate=1.5)],
        position=[3.3, U + 1.1, 5.0], scale=[0.12, 0.12, 0.12])
    breathing = obj("BreathingBear", looks("Sphere", "HouseFabric") + [
        comp("AnimationScript", isAnimated=True, isScaling=True, startScale=[0.18, 0.2, 0.16], endScale=[0.2, 0.23, 0.18],
             scaleSpeed=1.5, scaleRate=1.6)],
        position=[0.9, U + 0.55, 9.45], scale=[0.18, 0.2, 0.16])
    carousel = obj("Carousel", [box((0.24, 0.3, 0.24), center=(0, 0.15, 0)),
                                comp("AutoMoveAndRotate", rotateDegreesPerSecond=[0, 30, 0]), comp("TouchControl")], [
        cube("Base", (0, 0.02, 0), (0.24, 0.04, 0.24), "HouseDarkWood"),
        cube("Pole", (0, 0.15, 0), (0.02, 0.26, 0.02), "HouseMetal"),
        cube("Roof", (0, 0.28, 0), (0.26, 0.03, 0.26), "StoryToy"),
        cube("Horse", (0.08, 0.12, 0), (0.08, 0.06, 0.03), "HousePorcelain"),
    ], position=[4.8, U + 1.8, 5.0])
    scorch = cube("FireScorch", (0.11, U + 0.9, 5.2), (0.01, 1.2, 0.9), "StoryWallEffect",
                  components=[comp("testingShadersFade", wallEffectMaterial="StoryWallEffect")])
    return [mobile, floating, breathing, carousel, scorch]


def rocking_chair():
    # the living room's rocking chair, rocked by nobody
    return obj("RockingChair", looks("chair", "HouseDarkWood") + [
        comp("Tweening", FistPosition=[0, 45, 0], SecondPosition=[-10, 45, 0])],
        position=[0.6, 0, 0.6], rotation=[0, 45, 0])


# --- cameras: the baby monitor and the toys -------------------------------------------------

FEEDS = [("FeedHall", (6.8, 2.3, 0.4), (30, -35, 0)), ("FeedKitchen", (4.2, 2.3, 9.7), (30, 230, 0)),
         ("FeedBedroom", (7.8, 2.3, 9.6), (35, 135, 0))]


def baby_monitor():
    """The nursery's baby monitor: its screen shows the house's cameras, one at a time,
    changed with C."""
    # each feed sees its own room only (a short far plane: the house is drawn once more a frame)
    cams = [obj(name, [comp("Camera", fieldOfView=70, nearClipPlane=0.1, farClipPlane=5, targetTexture="monitor_feed",
                            backgroundColor=[0, 0, 0, 1])], id="feed" + name[4:], position=list(at), rotation=list(rot))
            for name, at, rot in FEEDS]
    monitor = obj("BabyMonitor", [box((0.2, 0.16, 0.06)),
                                  comp("VeskInteractableStaticScript", interactionString="Baby monitor (C: next camera)",
                                       interactionDistance=2.5),
                                  comp("CameraIndexChange", cameras=["@" + c["id"] for c in cams])], [
        cube("Case", (0, 0, 0), (0.2, 0.16, 0.05), "HouseMetal"),
        cube("Screen", (0, 0.005, -0.026), (0.16, 0.12, 0.005), "StoryMonitorScreen"),
        cube("LiveLight", (0.085, 0.07, -0.027), (0.012, 0.012, 0.004), "StoryScannerLocked",
             components=[comp("TweenStarter_M")]),
        cube("Shelf", (0, -0.09, 0.02), (0.3, 0.02, 0.16), "HouseDarkWood"),
    ], position=[4.3, U + 1.35, 8.3], rotation=[0, 90, 0])
    return [monitor] + cams


def drone():
    """A toy drone wandering over the nursery, above head height; the crosshair turns
    red on it."""
    return obj("ToyDrone", [comp("CharacterController", radius=0.15, height=0.3, center=[0, 0, 0]),
                            comp("DroneAI", Speed=0.6, AiDelayMin=2, AiDelayMax=5, Slip=2,
                                 minPositionX=-1.5, maxPostionX=0, minPositionY=U + 1.1, maxPostionY=U + 1.1,
                                 minPositionZ=2.5, maxPositionZ=5.5)], [
        cube("Body", (0, 0, 0), (0.18, 0.06, 0.18), "StoryDrone"),
        cube("RotorA", (0, 0.05, 0), (0.34, 0.005, 0.03), "HouseMetal",
             components=[comp("AutoMoveAndRotate", rotateDegreesPerSecond=[0, 900, 0])]),
        cube("RotorB", (0, 0.05, 0), (0.03, 0.005, 0.34), "HouseMetal",
             components=[comp("AutoMoveAndRotate", rotateDegreesPerSecond=[0, 900, 0])]),
    ], tag="Drone", position=[2.2, U + 2.3, 6.5])


def toy_car():
    """A wind-up car circling the nursery rug along its waypoints (it has no collider)."""
    c = (2.3, U + 0.03, 7.2)
    corners = [(0.55, 0.55), (-0.55, 0.55), (-0.55, -0.55), (0.55, -0.55)]
    points = [obj("Waypoint%d" % i, [comp("Point", NextPoint="@carPoint%d" % ((i + 1) % 4), Parent="@carTrack",
                                          MyIndex=i)], id="carPoint%d" % i,
                  position=[c[0] + dx, c[1], c[2] + dz]) for i, (dx, dz) in enumerate(corners)]
    track = obj("CarTrack", children=points, id="carTrack")
    car = obj("ToyCar", [comp("WayPoints", wayPoints=["@carPoint%d" % i for i in range(4)], Stop=0.15, speed=1),
                         comp("CustomInputForATV", StartPosition="@carPoint0")], [
        cube("Body", (0, 0.04, 0), (0.1, 0.05, 0.16), "StoryToy"),
        cube("Cab", (0, 0.08, -0.02), (0.08, 0.04, 0.07), "StoryToyBlue"),
    ], position=[c[0] + 0.55, c[1], c[2]])
    return [track, car]


# --- utilities -------------------------------------------------------------------------------

def candle():
    # a candle on the hall table, burning down in the first minute of the night
    return obj("HallCandle", looks("Cube", "HouseLinen"), [
        obj("Flame", looks("Sphere", "StoryFire") + [
            comp("Light", type="Point", color=[1, 0.7, 0.35, 1], intensity=0.6, range=2.5),
            comp("flasher", speed=5, col1=[1, 1, 1, 1], col2=[1, 1, 1, 1]),
            comp("SetActiveStatus", activeStatus="DeActive", Delay=45)],
            position=[0, 0.75, 0], scale=[0.6, 0.35, 0.6]),
    ], position=[4.8, 0.86, 1.35], scale=[0.04, 0.12, 0.04])


def clock():
    # the kitchen clock strikes, five seconds into the night and every fifteen after
    return obj("KitchenClockChime", [sound("story/clock_chime"), comp("Invoke")], position=[4.4, 1.9, 6.8])


def start_of_the_game():
    # a first night (the demonstration not yet played): the hall lamp by the door stays on
    first = obj("FirstNightLamp", [comp("Light", type="Point", color=[1, 0.85, 0.6, 1], intensity=0.5, range=3)],
                position=[6.0, 2.2, 0.6], active=False)
    return [obj("TheNightBegins", [comp("StartOfTheGame", ActualGame="@tvHiss", DemoGame="@firstNightLamp")]),
            dict(first, id="firstNightLamp")]


def house_life():
    children = (light_switch() + [kitchen_radio(), sliding_wardrobe()] + idol_trap() + box_corner()
                + [night_lights(), television(), picture()] + toys() + [rocking_chair()]
                + baby_monitor() + [drone()] + toy_car() + [candle(), clock()] + start_of_the_game()
                + [volume("TopOfTheStairs", (6.0, U + 1.0, 9.4), (1.0, 2.0, 1.0),
                          [comp("upStairsTrigger", IntractionManager="@interaction")])])
    return obj("HouseLife", [comp("EffectsContainer", DropedEffect="DustPuff"),
                             # a developer's quit key (Escape), off in the shipped game
                             comp("DemoDebugHelperScript", enabled=False)], children, id="houseLife")


# --- per level ---------------------------------------------------------------------------------

def debris(name, at, delay_component):
    return obj(name, [box((1, 1, 1)), comp("Rigidbody", mass=0.2), comp(delay_component)]
               + looks("Cube", "HousePlaster"), position=list(at), rotation=[20, 30, 10], scale=[0.1, 0.03, 0.08])


def falling_plaster():
    """Plaster falls from the kitchen ceiling onto the counter; the pieces are gone a
    moment later."""
    return obj("FallingPlaster", [sound("sfx/throw_thud", play=True)], [
        debris("PieceA", (0.5, 2.45, 9.6), "AutoDestroy"), debris("PieceB", (0.65, 2.5, 9.7), "Destroy"),
        debris("PieceC", (0.4, 2.5, 9.5), "AutoDestroy")], position=[0, 0, 0])


def ghost():
    """Margaret, fading in beside the crib (one renderer per child)."""
    return obj("Margaret", [comp("SetAlpha", fadeType="FadeIn", skinType="MeshRenderer", extraMeshes="NotUseable",
                                 Color_RunTime=[0.75, 0.8, 0.9, 0], Offset=0)], [
        cube("Body", (0, 0.8, 0), (0.4, 1.5, 0.3), "StoryGhost"),
        obj("Head", looks("Sphere", "StoryGhost"), position=[0, 1.68, 0], scale=[0.22, 0.26, 0.22]),
    ], position=[0.5, U, 8.4], rotation=[0, 90, 0])


def apparition():
    """The doll again, sitting in the storage room's corner, where it cannot be."""
    return obj("Apparition", [comp("SkinnedMeshRenderer", sharedMesh="baby", materials=["StoryApparition"]),
                              comp("MaterialAlpha")], position=[11.3, U + 0.05, 7.1], rotation=[-70, -90, 0])


def level_extras(level):
    return [journal(level), diary(level)] + {
        0: [bottle()],
        4: [volume("HideInTheWardrobe", (WARDROBE[0] - 0.05, U + 1.0, WARDROBE[2]), (0.4, 1.6, 0.9), [],
                   tag="LevelComplete")],
    }.get(level, [])


def marker_scares(level, index):
    """Scares that come with a task (they live under the task's marker)."""
    if index == 0:
        return [show_diary(level)] + marker_scares(level, None)
    return {
        # once in the parents' bed the baby stays there: it can no longer be picked up
        (0, 1): [volume("StaysInBed", (10.9, 0.9, 7.0), (1.2, 0.6, 1.6), [comp("DisableBaby")])],
        (2, 1): [ghost()],
        (3, 2): [falling_plaster()],
        (3, 3): [swinging_lamp(), apparition()],
        (4, 2): [swinging_lamp()],
    }.get((level, index), [])


def dust_template():
    return {"template": "DustPuff", "object": obj("DustPuff", [
        comp("ParticleSystem", duration=0.6, looping=False, playOnAwake=True, startLifetime=1.2, startSpeed=0.4,
             startSize=0.06, startColor=[0.6, 0.58, 0.55, 0.5], emissionRate=40, maxParticles=30),
        comp("AutoDestroy")])}
