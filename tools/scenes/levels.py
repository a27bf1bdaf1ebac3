#!/usr/bin/env python3
"""Writes the five levels of the gameplay scene into content/scenes/gameplay.json: the
task records and story texts, the task objects placed in the house, the baby, the
player's placement, the opening, closing and mid-level cutscenes, and each level's
scares. Every other object of the scene (the house, the atmosphere, the HUD, the
dialogs, the sound objects) is kept as it is.

Coordinates are world metres of the house (x east, z north, y up; ground floor at 0,
upper floor at 2.8). Each level's root holds its start points, its task markers and its
scares; a marker carries, besides its beacon, the scares that belong to its task, so
they exist only while that task is the current one.

Run from the repository root: python3 tools/scenes/levels.py
"""
import json
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import house_life  # noqa: E402  (what the player finds besides the tasks)
from scene_objects import TRIGGER_LAYER, box, comp, looks, obj, volume  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCENE = os.path.join(ROOT, "content", "scenes", "gameplay.json")
UPPER = 2.8  # the upper floor's top


def sound(clip, loop=False, play=False, spatial=False):
    """An audio source; `spatial`: heard from where it is, fading over the house's rooms."""
    if spatial:
        return comp("AudioSource", clip=clip, loop=loop, playOnAwake=play, spatialBlend=1, minDistance=1.5,
                    maxDistance=14)
    return comp("AudioSource", clip=clip, loop=loop, playOnAwake=play)


def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": [{"t": t, "v": v} for t, v in keys]}


def cutscene_animator(name, length, tracks, loop=False, events=()):
    clip = {"name": name, "length": length, "loop": loop, "tracks": tracks}
    if events:
        clip["events"] = [{"time": t, "op": op} for t, op in events]
    return comp("Animator", controller={"defaultState": "Playing", "states": [{"name": "Playing", "clip": clip}]})


def camera_path(position, rotation, rig=()):
    # The cutscene's own camera: the player is switched off while a cutscene plays. A rig
    # (a look-at or follow component) frames the doll instead of the keyed rotation.
    return obj("CameraPath", [comp("Camera", fieldOfView=50, nearClipPlane=0.05, farClipPlane=40,
                                   backgroundColor=[0, 0, 0, 1])] + list(rig),
               tag="MainCamera", position=list(position), rotation=list(rotation))


def doll(id, position, rotation, material="baby_skin_pale", clip=None):
    # The doll as a figure of a cutscene (the baby itself is switched off at a level's end),
    # playing one of its clips once, or standing still.
    if not clip:
        return obj("Doll", looks("baby", material), id=id, position=list(position), rotation=list(rotation))
    prefix = id + "_"
    animator = comp("Animator", controller={"defaultState": "Playing", "states": [
        {"name": "Playing", "clip": doll_clip(clip, under="", loop=clip in ("crawl", "breathing", "idle"), watcher=False)}]})
    return obj("Doll", [skinned(material, prefix), animator], [skeleton(prefix, watcher=False)], id=id,
               position=list(position), rotation=list(rotation))


def cutscene(id, name, length, camera, doll_keys, end_component, extra=(), camera_keys=None, material="baby_skin_pale",
             active=False, sting=None, rig=None, events=(), hooks=(), lens=(), clip=None):
    """A cutscene: its camera travels, its doll figure moves, and at `length` s its end
    child (holding the hook) is shown. With a `rig` (a function of the doll's id giving
    the camera's components), the rig turns or moves the camera instead of the keys;
    `events` are (time, operation) of the cutscene's clip, run by `hooks` on its root;
    `lens` are more components of the camera (its image effects); `clip` is the doll's."""
    (p0, r0), (p1, r1) = camera
    cam_keys = camera_keys or [(0, p0, r0), (length, p1, r1)]
    rig_components = rig(id + "Doll") if rig else ()
    follows = any(c["type"] in ("CameraController", "SmoothFollowCamera") for c in rig_components)
    tracks = []
    if not follows:
        tracks.append(track("CameraPath", "localPosition", [(t, p) for t, p, _ in cam_keys]))
    if not rig:
        tracks.append(track("CameraPath", "localRotation", [(t, r) for t, _, r in cam_keys]))
    children = [camera_path(p0, r0, list(rig_components) + list(lens))]
    if doll_keys:
        tracks.append(track("Doll", "localPosition", [(t, p) for t, p, _ in doll_keys]))
        tracks.append(track("Doll", "localRotation", [(t, r) for t, _, r in doll_keys]))
        children.append(doll(id + "Doll", doll_keys[0][1], doll_keys[0][2], material, clip))
    children += list(extra)
    children.append(obj("CutSceneEnd", [end_component], active=False))
    tracks.append(track("CutSceneEnd", "active", [(0, False), (length, True)]))
    components = [cutscene_animator(name, length, tracks, events=events)] + list(hooks)
    if sting:
        components.append(sound(sting, play=True))
    return obj(name, components, children, id=id, active=active)


# --- the task objects ------------------------------------------------------------------
# taskArray is indexed by objective number; the objectives that use a held object on the
# baby (ClothChanged, HammerGiven) name the baby, so its interactable is on for them.

BED = (10.9, 0.5, 7.0)          # the parents' bed, head to the east wall
BATH = (11.5, 0.55, 1.75)       # on the tub (its collider is closed at the rim)
CHANGING_MAT = (3.5, 3.7, 9.6)  # the nursery's changing table
KITCHEN_TABLE = (2.25, 0.76, 7.6)
DRESSER = (7.9, 0.8, 7.5)
STORAGE_TABLE = (9.5, 3.56, 5.0)
TOY_CHEST = (2.5, 3.3, 4.4)

KEY = (2.75, KITCHEN_TABLE[1] + 0.01, 7.45)
FROCK = (DRESSER[0], DRESSER[1] + 0.02, DRESSER[2])
HAMMER = (STORAGE_TABLE[0], STORAGE_TABLE[1] + 0.02, STORAGE_TABLE[2])
MUSIC_BOX = (TOY_CHEST[0], TOY_CHEST[1], TOY_CHEST[2])


def put_back_spot(id, name, tag, at, size, lay_at, lay_rotation, place_name):
    return obj(name, [box(size, trigger=True),
                      comp("VeskPutBackScript", myPickupObject="@baby", putBackLocation="@" + id + "Place",
                           SetPutBackLocation=True, IntractionDistance=4)],
               # The place the baby is laid at is what the put-back reports, so it carries the tag too.
               [obj(place_name, id=id + "Place", tag=tag, position=list(lay_at), rotation=list(lay_rotation))],
               id=id, tag=tag, position=list(at))


task_objects = obj("TaskObjects", children=[
    put_back_spot("bed", "Bed", "BedPutBack", (BED[0], BED[1] + 0.25, BED[2]), (1.5, 0.5, 1.4),
                  (0, 0.2, 0), (0, 90, 0), "BabyOnBed"),
    put_back_spot("washroom", "Washroom", "WashroomPutBack", (BATH[0], BATH[1] + 0.3, BATH[2]), (0.7, 0.6, 1.6),
                  (0, -0.1, 0), (0, 0, 0), "BabyInBath"),
    obj("ChillBoy", [box((0.32, 0.2, 0.16), center=(0, 0.1, 0)),
                     comp("VeskInteractableStaticScript", interactionString="Wind the music box", interactionDistance=2.5)]
        + looks("radio", "HouseDarkWood"),
        id="chillBoy", tag="chillBoy", position=list(MUSIC_BOX), rotation=[0, 180, 0], scale=[1, 0.4, 1]),
    obj("Nappy", [box((0.3, 0.05, 0.24), center=(0, 0.025, 0)), comp("Rigidbody", mass=0.3),
                  comp("AudioSource", playOnAwake=False),
                  comp("VeskInteractablePickupScript", interactionString="Take the clean frock",
                       putBackString="Put the frock back", interactionDistance=2.5, canInteractWithWhileHolding=False)]
        + looks("frock", "HouseLinen"),
        id="nappy", tag="nappy", position=list(FROCK)),
    obj("Hammer", [box((0.31, 0.05, 0.15), center=(0, 0.025, 0.015)), comp("Rigidbody", mass=0.5),
                   comp("AudioSource", playOnAwake=False),
                   comp("VeskInteractablePickupScript", interactionString="Take the hammer",
                        putBackString="Put the hammer back", interactionDistance=2.5)]
        + looks("hammer", "HouseDarkWood"),
        id="hammer", tag="MagicalStick", position=list(HAMMER), rotation=[0, 30, 0]),
    obj("Key", [box((0.2, 0.05, 0.14), center=(0, 0.02, 0)), comp("AudioSource", playOnAwake=False),
                comp("VeskInteractableInventoryItemScript", interactionString="Take the key card", interactionDistance=2.5)]
        + looks("key_card", "HouseMetal"),
        id="key", position=list(KEY), rotation=[0, 20, 0]),
    obj("Stairs", id="stairs"),
    obj("Monster", id="monster"),
])

TASK_ARRAY = ["@baby", "@bed", "@washroom", "@chillBoy", "@baby", "@nappy", "@hammer", "@baby", "@key",
              "@stairs", "@monster"]

# --- the baby ---------------------------------------------------------------------------
# The doll lies on its back along the baby's +Z (head first), its skeleton under the
# mesh object; the head bone is a child of its own that turns towards the player once a
# level switches it on.

def read_doll():
    """The doll's skeleton and clips as content/meshes/baby.glb has them (tools/blender/baby.py
    writes it): [(joint, parent, position in the mesh's frame, X mirrored from the file)]
    in the skin's order, and {clip: length in seconds}."""
    with open(os.path.join(ROOT, "content", "meshes", "baby.glb"), "rb") as f:
        data = f.read()
    size = struct.unpack("<I", data[12:16])[0]
    doc = json.loads(data[20:20 + size])
    nodes = doc["nodes"]
    parent = {c: i for i, n in enumerate(nodes) for c in n.get("children", [])}
    joints = doc["skins"][0]["joints"]
    skeleton = []
    for j in joints:
        t = nodes[j].get("translation", [0, 0, 0])
        assert "rotation" not in nodes[j], "the doll's joints rest unturned"
        p = parent.get(j)
        skeleton.append((nodes[j]["name"], nodes[p]["name"] if p in joints else None,
                         (round(-t[0], 4), round(t[1], 4), round(t[2], 4))))
    lengths = {}
    for a in doc["animations"]:
        ends = [doc["accessors"][a["samplers"][c["sampler"]]["input"]]["max"][0] for c in a["channels"]]
        lengths[a["name"]] = round(max(ends), 4)
    return skeleton, lengths


DOLL_SKELETON, DOLL_CLIPS = read_doll()


def doll_clip(animation, under="DollMesh", loop=True, name=None, tracks=(), watcher=True):
    """A clip of the doll's animations (the glb's), with more tracks of the scene's. The
    baby's own (`watcher`) leave its head to the look-at that turns it to the player."""
    clip = {"name": name or animation, "gltf": "baby", "animation": animation, "under": under, "loop": loop,
            "length": DOLL_CLIPS[animation]}
    if watcher:
        clip["without"] = ["head"]
    if tracks:
        clip["tracks"] = list(tracks)
    return clip


def bone_id(name):
    return "dollBone_" + name.replace(".", "")


def skeleton(prefix="dollBone_", watcher=True):
    """The doll's bones as scene objects (ids `prefix` + the joint's name); the baby's own
    (`watcher`) head turns to the player once a level switches it on."""
    nodes = {}
    for name, parent, pos in DOLL_SKELETON:
        node = obj(name, id=prefix + name.replace(".", ""), position=list(pos))
        if name == "head" and watcher:
            # Switched on by the levels whose baby watches the player; its eyes keep
            # turning to whoever looks at it, nearer or not (a glint on each glass eye).
            node["active"] = False
            node["components"] = [comp("AILookUpdated", TargetTag=["MainCamera"], Distance=3.5)]
            node["children"] = [obj("Eyes", [comp("AILook", TargetTag=["MainCamera"])], [
                obj("EyeL", looks("Sphere", "StoryEye"), position=[-0.027, 0.072, 0.083], scale=[0.008] * 3),
                obj("EyeR", looks("Sphere", "StoryEye"), position=[0.027, 0.072, 0.083], scale=[0.008] * 3)])]
        nodes[name] = node
    for name, parent, _ in DOLL_SKELETON:
        if parent:
            nodes[parent].setdefault("children", []).append(nodes[name])
    return nodes[DOLL_SKELETON[0][0]]


def skinned(material, prefix):
    return comp("SkinnedMeshRenderer", sharedMesh="baby", materials=[material], rootBone="@" + prefix + "root",
                bones=["@" + prefix + n.replace(".", "") for n, _, _ in DOLL_SKELETON])


# The baby's rest, on its back: the breath, and now and then (the state machine's "idle",
# drawn when it is laid down) one of its stirrings, then the breath again.
REST_STIRS = [("LyingStir", "idle"), ("LyingHeadTurn", "headTurn"), ("LyingReach", "reach"), ("LyingSitUp", "sitUp")]


def rest_states(lying, rig_tracks):
    def to_stirs(after):
        return [{"to": st, "exitTime": after, "conditions": [{"parameter": "idle", "mode": "Equals", "threshold": i}]}
                for i, (st, _) in enumerate(REST_STIRS)]
    lying["clip"] = doll_clip("breathing", name="BabyLying", tracks=rig_tracks)
    lying["transitions"] = to_stirs(2)
    states = [{"name": "LyingBreathing", "machine": "Rest", "clip": doll_clip("breathing", tracks=rig_tracks),
               "transitions": to_stirs(3)}]
    for st, clip in REST_STIRS:
        states.append({"name": st, "machine": "Rest", "clip": doll_clip(clip, tracks=rig_tracks),
                       "transitions": [{"to": "LyingBreathing", "exitTime": 1}]})
    return states


def update_baby(baby):
    mesh = {"id": "dollMesh", "name": "DollMesh", "position": [0, 0, -0.345], "rotation": [-90, 180, 0],
            "components": [skinned("baby_skin_pale", "dollBone_")], "children": [skeleton()]}
    light = {"id": "babyLight", "name": "BabyLight", "position": [0, 0.5, 0],
             "components": [comp("Light", type="Point", color=[0.55, 0.6, 1.0, 1], intensity=0.6, range=2.5)]}
    # its hands reach up for whoever bends over it (the IK goals, above its chest and within
    # the arms' reach, so the elbows bend: out of reach the arms stood straight up like poles)
    reach = [obj("ReachL", id="babyReachL", position=[0.085, 0.12, 0.07]),
             obj("ReachR", id="babyReachR", position=[-0.085, 0.12, 0.07])]
    # its giggle has a source of its own: the pickup sounds swap the clip of the baby's
    voice = obj("Voice", id="babyVoice", components=[sound("sfx/baby_laugh")])
    # and it breathes, softly, where it lies: heard only close by
    breath = obj("Breath", id="babyBreath",
                 components=[comp("AudioSource", clip="sfx/baby_breath", loop=True, playOnAwake=True, volume=0.3,
                                  spatialBlend=1, minDistance=0.5, maxDistance=4)])
    kept = [c for c in baby.get("children", [])
            if c.get("id") not in ("dollMesh", "babyLight", "babyReachL", "babyReachR", "babyVoice", "babyBreath")]
    baby["children"] = [mesh, light, voice, breath] + reach + kept
    baby["components"] = [c for c in baby["components"] if c["type"] != "IKControl"] + [
        comp("IKControl", playerState="Locomotion", ikActive=True, player="@baby",
             IKPoints=[{"leftHand": "@babyReachL", "rightHand": "@babyReachR"}])]
    for c in baby["components"]:
        if c["type"] == "Animator":
            f = c["fields"]
            f["ikChains"] = [{"goal": side + "Hand", "upper": "@" + bone_id("upperArm." + s),
                              "middle": "@" + bone_id("lowerArm." + s), "end": "@" + bone_id("hand." + s)}
                             for side, s in (("Left", "L"), ("Right", "R"))]
            ctrl = f["controller"]
            # the baby's rest is a state machine: entering it picks the next idle
            ctrl["machines"] = [{"name": "Rest", "defaultState": "Lying", "behaviours": [{"type": "stateMachineBehavior"}]}]
            ctrl["states"] = [st for st in ctrl["states"] if st["name"] in ("Lying", "Idle")]
            for st in ctrl["states"]:
                # the ragdoll's bodies follow the scene's own tracks, the doll its clips
                rig_tracks = [t for t in st["clip"].get("tracks", []) if not t["path"].startswith("DollMesh")]
                if st["name"] == "Lying":
                    st["machine"] = "Rest"
                    # laid down, it giggles (its own voice, heard where it lies)
                    st["behaviours"] = [b for b in st.get("behaviours", []) if b["type"] != "StateSound"] + [
                        {"type": "StateSound", "fields": {"voice": "Voice"}}]
                    rest = rest_states(st, rig_tracks)
                else:
                    # held, it hangs limp: its restless idle, from its first pose
                    st["clip"] = doll_clip("idle", name="BabyHeld", tracks=rig_tracks)
            ctrl["states"] += rest
    # Until a level places it, the baby rests where the first level finds it (a body left
    # at the origin would fall through the outer wall while the story is told).
    baby["position"], baby["rotation"] = list(BABY0), [0, 30, 0]
    # A capsule lying on the floor rolls away at the slightest push: the doll keeps the
    # rotation it is laid down with.
    for c in baby["components"]:
        if c["type"] == "Rigidbody":
            c.setdefault("fields", {})["freezeRotation"] = True
    return baby


# --- markers ------------------------------------------------------------------------------

def marker(index, at, extra=()):
    """Marker n of a level: it stands at the task's place with a pulsing beacon above it,
    and holds the scares of that task (under "Scares", in world coordinates). The beacon
    is large enough to be seen from across a room (about 20 pixels tall at 5 m in a
    720-pixel view); it adds no light (the renderer draws at most eight)."""
    beacon = obj("Beacon", looks("Sphere", "task_marker") + [comp("flasher", speed=1.2, col1=[1, 0, 0, 1],
                                                                   col2=[1, 0.92, 0.02, 1])],
                 position=[0, 0.5, 0], scale=[0.16, 0.16, 0.16])
    children = [beacon]
    if extra:
        children.append(obj("Scares", children=extra, position=[-at[0], -at[1], -at[2]]))
    # Inactive until the task logic shows it: a level's root is shown with the story, 3 s
    # before its first task, and a task's scares must not start then.
    return obj("Marker%d" % index, children=children, position=list(at), active=False)


# --- scares ---------------------------------------------------------------------------------

def crying(at):
    # The baby cries while finding it is the task (the marker's objects go with the task).
    return obj("Crying", [sound("sfx/baby_crying", loop=True, play=True, spatial=True)], position=list(at))


def knock(name, position, size):
    # A knock from somewhere in the house when the player walks in; the volume goes 3 s later.
    return volume(name, position, size, [sound("sfx/knock", spatial=True), comp("canYouseeMeSound")])


def slam(name, position, size, door, locked=False):
    return volume(name, position, size,
                  [sound("sfx/door_creak_close"),
                   comp("AutoCloseTrigger", cabinet=door, cabinetClose="sfx/door_creak_close", PlayerCamera="@playerHead")],
                  tag="LockedDoor" if locked else None)


def house_lamp(id):
    """The position and light of a lamp of the house template, by its id."""
    with open(os.path.join(ROOT, "content", "templates", "House.json")) as f:
        house = json.load(f)
    stack = [house["object"]]
    while stack:
        o = stack.pop()
        if o.get("id") == id:
            light = next(c for c in o["components"] if c["type"] == "Light")
            return o["position"], light["fields"]
        stack.extend(o.get("children", []))
    raise SystemExit("the house has no lamp with the id " + id)


def flicker(name, lamp, speed=3.0):
    # The house's lamp goes out and a flickering one burns in its place (the count of
    # lights stays the same).
    at, light = house_lamp(lamp)
    return obj(name, [comp("SetActiveStatusMultiObj", activeStatus="DeActive", Delay=0, Obj=["@" + lamp])], [
        obj("Flicker", [comp("Light", type="Point", color=light.get("color", [1, 1, 1, 1]), intensity=1,
                             range=light.get("range", 6)),
                        comp("flasher", speed=speed, col1=[1, 1, 1, 1], col2=[1, 1, 1, 1])], position=list(at))])


def baby_watches():
    return obj("BabyWatchesThePlayer", [comp("AutoActive", activeStatus="Active", TargetObj="@" + bone_id("head"),
                                             Delay=0.5)])


def chair(name, id, at, rotation):
    # Seen, not felt: a chair that moves must never block the way.
    return obj(name, looks("chair", "HouseDarkWood"), id=id, position=list(at), rotation=list(rotation))


def moves(name, position, size, what, to):
    return volume(name, position, size, [comp("ChangingPlaceTrigger", ObjectRefrence=what, objectPlace=to)])


def blinking_night_light(at):
    return obj("NightLight", looks("Sphere", "NightLightMaterial")
               + [comp("ColorBlinker", FadeDuration=0.18, Color1=[0.05, 0.05, 0.08, 1], Color2=[1, 0.85, 0.4, 1])],
               position=list(at), scale=[0.12, 0.12, 0.12])


# --- the levels -------------------------------------------------------------------------------

def closing(level, length, camera, doll_keys, material="baby_skin_pale", sting=None, **kw):
    return cutscene("closing%d" % level, "ClosingCutScene", length, camera, doll_keys, comp("Enabler"),
                    material=material, sting=sting, **kw)


def looks_at_doll(doll_id):
    return [comp("SmoothLookAt", target="@" + doll_id)]


def follows_doll(doll_id):
    return [comp("CameraController", target="@" + doll_id, lookAtOffset=[0, 0.1, 0], followPosition=[0.6, 1.1, -1.4],
                 useRotation=False, followSpeed=2)]


def trails_doll(doll_id):
    return [comp("SmoothFollowCamera", target="@" + doll_id, distance=1.6, height=1.0, heightDamping=2,
                 rotationDamping=2)]


def fogged(colour):
    # the scare's fog: the image sinks into the colour with the distance
    return [comp("FogShader", _mat="StoryFog", _fogColor=colour)]


def fire():
    # the baby's fire, lit by the cutscene's event
    return obj("Fire", [comp("ParticleSystem", duration=2, looping=True, playOnAwake=True, startLifetime=0.8,
                             startSpeed=0.6, startSize=0.12, startColor=[1, 0.45, 0.1, 0.8], emissionRate=40,
                             maxParticles=60)], id="babyFire", position=[10.3, 0.6, 6.9], active=False)


def level(index, player, baby, markers, scares, closing_scene):
    for i, m in enumerate(markers):
        extra = house_life.marker_scares(index, i)
        if extra:
            scares_root = next((c for c in m.get("children", []) if c["name"] == "Scares"), None)
            if scares_root is None:
                scares_root = obj("Scares", position=[-v for v in m["position"]])
                m.setdefault("children", []).append(scares_root)
            scares_root.setdefault("children", []).extend(extra)
    return obj("Level%d" % index, children=[
        obj("PlayerStart", id="playerStart%d" % index, position=list(player)),
        obj("BabyStart", id="babyStart%d" % index, position=list(baby[0]), rotation=list(baby[1])),
        obj("Indication", id="indication%d" % index, children=markers),
        closing_scene,
        music_box(index),
    ] + list(scares) + house_life.level_extras(index), id="level%d" % index, active=False)


def music_box(index):
    """The nursery's music box, winding down: the lullaby of this level, more out of tune
    each level (music/hushabye_1 in the first), under the house's music."""
    return obj("MusicBox", [comp("AudioSource", clip="music/hushabye_%d" % (index + 1), loop=True, playOnAwake=True,
                                 volume=0.35, spatialBlend=1, minDistance=1.5, maxDistance=12)],
               position=[0.5, round(UPPER + 0.8, 3), 8.5])


HALL_START = (6.0, 0.05, 1.2)
U = UPPER

LEVELS = []
RECORDS = []
STORIES = []


def add(index, story, tasks, player, baby, markers, scares, closing_scene):
    STORIES.append(story)
    RECORDS.append({"playerStartPosition": "@playerStart%d" % index, "babyStartPosition": "@babyStart%d" % index,
                    "AssignTask": [t for t, _ in tasks], "textValue": [s for _, s in tasks],
                    "CutSCene": "@closing%d" % index, "Indication": "@indication%d" % index})
    LEVELS.append(level(index, player, baby, markers, scares, closing_scene))


# Level 0: the crying baby in the living room goes to bed. Knocking at the front door.
BABY0 = (1.6, 0.2, 3.9)
add(0, "The baby will not stop crying. Find it and put it to bed.",
    [("HaveDoll", "Pick up the crying baby in the living room"),
     ("DollPlacedOnBed", "Put the baby on the bed in the ground-floor bedroom")],
    HALL_START, (BABY0, (0, 30, 0)),
    [marker(0, BABY0, [crying(BABY0)]), marker(1, BED)],
    [knock("FrontDoorKnock", (6.0, 1.0, 2.4), (3.0, 2.0, 0.6))],
    closing(0, 4, (((8.4, 1.5, 6.2), (10, 60, 0)), ((9.2, 1.3, 6.6), (15, 70, 0))),
            [(0, (10.9, 0.62, 7.0), (-90, 90, 0)), (2.5, (10.9, 0.62, 7.0), (-90, 90, 0)),
             (4, (10.8, 0.55, 7.0), (-20, -90, 0))], rig=looks_at_doll, clip="headTurn"))

# Level 1: something moved upstairs; the baby to bed, then the key card from the kitchen,
# where the cabinet shakes again.
BABY1 = (1.8, U + 0.15, 7.6)
add(1, "Something moved in the nursery. Bring the baby down to bed, then find the key card.",
    [("HaveDoll", "Find the baby upstairs in the nursery"),
     ("DollPlacedOnBed", "Put the baby on the bed in the ground-floor bedroom"),
     ("FindKey", "Find the key card on the kitchen table")],
    HALL_START, (BABY1, (0, 120, 0)),
    [marker(0, BABY1, [crying(BABY1)]), marker(1, BED), marker(2, KEY)],
    [moves("LandingSting", (6.0, U + 1.0, 9.2), (3.0, 2.0, 1.4), "@nurseryChair", "@nurseryChairMoved"),
     chair("NurseryChair", "nurseryChair", (0.6, U, 4.6), (0, 45, 0)),
     obj("NurseryChairMoved", id="nurseryChairMoved", position=[3.0, U, 8.1], rotation=[0, 90, 0]),
     obj("ScaryCabinet", [cutscene_animator("CabinetShakes", 0.4, [
         track("Body", "localRotation", [(0, [0, 0, 0]), (0.1, [0, 3, 2]), (0.2, [0, -2, -1]), (0.3, [0, 2, -2]),
                                         (0.4, [0, 0, 0])])], loop=True)], [
         obj("Body", looks("cabinet", "HouseDarkWood")),
         obj("CabinetParticles", [comp("ParticleSystem", duration=2, looping=True, playOnAwake=True, startLifetime=1.5,
                                       startSpeed=0.3, startSize=0.05, startColor=[0.55, 0.5, 0.45, 0.6],
                                       emissionRate=12, maxParticles=30)],
             id="cabParticles", position=[0, 0.9, 0.2]),
     # The cabinet's mesh is centred on its middle: it stands on the floor 0.44 m up.
     ], id="scaryCab", position=[0.35, 0.44, 8.4], rotation=[0, 90, 0])],
    # The doll gets up from the floor in front of the shaking cabinet.
    closing(1, 4, (((3.2, 1.5, 6.3), (15, -40, 0)), ((2.6, 1.4, 6.6), (10, -60, 0))),
            [(0, (0.75, 0, 8.4), (0, 90, 0)), (4, (0.75, 0, 8.4), (0, 130, 0))], rig=trails_doll, clip="stand"))

# Level 2: a fresh frock in the nursery, then the bath downstairs. The nursery door slams
# behind the player; the hall lamp flickers on the way down; a night light blinks.
BABY2 = (CHANGING_MAT[0], CHANGING_MAT[1] + 0.14, CHANGING_MAT[2])
add(2, "Its frock is soaked\u2026 Change it, then give the baby a bath.",
    [("GetCloth", "Find a clean frock in the ground-floor bedroom"),
     ("ClothChanged", "Change the baby's frock in the nursery"),
     ("HaveDoll", "Pick up the baby in the nursery"),
     ("DollPlacedInWashroom", "Give the baby a bath in the ground-floor washroom")],
    HALL_START, (BABY2, (0, 90, 0)),
    [marker(0, FROCK), marker(1, BABY2), marker(2, BABY2),
     marker(3, BATH, [flicker("HallLampFlickers", "hallLamp")])],
    [slam("NurseryDoorSlam", (2.6, U + 1.0, 7.0), (0.8, 2.0, 1.6), "@nurseryDoor"),
     blinking_night_light((0.3, U + 0.5, 9.7))],
    closing(2, 4, (((10.2, 1.4, 2.6), (25, 120, 0)), ((10.6, 1.3, 2.3), (30, 110, 0))),
            [(0, (11.5, 0.3, 1.75), (-90, 0, 0)), (2, (11.5, 0.3, 1.75), (-90, 0, 0)),
             (4, (11.5, 0.25, 1.75), (0, -90, 0))], material="baby_skin_dark", clip="reach"))

# Level 3: the baby watches the player. Bath, key card (the mid-level cutscene in the
# kitchen), the hammer behind the locked door, and the hammer to the baby in its crib.
BABY3 = (2.0, 0.15, 1.55)
add(3, "The baby wants a toy. Bathe it, then bring it the hammer \u2014 you will need the key card.",
    [("HaveDoll", "Pick up the baby in the living room"),
     ("DollPlacedInWashroom", "Give the baby a bath in the ground-floor washroom"),
     ("FindKey", "Find the key card on the kitchen table"),
     ("TakeHammer", "Fetch the hammer from the storage room upstairs"),
     ("HammerGiven", "Give the hammer to the baby in the nursery")],
    (5.5, 0.05, 1.0), (BABY3, (0, 90, 0)),
    [marker(0, BABY3), marker(1, BATH),
     marker(2, KEY, [volume("KitchenCutSceneTrigger", (2.25, 1.0, 7.3), (3.6, 2.0, 3.4), [comp("thirdlevelCutScene")])]),
     marker(3, HAMMER), marker(4, BABY2)],
    [baby_watches()],
    closing(3, 4, (((2.2, 4.3, 7.4), (20, 30, 0)), ((2.8, 4.2, 8.4), (28, 38, 0))),
            [(0, (3.5, CHANGING_MAT[1], 9.6), (0, 200, 0)), (4, (3.5, CHANGING_MAT[1], 9.6), (0, 150, 0))],
            material="baby_skin_dark", sting="sfx/sting", clip="scare"))

# Level 4: everything at once. The music box, the key card, the hammer, the hammer to the
# baby, and the baby to its parents' bed; the storage door slams, the nursery lamp
# flickers, a chair moves in the bedroom, and the front door must not be touched.
BABY4 = (2.0, U + 0.15, 7.8)
add(4, "Shh\u2026 hushabye, baby. Wind its music box, bring what it asks for, and put it to bed. "
       "Whatever knocks, keep away from the front door.",
    [("ChillScene", "Wind the music box in the nursery upstairs"),
     ("FindKey", "Find the key card on the kitchen table"),
     ("TakeHammer", "Fetch the hammer from the storage room upstairs"),
     ("HammerGiven", "Give the hammer to the baby in the nursery"),
     ("HaveDoll", "Pick up the baby in the nursery"),
     ("DollPlacedOnBed", "Put the baby in its parents' bed on the ground floor")],
    (5.3, 0.05, 4.0), (BABY4, (0, 200, 0)),
    [marker(0, MUSIC_BOX), marker(1, KEY), marker(2, HAMMER),
     marker(3, BABY4, [flicker("NurseryLampFlickers", "nurseryLamp", speed=4.0)]),
     marker(4, BABY4),
     marker(5, BED, [moves("BedroomSting", (8.3, 1.0, 4.5), (1.2, 2.0, 1.2), "@bedroomChair", "@bedroomChairMoved")])],
    [baby_watches(),
     knock("FrontDoorKnock", (5.5, 1.0, 4.2), (2.0, 2.0, 0.6)),
     volume("FrontDoor", (6.0, 1.0, 0.3), (1.2, 2.0, 0.4), [], tag="LevelFail"),
     slam("StorageDoorSlam", (8.4, U + 1.0, 9.3), (1.2, 2.0, 1.2), "@lockedDoor", locked=True),
     chair("BedroomChair", "bedroomChair", (11.5, 0, 9.5), (0, 225, 0)),
     obj("BedroomChairMoved", id="bedroomChairMoved", position=[9.0, 0, 5.6], rotation=[0, 270, 0])],
    closing(4, 5, (((8.6, 1.6, 5.6), (10, 60, 0)), ((9.6, 1.5, 6.4), (5, 75, 0))),
            [(0, (10.9, 0.55, 7.0), (0, -90, 0)), (3, (10.9, 0.55, 7.0), (0, -90, 0)),
             (5, (10.3, 0.55, 6.9), (0, -70, 0))], material="baby_skin_dark", sting="sfx/sting",
            extra=[fire()], events=[(3.2, "turnOnFireParticles")],
            hooks=[comp("HorrorbabyFire", fireparticles="@babyFire")], lens=fogged([0.12, 0.05, 0.03, 1]),
            clip="crawl"))

# --- the opening and mid-level cutscenes --------------------------------------------------

start_cutscene = cutscene(
    "startCutScene", "StartCutScene", 6, (((6.0, 1.6, 0.6), (5, 0, 0)), ((5.0, 1.5, 2.7), (15, -80, 0))),
    None, comp("CutSceneEnabler"),  # it films the baby itself, crying on the living-room floor
    camera_keys=[(0, (6.0, 1.6, 0.6), (5, 0, 0)), (3, (6.0, 1.6, 2.2), (5, -30, 0)), (6, (5.0, 1.5, 2.7), (15, -80, 0))])
second_cutscene = cutscene(
    "secondLevelCutScene", "SecondLevelCutScene", 6, (((3.8, U + 1.5, 5.0), (20, -30, 0)), ((3.0, U + 1.3, 6.2), (25, -60, 0))),
    [(0, (1.0, U, 9.0), (0, 160, 0)), (6, (BABY1[0], U, BABY1[2]), (0, 120, 0))], comp("CutSceneEnabler"),
    rig=follows_doll, clip="crawl")
third_cutscene = cutscene(
    "thirdLevelCutScene", "ThirdLevelCutScene", 5, (((2.7, 1.6, 5.8), (20, -20, 0)), ((2.4, 1.45, 6.5), (30, -25, 0))),
    None, comp("offThirdLevelCutScene"), sting="sfx/sting", lens=fogged([0.1, 0.07, 0.06, 1]))

# The baby lies on the kitchen table while the mid-level cutscene shows it, and is on the
# nursery's changing table when the cutscene ends.
third_place = obj("ThirdLevelBabyPlace", id="thirdLevelBabyPlace", position=[1.8, KITCHEN_TABLE[1] + 0.2, 7.75])
level4_place = obj("BabyPosForLevel4", id="babyPosLevel4", position=list(BABY2))

# --- writing ----------------------------------------------------------------------------------


def main():
    with open(SCENE) as f:
        scene = json.load(f)
    objects = scene["objects"]
    replaced = {
        "levels": obj("Levels", children=LEVELS, id="levels"),
        "startCutScene": start_cutscene,
        "secondLevelCutScene": second_cutscene,
        "thirdLevelCutScene": third_cutscene,
        "thirdLevelBabyPlace": third_place,
        "babyPosLevel4": level4_place,
        "houseLife": house_life.house_life(),
    }
    out = []
    for o in objects:
        key = o.get("id") or o.get("name")
        if key == "scaryCab":
            continue  # now a part of level 1
        if o.get("name") == "TaskObjects":
            out.append(task_objects)
        elif key in replaced:
            out.append(replaced[key])
        elif key == "baby":
            out.append(update_baby(o))
        elif key == "mgr":
            for c in o["components"]:
                if c["type"] == "gameManager":
                    c["fields"]["StoryTxt"] = STORIES
            out.append(o)
        elif key == "logic":
            for c in o["components"]:
                if c["type"] == "GameLogic":
                    c["fields"]["taskArray"] = TASK_ARRAY
                    c["fields"]["Levels"] = RECORDS
                    c["fields"]["dollMaterial"] = "baby_skin_pale"
                    c["fields"]["dollNewMaterial"] = "baby_skin_dark"
            out.append(o)
        else:
            out.append(o)
    if not any((o.get("id") == "houseLife") for o in objects):
        out.append(replaced["houseLife"])
    scene["objects"] = out
    with open(os.path.join(ROOT, "content", "templates", "DustPuff.json"), "w") as f:
        json.dump(house_life.dust_template(), f, indent=1)
        f.write("\n")
    with open(SCENE, "w") as f:
        json.dump(scene, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
