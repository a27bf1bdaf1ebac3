#!/usr/bin/python3
"""Writes the house of the gameplay scene: its meshes (content/meshes/house_*.glb), its
materials (content/materials/House*.json) and the template that places them
(content/templates/House.json, used by the scene's "House" object).

The house is described once, below, in the game's coordinates (metres, x east, z north,
y up; the plan is /work/brief/house_layout.md's): rooms, walls with their door and
window openings, floors, ceilings, the stairs, furniture, doors, lamps. From that one
description come both what is drawn and what collides, so the two cannot drift apart:
the walls, floors and ceilings are merged into one mesh per material (a handful of
draw calls for the whole shell), and every solid thing gets a BoxCollider of its box.
The shell's meshes carry a second set of texture coordinates into one lightmap atlas
(content/textures/house_lightmap.png, baked in Blender by blender/bake_lightmap.py), and the walls, floors and
ceilings have normal maps (gen_textures.py).

Usage: gen_house.py CONTENT_DIR
"""
import json
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_meshes as gm  # noqa: E402  (the Mesh builder and the glTF writer)
import lightmap_atlas as lm  # noqa: E402  (the layout of the shell's lightmap)

T = 0.2             # wall thickness
G_FLOOR, G_CEIL = 0.0, 2.6
U_FLOOR, U_CEIL = 2.8, 5.4
DOOR_W, DOOR_H = 1.0, 2.1
WIN_W, WIN_H, SILL = 1.0, 1.0, 0.9

# ---------------------------------------------------------------- materials ---------

MATERIALS = {
    "HouseWallpaperDamask": {"mainTexture": "wallpaper_damask", "color": [0.62, 0.62, 0.6, 1]},
    "HouseWallpaperStripes": {"mainTexture": "wallpaper_stripes", "color": [0.6, 0.58, 0.6, 1]},
    "HouseNurseryWallpaper": {"mainTexture": "wallpaper_stripes", "color": [0.55, 0.62, 0.72, 1]},
    "HouseTiles": {"mainTexture": "bathroom_tiles", "color": [0.7, 0.74, 0.74, 1]},
    "HouseKitchenTiles": {"mainTexture": "bathroom_tiles", "color": [0.62, 0.58, 0.5, 1],
                          "mainTextureScale": [0.5, 0.5]},
    "HouseWoodFloor": {"mainTexture": "wood_floor", "color": [0.75, 0.7, 0.65, 1]},
    "HousePlaster": {"mainTexture": "ceiling_plaster", "color": [0.6, 0.6, 0.6, 1]},
    "HouseDarkWood": {"mainTexture": "wood_floor", "color": [0.45, 0.36, 0.3, 1]},
    "HousePaintedWood": {"mainTexture": "wood_floor", "color": [0.72, 0.7, 0.66, 1]},
    "HouseFabric": {"mainTexture": "fabric", "color": [0.8, 0.7, 0.7, 1]},
    "HouseLinen": {"mainTexture": "fabric", "color": [0.85, 0.85, 0.82, 1]},
    "HouseCurtain": {"mainTexture": "fabric", "color": [0.55, 0.3, 0.3, 1]},
    "HousePorcelain": {"color": [0.82, 0.83, 0.82, 1]},
    "HouseMetal": {"color": [0.32, 0.33, 0.35, 1]},
    "HouseCardboard": {"mainTexture": "wood_floor", "color": [0.62, 0.48, 0.32, 1], "mainTextureScale": [0.3, 0.3]},
    "HouseWindowMoon": {"shader": "Unlit", "color": [0.16, 0.22, 0.36, 1]},
    "HouseLampShade": {"mainTexture": "fabric", "color": [0.9, 0.78, 0.55, 1]},
    "HouseBulb": {"color": [1, 0.95, 0.8, 1], "colors": {"_EmissionColor": [1, 0.85, 0.6, 1]}},
    "HouseBulbDead": {"color": [0.3, 0.3, 0.28, 1]},
    "HouseTeddy": {"mainTexture": "fabric", "color": [0.62, 0.45, 0.3, 1]},
    "HouseToyPaint": {"mainTexture": "wood_floor", "color": [0.75, 0.45, 0.38, 1], "mainTextureScale": [0.2, 0.2]},
}
# the relief of the walls, floors and ceilings (gen_textures.py's normal maps)
for _name, _bump in (("HouseWallpaperDamask", "wallpaper_normal"), ("HouseWallpaperStripes", "wallpaper_normal"),
                     ("HouseNurseryWallpaper", "wallpaper_normal"), ("HouseTiles", "bathroom_tiles_normal"),
                     ("HouseKitchenTiles", "bathroom_tiles_normal"), ("HouseWoodFloor", "wood_floor_normal"),
                     ("HousePlaster", "ceiling_plaster_normal")):
    MATERIALS[_name]["textures"] = {"_BumpMap": _bump}
UNLIT = {"HouseWindowMoon"}   # drawn without light: no lightmap

# ---------------------------------------------------------------- geometry ----------


class Shape(gm.Mesh):
    """A mesh built in the game's frame. glTF is right-handed and the game mirrors X on
    reading, so saving mirrors X (and the winding) once more: what is built is what the
    game sees."""

    def flat(self, x0, z0, x1, z1, y, up=True):
        """A horizontal rectangle at height y, facing up (a floor) or down (a ceiling)."""
        if up:
            self.quad((x0, y, z1), (x1, y, z1), (x1, y, z0), (x0, y, z0), (0, 1, 0),
                      [(x0, z1), (x1, z1), (x1, z0), (x0, z0)])
        else:
            self.quad((x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1), (0, -1, 0),
                      [(x0, z0), (x1, z0), (x1, z1), (x0, z1)])

    def upright(self, axis, c, a0, a1, y0, y1, facing):
        """A vertical rectangle in the plane axis=c (axis "x": the plane x=c, spanning z
        a0..a1; axis "z": the plane z=c spanning x), facing +1 or -1 along the axis."""
        if axis == "x":
            n = (facing, 0, 0)
            pts = [(c, y0, a0), (c, y0, a1), (c, y1, a1), (c, y1, a0)]
            uv = [(a0 * facing, -y0), (a1 * facing, -y0), (a1 * facing, -y1), (a0 * facing, -y1)]
        else:
            n = (0, 0, facing)
            pts = [(a0, y0, c), (a1, y0, c), (a1, y1, c), (a0, y1, c)]
            uv = [(-a0 * facing, -y0), (-a1 * facing, -y0), (-a1 * facing, -y1), (-a0 * facing, -y1)]
        # counter-clockwise seen from the side the normal points to
        cross = _cross(_sub(pts[1], pts[0]), _sub(pts[2], pts[0]))
        if sum(a * b for a, b in zip(cross, n)) < 0:
            pts = [pts[1], pts[0], pts[3], pts[2]]
            uv = [uv[1], uv[0], uv[3], uv[2]]
        self.quad(pts[0], pts[1], pts[2], pts[3], n, uv)


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


# A modelled piece is drawn as its plain plan where it covers fewer pixels of the view's
# height than this: at that size its bevels and turned parts no longer show.
COARSER_BELOW = 60


def save_mesh(out, name, shape, coarse=None):
    """Writes `shape` as content/meshes/<name>.glb (mirrored into glTF's frame), with
    `coarse`, a Shape of the same piece, as its coarser version when given."""
    def mirrored(shape):
        # the glTF material names the picture the game's material draws with
        m = gm.Mesh(MATERIALS[shape.material].get("mainTexture", "ceiling_plaster"))
        m.pos = [(-x, y, z) for x, y, z in shape.pos]
        m.nrm = [(-x, y, z) for x, y, z in shape.nrm]
        m.uv = list(shape.uv)
        m.uv2 = list(getattr(shape, "uv2", []))
        m.joint = list(shape.joint)
        m.idx = []
        for k in range(0, len(shape.idx), 3):
            a, b, c = shape.idx[k:k + 3]
            m.idx += [a, c, b]
        assert len(m.pos) < 65536, name
        return m
    m = mirrored(shape)
    g = gm.Gltf()
    g.node(name, g.mesh(name, [m], extras={"coarserBelow": COARSER_BELOW} if coarse else None), root=True)
    if coarse:
        g.mesh(name + ".coarser", [mirrored(coarse)])
    g.write(os.path.join(out, "meshes", name + ".glb"))
    return m.triangles()


# ---------------------------------------------------------------- the plan ----------

# room: (floor top, ceiling, x0, x1, z0, z1, wall material, floor material)
ROOMS = {
    "Hall": (G_FLOOR, G_CEIL, 4.5, 7.5, 0, 10, "HouseWallpaperDamask", "HouseWoodFloor"),
    "LivingRoom": (G_FLOOR, G_CEIL, 0, 4.5, 0, 5.5, "HouseWallpaperDamask", "HouseWoodFloor"),
    "Kitchen": (G_FLOOR, G_CEIL, 0, 4.5, 5.5, 10, "HouseKitchenTiles", "HouseKitchenTiles"),
    "Washroom": (G_FLOOR, G_CEIL, 7.5, 12, 0, 3.5, "HouseTiles", "HouseTiles"),
    "Bedroom": (G_FLOOR, G_CEIL, 7.5, 12, 3.5, 10, "HouseWallpaperStripes", "HouseWoodFloor"),
    "Landing": (U_FLOOR, U_CEIL, 4.5, 7.5, 4, 10, "HouseWallpaperStripes", "HouseWoodFloor"),
    "Nursery": (U_FLOOR, U_CEIL, 0, 4.5, 4, 10, "HouseNurseryWallpaper", "HouseWoodFloor"),
    "Storage": (U_FLOOR, U_CEIL, 7.5, 12, 4, 10, "HousePlaster", "HouseWoodFloor"),
}
TILED = ("HouseKitchenTiles", "HouseTiles")  # floor materials that sound as tiles underfoot
STAIRWELL = (6.5, 7.5, 5.2, 8.84)   # x0, x1, z0, z1: the hole in the upper floor
STAIR_STEPS, STAIR_RISE, STAIR_RUN = 14, 0.2, 0.26

# wall: (axis, c, a0, a1, floor, room on the - side, room on the + side, openings)
# axis "x": the wall is the plane x=c running along z from a0 to a1; "z": the plane z=c.
# opening: (kind, centre along the wall, name); kind "door", "arch" or "window".
WALLS = [
    # ground floor, outside walls
    ("x", 0, 0, 5.5, "g", None, "LivingRoom", [("window", 1.6, "LivingRoomWindowWest")]),
    ("x", 0, 5.5, 10, "g", None, "Kitchen", []),
    ("x", 12, 0, 3.5, "g", "Washroom", None, []),
    ("x", 12, 3.5, 10, "g", "Bedroom", None, [("window", 4.6, "BedroomWindowEast")]),
    ("z", 0, 0, 4.5, "g", None, "LivingRoom", [("window", 2.25, "LivingRoomWindowSouth")]),
    ("z", 0, 4.5, 7.5, "g", None, "Hall", [("door", 6.0, "FrontDoor")]),
    ("z", 0, 7.5, 12, "g", None, "Washroom", [("window", 9.5, "WashroomWindow")]),
    ("z", 10, 0, 4.5, "g", "Kitchen", None, [("window", 1.6, "KitchenWindow")]),
    ("z", 10, 4.5, 7.5, "g", "Hall", None, []),
    ("z", 10, 7.5, 12, "g", "Bedroom", None, [("window", 10.8, "BedroomWindowNorth")]),
    # ground floor, inside walls
    ("x", 4.5, 0, 5.5, "g", "LivingRoom", "Hall", [("arch", 2.75, "LivingRoomDoorway")]),
    ("x", 4.5, 5.5, 10, "g", "Kitchen", "Hall", [("door", 8.0, "KitchenDoor")]),
    ("z", 5.5, 0, 4.5, "g", "LivingRoom", "Kitchen", [("arch", 2.25, "KitchenLivingDoorway")]),
    ("x", 7.5, 0, 3.5, "g", "Hall", "Washroom", [("door", 1.75, "WashroomDoor")]),
    ("x", 7.5, 3.5, 10, "g", "Hall", "Bedroom", [("door", 4.5, "BedroomDoor")]),
    ("z", 3.5, 7.5, 12, "g", "Washroom", "Bedroom", []),
    # upper floor, outside walls
    ("x", 0, 4, 10, "u", None, "Nursery", [("window", 8.0, "NurseryWindowWest")]),
    ("x", 12, 4, 10, "u", "Storage", None, []),
    ("z", 4, 0, 4.5, "u", None, "Nursery", [("window", 2.25, "NurseryWindowSouth")]),
    ("z", 4, 4.5, 7.5, "u", None, "Landing", []),
    ("z", 4, 7.5, 12, "u", None, "Storage", []),
    ("z", 10, 0, 4.5, "u", "Nursery", None, []),
    ("z", 10, 4.5, 7.5, "u", "Landing", None, []),
    ("z", 10, 7.5, 12, "u", "Storage", None, [("window", 10.5, "StorageWindow")]),
    # upper floor, inside walls
    ("x", 4.5, 4, 10, "u", "Nursery", "Landing", [("door", 7.0, "NurseryDoor")]),
    ("x", 7.5, 4, 10, "u", "Landing", "Storage", [("door", 9.4, "StorageDoor")]),
]


def level_span(level):
    return (G_FLOOR, G_CEIL) if level == "g" else (U_FLOOR, U_CEIL)


def opening_box(kind, base):
    """(width, bottom, top) of an opening on a floor whose top is `base`."""
    if kind == "window":
        return WIN_W, base + SILL, base + SILL + WIN_H
    return DOOR_W, base, base + DOOR_H


# ---------------------------------------------------------------- building ----------


class House:
    def __init__(self):
        self.shapes = {}          # (room, material) -> Shape: the shell, merged room by room
        self.colliders = []       # (name, centre, size, tag)
        self.ramps = []           # (name, centre, rotation, size): tilted boxes

    def shape(self, room, material):
        if (room, material) not in self.shapes:
            self.shapes[(room, material)] = Shape(material)
        return self.shapes[(room, material)]

    def solid(self, name, x0, x1, y0, y1, z0, z1, tag=None):
        self.colliders.append((name, ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2),
                               (x1 - x0, y1 - y0, z1 - z0), tag))


def wall_pieces(a0, a1, y0, y1, holes):
    """The rectangles (a0, a1, y0, y1) of a wall face minus its holes (each (h0, h1, b, t))."""
    cuts = sorted({a0, a1, *[h[0] for h in holes], *[h[1] for h in holes]})
    out = []
    for s, e in zip(cuts, cuts[1:]):
        if e - s < 1e-6:
            continue
        mid = (s + e) / 2
        spans = [(h[2], h[3]) for h in holes if h[0] < mid < h[1]]
        y = y0
        for b, t in sorted(spans):
            if b > y:
                out.append((s, e, y, b))
            y = max(y, t)
        if y < y1:
            out.append((s, e, y, y1))
    return out


def build_walls(house):
    windows = []
    for axis, c, a0, a1, level, neg, pos, openings in WALLS:
        # the openings' woodwork and glass go with the room on the wall's + side, if any
        owner = pos or neg
        trim = house.shape(owner, "HouseDarkWood")
        glass = house.shape(owner, "HouseWindowMoon")
        base, ceil = level_span(level)
        holes = []
        for kind, centre, name in openings:
            w, b, t = opening_box(kind, base)
            holes.append((centre - w / 2, centre + w / 2, b, t, kind, name))
        # the two faces, each in its room's wallpaper; they run 0.1 past both ends into
        # the walls they meet, and from the floor below the slab to the ceiling
        for room, side in ((neg, -1), (pos, +1)):
            if room is None:
                continue
            material = ROOMS[room][6]
            lo = base - T if level == "u" else base
            top = ceil + (T if level == "g" else 0)
            for p0, p1, q0, q1 in wall_pieces(a0 - T / 2, a1 + T / 2, lo, top, [h[:4] for h in holes]):
                house.shape(room, material).upright(axis, c + side * T / 2, p0, p1, q0, q1, side)
            # skirting board along the foot of the face, broken by door openings
            for p0, p1, _, _ in wall_pieces(a0 + T / 2, a1 - T / 2, base, base + 0.1,
                                            [h[:4] for h in holes if h[4] != "window"]):
                sk = c + side * (T / 2 + 0.01)
                skirting = house.shape(room, "HouseDarkWood")
                if axis == "x":
                    skirting.box(sk, base + 0.05, (p0 + p1) / 2, 0.02, 0.1, p1 - p0, faces="xXY")
                else:
                    skirting.box((p0 + p1) / 2, base + 0.05, sk, p1 - p0, 0.1, 0.02, faces="zZY")
        # the reveals inside every opening, and the window panes
        for h0, h1, b, t, kind, name in holes:
            for a, facing in ((h0, +1), (h1, -1)):
                reveal_side(trim, axis, c, a, b, t, facing)
            lintel(trim, axis, c, h0, h1, t)
            if kind == "window":
                lintel(trim, axis, c, h0, h1, b, up=True)
                pane(glass, trim, axis, c, h0, h1, b, t, pos if pos else neg)
                windows.append((name, axis, c, (h0 + h1) / 2, b))
        # colliders: the wall minus its door and arch openings (windows stay closed)
        lo = base - (T if level == "u" else 0)
        for p0, p1, q0, q1 in wall_pieces(a0 - T / 2, a1 + T / 2, lo, ceil,
                                          [h[:4] for h in holes if h[4] != "window"]):
            tag = "Wall_%s_%s_%g_%g" % (level, axis, c, p0)
            if axis == "x":
                house.solid(tag, c - T / 2, c + T / 2, q0, q1, p0, p1)
            else:
                house.solid(tag, p0, p1, q0, q1, c - T / 2, c + T / 2)
    return windows


def reveal_side(m, axis, c, a, b, t, facing):
    if axis == "x":
        m.upright("z", a, c - T / 2, c + T / 2, b, t, facing)
    else:
        m.upright("x", a, c - T / 2, c + T / 2, b, t, facing)


def lintel(m, axis, c, h0, h1, y, up=False):
    if axis == "x":
        m.flat(c - T / 2, h0, c + T / 2, h1, y, up=up)
    else:
        m.flat(h0, c - T / 2, h1, c + T / 2, y, up=up)


def pane(glass, trim, axis, c, h0, h1, b, t, room):
    """The moonlit glass in the middle of the wall, seen from the room's side, with a
    cross of glazing bars and a sill board."""
    side = +1 if room and ROOMS[room][2] >= c - 1e-6 and axis == "x" else -1
    if axis == "z":
        side = +1 if room and ROOMS[room][4] >= c - 1e-6 else -1
    glass.upright(axis, c, h0, h1, b, t, side)
    mid, my = (h0 + h1) / 2, (b + t) / 2
    off = side * 0.02
    if axis == "x":
        trim.box(c + off, my, mid, 0.03, t - b, 0.05, faces="xXzZ")
        trim.box(c + off, my, mid, 0.03, 0.05, h1 - h0, faces="xXyY")
        trim.box(c + side * (T / 2 + 0.04), b - 0.02, mid, 0.1, 0.04, h1 - h0 + 0.2)
    else:
        trim.box(mid, my, c + off, 0.05, t - b, 0.03, faces="xXzZ")
        trim.box(mid, my, c + off, h1 - h0, 0.05, 0.03, faces="zZyY")
        trim.box(mid, b - 0.02, c + side * (T / 2 + 0.04), h1 - h0 + 0.2, 0.04, 0.1)


def build_floors(house):
    sx0, sx1, sz0, sz1 = STAIRWELL
    for name, (base, ceil, x0, x1, z0, z1, _, floor_mat) in ROOMS.items():
        floor = house.shape(name, floor_mat)
        ceiling = house.shape(name, "HousePlaster")
        holes = [STAIRWELL] if name == "Landing" else []
        for rx0, rx1, rz0, rz1 in rect_minus(x0, x1, z0, z1, holes):
            floor.flat(rx0, rz0, rx1, rz1, base, up=True)
        ceil_holes = [STAIRWELL] if name == "Hall" else []
        for rx0, rx1, rz0, rz1 in rect_minus(x0, x1, z0, z1, ceil_holes):
            ceiling.flat(rx0, rz0, rx1, rz1, ceil, up=False)
    # the edges of the hole in the slab
    trim = house.shape("Hall", "HouseDarkWood")
    trim.upright("x", sx0, sz0, sz1, G_CEIL, U_FLOOR, +1)
    trim.upright("z", sz0, sx0, sx1, G_CEIL, U_FLOOR, +1)
    trim.upright("z", sz1, sx0, sx1, G_CEIL, U_FLOOR, -1)
    # colliders: the ground, the upper slab (minus the stairwell), the roofs
    # the tiled rooms' ground is its own collider, tagged for the footsteps
    tiled = [(x0, x1, z0, z1) for base, _, x0, x1, z0, z1, _, mat in ROOMS.values() if base == G_FLOOR and mat in TILED]
    ground = [(-0.5, 12.5, -0.5, 10.5)]
    for hole in tiled:
        ground = [p for g in ground for p in (rect_minus(*g, [hole]) if inside(hole, g) else [g])]
    for i, (rx0, rx1, rz0, rz1) in enumerate(ground):
        house.solid("Ground%d" % i, rx0, rx1, -0.3, 0, rz0, rz1)
    for i, (rx0, rx1, rz0, rz1) in enumerate(tiled):
        house.solid("TiledGround%d" % i, rx0, rx1, -0.3, 0, rz0, rz1, tag="Tiles")
    for i, (rx0, rx1, rz0, rz1) in enumerate(rect_minus(0, 12, 4, 10, [STAIRWELL])):
        house.solid("UpperFloor%d" % i, rx0, rx1, G_CEIL, U_FLOOR, rz0, rz1)
    house.solid("LowRoof", 0, 12, G_CEIL, U_FLOOR, 0, 4)
    house.solid("Roof", 0, 12, U_CEIL, U_CEIL + 0.2, 4, 10)


def inside(hole, rect):
    return rect[0] <= hole[0] and hole[1] <= rect[1] and rect[2] <= hole[2] and hole[3] <= rect[3]


def rect_minus(x0, x1, z0, z1, holes):
    """A rectangle minus holes fully inside it, as rectangles (strips along x)."""
    if not holes:
        return [(x0, x1, z0, z1)]
    hx0, hx1, hz0, hz1 = holes[0]
    out = []
    if hx0 > x0:
        out.append((x0, hx0, z0, z1))
    if hx1 < x1:
        out.append((hx1, x1, z0, z1))
    if hz0 > z0:
        out.append((hx0, hx1, z0, hz0))
    if hz1 < z1:
        out.append((hx0, hx1, hz1, z1))
    return out


def build_stairs(house):
    sx0, sx1, sz0, sz1 = STAIRWELL
    wood = house.shape("Hall", "HouseDarkWood")
    for i in range(STAIR_STEPS):
        z0 = sz0 + i * STAIR_RUN
        top = (i + 1) * STAIR_RISE
        # tread and riser of step i, and the stringer side facing the hall
        wood.box((sx0 + sx1) / 2, top - 0.02, z0 + STAIR_RUN / 2, sx1 - sx0, 0.04, STAIR_RUN, faces="Yz")
        wood.upright("z", z0, sx0, sx1, top - STAIR_RISE, top, -1)
        wood.upright("x", sx0, z0, z0 + STAIR_RUN, 0, top, -1)
    # banisters along the open (west) side of the flight, a handrail stepping with them
    for i in range(STAIR_STEPS):
        z = sz0 + (i + 0.5) * STAIR_RUN
        y = (i + 1) * STAIR_RISE
        if i % 2 == 0:
            wood.box(sx0 + 0.04, y + 0.45, z, 0.04, 0.9, 0.04, faces="xXzZ")
        wood.box(sx0 + 0.04, y + 0.92, z, 0.06, 0.05, STAIR_RUN + 0.01, faces="xXyY")
    # upstairs: the railing round the stairwell
    wood = house.shape("Landing", "HouseDarkWood")
    for x in [sx0 + 0.05 + k * 0.3 for k in range(4)] + [sx0 + 0.05]:
        wood.box(x, U_FLOOR + 0.45, sz0 - 0.05, 0.04, 0.9, 0.04, faces="xXzZ")
    run = sz1 - sz0
    for k in range(int(run / 0.3) + 1):
        wood.box(sx0 - 0.05, U_FLOOR + 0.45, sz0 + k * 0.3, 0.04, 0.9, 0.04, faces="xXzZ")
    wood.box(sx0 - 0.05, U_FLOOR + 0.92, (sz0 + sz1) / 2, 0.07, 0.05, run)
    wood.box((sx0 + sx1) / 2, U_FLOOR + 0.92, sz0 - 0.05, sx1 - sx0, 0.05, 0.07)
    # the flight collides as one ramp through the nosings (the capsule glides up it
    # where it would catch on every step's edge)
    rise = STAIR_STEPS * STAIR_RISE
    slope = math.atan2(rise, run)
    thick = 0.1
    mid = ((sx0 + sx1) / 2, rise / 2 - math.cos(slope) * thick / 2, (sz0 + sz1) / 2 + math.sin(slope) * thick / 2)
    house.ramps = [("StairRamp", mid, (-math.degrees(slope), 0, 0), (sx1 - sx0, thick, math.hypot(rise, run)))]
    # one rail collider from the hall floor to the landing rail's top: the flight is
    # entered from its foot only, and nobody falls into the stairwell from above
    house.solid("StairRail", sx0 - 0.1, sx0 + 0.06, 0, U_FLOOR + 1.0, sz0 - 0.1, sz1)
    house.solid("LandingRailSouth", sx0 - 0.1, sx1, U_FLOOR, U_FLOOR + 1.0, sz0 - 0.1, sz0)


# ---------------------------------------------------------------- furniture ---------

# Each piece: built at the origin standing on y=0, its front towards +z. Shared meshes
# are instanced by the renderer, so a piece used twice costs no second draw call.

def m_low_table(m):                      # coffee table 1.0 x 0.55, 0.45 high
    m.box(0, 0.43, 0, 1.0, 0.04, 0.55)
    for x in (-0.44, 0.44):
        for z in (-0.22, 0.22):
            m.box(x, 0.205, z, 0.05, 0.41, 0.05, faces="xXzZ")


def m_sideboard(m):                      # 1.4 wide, 0.45 deep, 0.9 high, drawers in front
    m.box(0, 0.48, 0, 1.4, 0.84, 0.45, faces="xXyYzZ")
    m.box(0, 0.03, 0, 1.3, 0.06, 0.4, faces="xXzZ")
    for x in (-0.35, 0.35):
        for y in (0.3, 0.7):
            m.box(x, y, 0.235, 0.6, 0.3, 0.02, faces="xXyYZ")
            m.box(x, y, 0.255, 0.12, 0.025, 0.02, faces="xXyYZ")


def m_counter(m):                        # kitchen counter 2.8 wide, 0.6 deep, 0.9 high
    m.box(0, 0.43, 0, 2.8, 0.86, 0.6, faces="xXzZ")
    m.box(0, 0.88, 0.01, 2.84, 0.04, 0.64)
    for i in range(4):
        x = -1.05 + i * 0.7
        m.box(x, 0.45, 0.305, 0.66, 0.76, 0.02, faces="xXyYZ")
        m.box(x + 0.25, 0.7, 0.325, 0.02, 0.12, 0.02, faces="xXyYZ")


def m_counter_sink(m):                   # basin and tap set into the counter
    m.box(0, 0.905, 0, 0.55, 0.01, 0.4, faces="Y")
    m.cylinder(0, 0.9, -0.22, 0.02, 0.02, 0.28, seg=6)
    m.cylinder(0, 1.15, -0.22, 0.015, 0.015, 0.16, seg=6, axis="z")


def m_fridge(m):
    m.box(0, 0.9, 0, 0.7, 1.8, 0.7, faces="xXYzZ")
    m.box(0, 1.25, 0.355, 0.66, 0.01, 0.01, faces="Z")
    m.box(-0.28, 1.45, 0.37, 0.03, 0.3, 0.03)
    m.box(-0.28, 0.9, 0.37, 0.03, 0.3, 0.03)


def m_cupboard(m):                       # the kitchen cabinet's body: open front
    w, h, d = 0.6, 0.9, 0.5
    m.box(0, h - 0.02, 0, w, 0.04, d)
    m.box(0, 0.03, 0, w, 0.06, d, faces="yYZ")
    m.box(-w / 2 + 0.01, h / 2, 0, 0.02, h, d, faces="xXZ")
    m.box(w / 2 - 0.01, h / 2, 0, 0.02, h, d, faces="xXZ")
    m.box(0, h / 2, -d / 2 + 0.01, w, h, 0.02, faces="zZ")
    m.box(0, 0.45, 0, w - 0.04, 0.02, d - 0.04, faces="yY")


def m_cupboard_door(m):                  # hinged on its left edge (x=0), 0.58 wide
    m.box(0.29, 0, 0.01, 0.58, 0.86, 0.02)
    m.box(0.5, 0.05, 0.035, 0.02, 0.1, 0.03)


def m_wardrobe(m):                       # 1.2 wide, 2.0 high, 0.6 deep, open front
    w, h, d = 1.2, 2.0, 0.6
    m.box(0, h - 0.02, 0, w, 0.04, d)
    m.box(0, 0.05, 0, w, 0.1, d, faces="xXyYZ")
    for x in (-w / 2 + 0.01, w / 2 - 0.01):
        m.box(x, h / 2, 0, 0.02, h, d, faces="xXZ")
    m.box(0, h / 2, -d / 2 + 0.01, w, h, 0.02, faces="zZ")
    m.box(0, 1.7, 0, w - 0.04, 0.02, d - 0.04, faces="yY")
    m.cylinder(-w / 2 + 0.02, 1.6, 0, 0.012, 0.012, w - 0.04, seg=4, axis="x", caps=(False, False))


def m_wardrobe_door(m):                  # hinged at x=0, 0.59 wide, opening to +x
    m.box(0.295, 0, 0.01, 0.59, 1.96, 0.02)
    m.box(0.54, 0.0, 0.035, 0.02, 0.15, 0.03)


def m_bed_frame(m):                      # 1.6 x 2.0, headboard at -z
    m.box(0, 0.2, 0, 1.6, 0.22, 2.0)
    m.box(0, 0.62, -0.98, 1.66, 1.0, 0.06)
    m.box(0, 0.35, 0.99, 1.66, 0.5, 0.04)
    for x in (-0.78, 0.78):
        for z in (-0.96, 0.96):
            m.box(x, 0.05, z, 0.08, 0.1, 0.08, faces="xXzZ")


def m_bed_linen(m):
    m.box(0, 0.4, 0.02, 1.5, 0.18, 1.9)
    for x in (-0.37, 0.37):
        m.box(x, 0.53, -0.72, 0.6, 0.1, 0.35)
    m.box(0, 0.5, 0.35, 1.56, 0.04, 1.2, faces="xXYZ")       # the folded-back blanket


def m_bedside(m):                        # 0.45 x 0.4, 0.55 high, a drawer
    m.box(0, 0.29, 0, 0.45, 0.5, 0.4)
    m.box(0, 0.02, 0, 0.4, 0.04, 0.36, faces="xXzZ")
    m.box(0, 0.42, 0.205, 0.38, 0.14, 0.02, faces="xXyYZ")


def m_dresser(m):                        # 1.0 x 0.45, 0.8 high, three drawers
    m.box(0, 0.42, 0, 1.0, 0.76, 0.45)
    for i in range(3):
        y = 0.18 + i * 0.23
        m.box(0, y, 0.235, 0.92, 0.19, 0.02, faces="xXyYZ")
        m.box(0, y, 0.255, 0.14, 0.025, 0.02, faces="xXyYZ")


def m_console(m):                        # hall table 1.0 x 0.35, 0.8 high
    m.box(0, 0.78, 0, 1.0, 0.04, 0.35)
    m.box(0, 0.68, 0, 0.9, 0.14, 0.3, faces="xXzZy")
    for x in (-0.46, 0.46):
        for z in (-0.14, 0.14):
            m.box(x, 0.38, z, 0.04, 0.76, 0.04, faces="xXzZ")


def m_changing_table(m):                 # 0.9 x 0.5, 0.9 high, shelf below
    m.box(0, 0.88, 0, 0.9, 0.04, 0.5)
    m.box(0, 0.96, -0.24, 0.9, 0.12, 0.02)
    for x in (-0.44, 0.44):
        m.box(x, 0.96, 0, 0.02, 0.12, 0.5)
        m.box(x, 0.45, 0, 0.03, 0.9, 0.5, faces="xXzZ")
    m.box(0, 0.25, 0, 0.86, 0.03, 0.46)


def m_pad(m):                            # changing pad on the table top
    m.box(0, 0.925, 0.02, 0.8, 0.05, 0.44, faces="xXYzZ")


def m_toy_chest(m):                      # 0.8 x 0.45, 0.5 high
    m.box(0, 0.24, 0, 0.8, 0.48, 0.45)
    m.box(0, 0.49, 0, 0.84, 0.04, 0.49)


def m_cardboard_box(m):                  # a unit box standing on its base, scaled per use
    m.box(0, 0.5, 0, 1, 1, 1, faces="xXYzZ")


def m_rug(m):                            # 1 x 1, scaled per use
    m.box(0, 0.004, 0, 1, 0.008, 1, faces="xXYzZ")


def m_frame(m):                          # a picture on the wall: 1 x 1 scaled, back at z=0
    m.box(0, 0, 0.015, 1, 1, 0.03, faces="xXyYZ")


def m_books(m):                          # a row of books, 0.6 long
    x = -0.3
    k = 0
    while x < 0.28:
        w = 0.03 + 0.02 * ((k * 7) % 3)
        h = 0.2 + 0.03 * ((k * 5) % 4)
        m.box(x + w / 2, h / 2, 0, w, h, 0.18 - 0.02 * (k % 2), faces="xXYZ")
        x += w + 0.004
        k += 1


def m_curtain(m):                        # one curtain, 0.4 wide, hanging from y=0 down 1.5
    for i in range(4):
        x = -0.2 + i * 0.1
        m.box(x + 0.05, -0.75, 0.04 * (i % 2), 0.1, 1.5, 0.03, faces="xXZz")


def m_door_leaf(m):                      # 0.98 x 2.08, hinged at x=0, knobs on both sides
    m.box(0.49, 1.04, 0, 0.98, 2.08, 0.05)
    m.box(0.49, 1.55, 0.03, 0.7, 0.7, 0.01, faces="xXyYZ")
    m.box(0.49, 0.6, 0.03, 0.7, 0.7, 0.01, faces="xXyYZ")
    for z in (0.05, -0.05):
        m.cylinder(0.88, 1.0, z - (0.03 if z < 0 else 0), 0.025, 0.025, 0.03, seg=6, axis="z")


def m_architrave(m):                     # the frame round a 1.0 x 2.1 opening, both faces
    for z in (-T / 2 - 0.01, T / 2 + 0.01):
        f = "Z" if z > 0 else "z"
        m.box(-DOOR_W / 2 - 0.04, DOOR_H / 2, z, 0.08, DOOR_H, 0.02, faces="xX" + f)
        m.box(DOOR_W / 2 + 0.04, DOOR_H / 2, z, 0.08, DOOR_H, 0.02, faces="xX" + f)
        m.box(0, DOOR_H + 0.04, z, DOOR_W + 0.16, 0.08, 0.02, faces="xXY" + f)


def m_lamp(m):                           # hangs from its origin on the ceiling: shade 0.25..0.45 down
    m.cylinder(0, -0.02, 0, 0.06, 0.06, 0.02, seg=8)
    m.cylinder(0, -0.27, 0, 0.006, 0.006, 0.25, seg=4, caps=(False, False))
    m.cylinder(0, -0.45, 0, 0.22, 0.05, 0.2, seg=10, caps=(False, False))
    # the inside of the shade, seen from below: the same cone turned inside out
    first = len(m.idx)
    base = len(m.pos)
    m.cylinder(0, -0.45, 0, 0.215, 0.047, 0.2, seg=10, caps=(False, True))
    for k in range(base, len(m.pos)):
        m.nrm[k] = tuple(-v for v in m.nrm[k])
    for k in range(first, len(m.idx), 3):
        m.idx[k + 1], m.idx[k + 2] = m.idx[k + 2], m.idx[k + 1]


def m_bulb(m):
    m.sphere(0, -0.38, 0, 0.045, 0.055, 0.045, seg=6, rings=4)


def m_toilet_bowl(m):
    m.cylinder(0, 0, 0.05, 0.15, 0.19, 0.38, seg=10, caps=(False, True))
    m.box(0, 0.6, -0.27, 0.42, 0.42, 0.18)
    m.box(0.12, 0.82, -0.2, 0.05, 0.02, 0.03)


def m_toilet_seat(m):                    # hinged at its back edge (z=0)
    m.cylinder(0, 0, 0.2, 0.2, 0.2, 0.03, seg=10)


def m_scanner(m):                        # wall mounted, front +z
    m.box(0, 0.09, 0.02, 0.09, 0.18, 0.04, faces="xXyYZ")
    m.box(0, 0.055, 0.042, 0.07, 0.005, 0.01)


def m_scanner_lamp(m):
    m.box(0, 0.13, 0.042, 0.06, 0.03, 0.005, faces="Z")


# mesh name: (material, builder)
MESHES = {
    "house_sofa": ("HouseFabric", gm.sofa),
    "house_armchair": ("HouseFabric", lambda m: armchair(m)),
    "house_low_table": ("HouseDarkWood", m_low_table),
    "house_sideboard": ("HouseDarkWood", m_sideboard),
    "house_shelf": ("HouseDarkWood", gm.shelf),
    "house_table": ("HouseDarkWood", gm.table),
    "house_chair": ("HouseDarkWood", gm.chair),
    "house_counter": ("HousePaintedWood", m_counter),
    "house_counter_sink": ("HouseMetal", m_counter_sink),
    "house_fridge": ("HousePorcelain", m_fridge),
    "house_cupboard": ("HouseDarkWood", m_cupboard),
    "house_cupboard_door": ("HouseDarkWood", m_cupboard_door),
    "house_wardrobe": ("HouseDarkWood", m_wardrobe),
    "house_wardrobe_door": ("HouseDarkWood", m_wardrobe_door),
    "house_bed_frame": ("HouseDarkWood", m_bed_frame),
    "house_bed_linen": ("HouseLinen", m_bed_linen),
    "house_bedside": ("HouseDarkWood", m_bedside),
    "house_dresser": ("HouseDarkWood", m_dresser),
    "house_console": ("HouseDarkWood", m_console),
    "house_bathtub": ("HousePorcelain", gm.bathtub),
    "house_basin": ("HousePorcelain", gm.sink),
    "house_toilet": ("HousePorcelain", m_toilet_bowl),
    "house_toilet_seat": ("HousePorcelain", m_toilet_seat),
    "house_crib": ("HousePaintedWood", gm.crib),
    "house_changing_table": ("HousePaintedWood", m_changing_table),
    "house_changing_pad": ("HouseLinen", m_pad),
    "house_toy_chest": ("HousePaintedWood", m_toy_chest),
    "house_box": ("HouseCardboard", m_cardboard_box),
    "house_rug": ("HouseCurtain", m_rug),
    "house_frame": ("HouseDarkWood", m_frame),
    "house_books": ("HouseFabric", m_books),
    "house_curtain": ("HouseCurtain", m_curtain),
    "house_door_leaf": ("HouseDarkWood", m_door_leaf),
    "house_architrave": ("HouseDarkWood", m_architrave),
    "house_lamp": ("HouseLampShade", m_lamp),
    "house_bulb": ("HouseBulb", m_bulb),
    "house_radio": ("HouseDarkWood", gm.radio),
    "house_scanner": ("HouseMetal", m_scanner),
    "house_scanner_lamp": ("HouseWindowMoon", m_scanner_lamp),
    # modelled in Blender only (tools/blender/house_furniture.py)
    "house_teddy": ("HouseTeddy", None),
    "house_toy_blocks": ("HouseToyPaint", None),
    "house_mobile": ("HousePaintedWood", None),
    "house_towel": ("HouseLinen", None),
    "house_kettle": ("HouseMetal", None),
}


# The meshes made in Blender (tools/blender/house_furniture.py, run before this script):
# most are modelled there, keeping the name, pivot and bounds of their builder above;
# the BEVELLED ones are the builders above evaluated there with rounded edges.
BEVELLED = {"house_low_table", "house_sideboard", "house_cupboard", "house_wardrobe", "house_wardrobe_door",
            "house_console", "house_radio"}
MODELLED = BEVELLED | {
    "house_crib", "house_changing_table", "house_changing_pad", "house_toy_chest", "house_teddy",
    "house_toy_blocks", "house_mobile", "house_curtain", "house_bed_frame", "house_bed_linen", "house_bedside",
    "house_dresser", "house_bathtub", "house_basin", "house_toilet", "house_toilet_seat", "house_towel",
    "house_counter", "house_counter_sink", "house_fridge", "house_kettle", "house_table",
    "house_chair", "house_cupboard_door", "house_sofa", "house_armchair", "house_shelf", "house_books",
    "house_frame", "house_rug", "house_box", "house_door_leaf", "house_architrave"}


def armchair(m):
    m.box(0, 0.2, 0, 0.9, 0.4, 0.85)
    m.box(0, 0.42, 0.05, 0.6, 0.12, 0.7)
    m.box(0, 0.65, -0.35, 0.9, 0.7, 0.16)
    for x in (-0.38, 0.38):
        m.box(x, 0.45, 0.02, 0.14, 0.35, 0.8)


# ---------------------------------------------------------------- scene data --------


def r(v):
    return [round(float(x), 4) for x in v]


def obj(name, pos=None, rot=None, scale=None, components=None, children=None, oid=None, tag=None, active=None):
    o = {}
    if oid:
        o["id"] = oid
    o["name"] = name
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if pos is not None and any(pos):
        o["position"] = r(pos)
    if rot is not None and any(rot):
        o["rotation"] = r(rot)
    if scale is not None:
        o["scale"] = r(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def visual(mesh, material=None, lightmap=None, static=False):
    """The mesh and its look; `static` for what never moves (merged into static batches)."""
    fields = {"materials": [material or MESHES[mesh][0]]}
    if lightmap:
        fields["lightmap"] = "house_lightmap"
        fields["lightmapScaleOffset"] = lightmap
    if static:
        fields["isStatic"] = True
    return [{"type": "MeshFilter", "fields": {"mesh": mesh}}, {"type": "MeshRenderer", "fields": fields}]


def box(size, center=(0, 0, 0), trigger=False):
    f = {"size": r(size)}
    if any(center):
        f["center"] = r(center)
    if trigger:
        f["isTrigger"] = True
    return {"type": "BoxCollider", "fields": f}


def piece(name, mesh, pos, yaw=0, size=None, center=None, children=None, scale=None, extra=None):
    """A piece of furniture: its mesh, and a collider of `size` standing on the floor; it never moves."""
    comps = visual(mesh, static=True)
    if size:
        comps.append(box(size, center or (0, size[1] / 2, 0)))
    if extra:
        comps += extra
    return obj(name, pos, (0, yaw, 0), scale, comps, children)


def swing_controller(open_trigger, close_trigger, tracks_open, tracks_close, on_open, on_closed):
    """An animator that swings on a trigger and reports the end of each swing."""
    def state(name, tracks, event, to):
        return {"name": name,
                "clip": {"length": 1, "loop": False, "tracks": tracks, "events": [{"time": 1, "op": event}]},
                "transitions": [{"to": to, "exitTime": 1}]}
    return {"type": "Animator", "fields": {"controller": {
        "parameters": [{"name": open_trigger, "type": "Trigger"}, {"name": close_trigger, "type": "Trigger"}],
        "defaultState": "Closed",
        "states": [
            {"name": "Closed", "transitions": [{"to": "Opening", "conditions": [{"parameter": open_trigger}]}]},
            state("Opening", tracks_open, on_open, "Open"),
            {"name": "Open", "transitions": [{"to": "Closing", "conditions": [{"parameter": close_trigger}]}]},
            state("Closing", tracks_close, on_closed, "Closed")]}}}


def turn(path, a, b):
    return {"path": path, "property": "localRotation",
            "keys": [{"t": 0, "v": [0, a, 0]}, {"t": 1, "v": [0, b, 0]}]}


OPEN_SOUND, CLOSE_SOUND = "sfx/door_creak_open", "sfx/door_creak_close"

# door: (name, id, wall axis, centre (x, floor, z), side of the room it swings into, locked)
DOORS = [
    ("KitchenDoor", "kitchenDoor", "x", (4.5, G_FLOOR, 8.0), -1, False),
    ("WashroomDoor", "washroomDoor", "x", (7.5, G_FLOOR, 1.75), +1, False),
    ("BedroomDoor", "bedroomDoor", "x", (7.5, G_FLOOR, 4.5), +1, False),
    ("NurseryDoor", "nurseryDoor", "x", (4.5, U_FLOOR, 7.0), -1, False),
    ("StorageDoor", "lockedDoor", "x", (7.5, U_FLOOR, 9.4), +1, True),
]
ARCHES = [("LivingRoomDoorway", "x", (4.5, G_FLOOR, 2.75)), ("KitchenLivingDoorway", "z", (2.25, G_FLOOR, 5.5)),
          ("FrontDoor", "z", (6.0, G_FLOOR, 0))]


def frame_yaw(axis, side):
    if axis == "x":
        return 90 if side > 0 else -90
    return 0 if side > 0 else 180


def door(name, oid, axis, centre, side, locked):
    handle_id = oid + "Handle"
    leaf = {"type": "IntractionLockedDoor" if locked else "DoorIntractionScript",
            "fields": {"interactionString": "Open Door", "cabinet": "@" + oid,
                       "cabinetOpen": OPEN_SOUND, "cabinetClose": CLOSE_SOUND}}
    if locked:
        leaf["fields"]["IntractionManager"] = "@interaction"
    handle = obj("Handle", oid=handle_id, tag="LockedDoor" if locked else None,
                 components=visual("house_door_leaf") + [
                     box((0.98, 2.08, 0.06), (0.49, 1.04, 0)),
                     {"type": "AudioSource", "fields": {"playOnAwake": False}}, leaf])
    swing = swing_controller("Open", "Close", [turn("", 0, -90)], [turn("", -90, 0)],
                             "setCabinetOpen", "setCabinetClosed")
    leaf_obj = obj(name, (-DOOR_W / 2, 0, 0), oid=oid, children=[handle], components=[
        swing, {"type": "LockedDoor" if locked else "DoorScript", "fields": {"doorOpener": "@" + handle_id}}])
    return obj(name + "Frame", centre, (0, frame_yaw(axis, side), 0),
               components=visual("house_architrave"), children=[leaf_obj])


def arch(name, axis, centre):
    yaw = 90 if axis == "x" else 0
    kids = []
    comps = visual("house_architrave")
    if name == "FrontDoor":
        # the front door is shut for the night: a leaf in the opening, nothing to open
        kids.append(obj("Leaf", (-DOOR_W / 2, 0, 0), components=visual("house_door_leaf") + [
            box((0.98, 2.08, 0.06), (0.49, 1.04, 0))]))
    return obj(name, centre, (0, yaw, 0), components=comps, children=kids)


# lamp: (name, id or None for a dark one, ceiling point)
LAMPS = [
    ("HallLamp", "hallLamp", (6.0, G_CEIL, 2.5)), ("LivingRoomLamp", "livingRoomLamp", (2.25, G_CEIL, 2.75)),
    ("KitchenLamp", "kitchenLamp", (2.25, G_CEIL, 7.75)), ("BedroomLamp", "bedroomLamp", (9.75, G_CEIL, 6.75)),
    ("NurseryLamp", "nurseryLamp", (2.25, U_CEIL, 7.0)), ("WashroomLamp", None, (9.75, G_CEIL, 1.75)),
    ("LandingLamp", None, (5.5, U_CEIL, 7.0)), ("StorageLamp", None, (9.75, U_CEIL, 7.0)),
]


def lamps():
    out = []
    for name, oid, (x, y, z) in LAMPS:
        bulb = obj("Bulb", components=visual("house_bulb", "HouseBulb" if oid else "HouseBulbDead"))
        out.append(obj(name + "Shade", (x, y, z), components=visual("house_lamp"), children=[bulb]))
        if oid:
            out.append(obj(name, (x, y - 0.4, z), oid=oid, components=[{"type": "Light", "fields": {
                "type": "Point", "color": [1, 0.78, 0.5, 1], "intensity": 0.9, "range": 5.5}}]))
    out.append(obj("Moonlight", None, (35, 200, 0), oid="moonlight", components=[{"type": "Light", "fields": {
        "type": "Directional", "color": [0.5, 0.6, 0.95, 1], "intensity": 0.3}}]))
    return out


def clutter_frame(name, axis, c, side, a, y, w, h):
    """A picture hung on the face of wall axis=c on `side`, centred at a along it."""
    off = c + side * (T / 2)
    if axis == "x":
        return piece(name, "house_frame", (off, y, a), 90 if side > 0 else -90, scale=(w, h, 1))
    return piece(name, "house_frame", (a, y, off), 0 if side > 0 else 180, scale=(w, h, 1))


def curtains(name, axis, c, a, base, side):
    y = base + SILL + WIN_H + 0.1
    off = c + side * (T / 2 + 0.05)
    kids = []
    for k, da in (("L", -0.7), ("R", 0.7)):
        if axis == "x":
            kids.append(piece(name + k, "house_curtain", (off, y, a + da), 90 if side > 0 else -90))
        else:
            kids.append(piece(name + k, "house_curtain", (a + da, y, off), 0 if side > 0 else 180))
    return kids


def rooms():
    g, u = G_FLOOR, U_FLOOR
    living = [
        piece("Sofa", "house_sofa", (2.25, g, 0.75), 0, (2.0, 0.9, 0.9), (0, 0.45, 0)),
        piece("CoffeeTable", "house_low_table", (2.25, g, 2.2), 0, (1.0, 0.45, 0.55)),
        piece("Sideboard", "house_sideboard", (0.35, g, 3.6), 90, (1.4, 0.9, 0.45)),
        piece("Bookshelf", "house_shelf", (3.7, g, 5.23), 180, (0.96, 1.8, 0.3)),
        piece("BooksLow", "house_books", (3.7, g + 0.515, 5.23), 180),
        piece("BooksHigh", "house_books", (3.62, g + 1.415, 5.23), 180),
        piece("Armchair", "house_armchair", (3.75, g, 4.1), -90, (0.9, 0.9, 0.85), (0, 0.45, 0)),
        piece("Rug", "house_rug", (2.25, g, 2.0), 0, scale=(2.2, 1, 1.6)),
        clutter_frame("PictureOverSofa", "z", 0, +1, 3.4, 1.7, 0.5, 0.4),
        clutter_frame("PictureWest", "x", 0, +1, 4.6, 1.6, 0.45, 0.6),
    ] + curtains("LivingRoomCurtain", "z", 0, 2.25, g, +1)
    kitchen = [
        piece("KitchenTable", "house_table", (2.25, g, 7.6), 0, (1.4, 0.76, 0.8)),
        piece("ChairNorth", "house_chair", (2.0, g, 8.25), 180, (0.45, 0.95, 0.45), (0, 0.475, 0)),
        piece("ChairSouth", "house_chair", (2.5, g, 6.95), 0, (0.45, 0.95, 0.45), (0, 0.475, 0)),
        piece("ChairWest", "house_chair", (1.2, g, 7.6), 90, (0.45, 0.95, 0.45), (0, 0.475, 0)),
        piece("KitchenCounter", "house_counter", (1.8, g, 9.6), 180, (2.84, 0.9, 0.62)),
        piece("CounterSink", "house_counter_sink", (1.6, g, 9.6), 180),
        piece("Fridge", "house_fridge", (3.95, g, 9.5), 180, (0.7, 1.8, 0.7)),
        kitchen_cabinet((0.35, g, 6.6), 90),
        piece("Kettle", "house_kettle", (2.75, g + 0.9, 9.62), 180),
        piece("Crate", "house_box", (3.9, g, 6.0), 20, (1, 1, 1), scale=(0.45, 0.35, 0.4)),
        clutter_frame("KitchenClock", "x", 4.5, -1, 6.8, 1.9, 0.3, 0.3),
    ] + curtains("KitchenCurtain", "z", 10, 1.6, g, -1)
    washroom = [
        piece("Bathtub", "house_bathtub", (11.5, g, 1.75), 0, (0.75, 0.55, 1.7)),
        piece("WashBasin", "house_basin", (10.3, g, 3.15), 180, (0.55, 0.86, 0.42), (0, 0.43, 0)),
        clutter_frame("Mirror", "z", 3.5, -1, 10.3, 1.5, 0.5, 0.6),
        piece("Laundry", "house_box", (8.0, g, 0.5), 10, (1, 1, 1), scale=(0.4, 0.5, 0.4)),
        piece("Towel", "house_towel", (8.6, g + 1.2, T / 2), 0),
        piece("BathMat", "house_rug", (10.75, g, 1.75), 0, scale=(0.5, 1, 0.8)),
    ]
    bedroom = [
        piece("ParentsBed", "house_bed_frame", (10.9, g, 7.0), -90, (1.66, 0.5, 2.0), (0, 0.25, 0),
              children=[piece("Linen", "house_bed_linen", (0, 0, 0))]),
        piece("BedsideTableNorth", "house_bedside", (11.65, g, 8.15), -90, (0.45, 0.55, 0.4)),
        piece("BedsideTableSouth", "house_bedside", (11.65, g, 5.85), -90, (0.45, 0.55, 0.4)),
        wardrobe((9.3, g, 9.6), 180),
        piece("Dresser", "house_dresser", (7.9, g, 7.5), 90, (1.0, 0.8, 0.45)),
        piece("Rug", "house_rug", (9.4, g, 7.0), 0, scale=(1.2, 1, 2.0)),
        clutter_frame("PictureOverBed", "x", 12, -1, 7.0, 1.6, 0.8, 0.5),
        clutter_frame("PictureDresser", "x", 7.5, +1, 7.5, 1.5, 0.4, 0.5),
    ] + curtains("BedroomCurtain", "x", 12, 4.6, g, -1)
    hall = [
        piece("HallTable", "house_console", (4.8, g, 1.0), 90, (1.0, 0.8, 0.35)),
        clutter_frame("HallPicture", "x", 4.5, +1, 6.0, 1.6, 0.5, 0.7),
        piece("Boots", "house_box", (7.2, g, 0.4), 0, (1, 1, 1), scale=(0.35, 0.2, 0.3)),
    ]
    landing = [
        piece("LandingShelf", "house_shelf", (4.8, u, 5.0), 90, (0.96, 1.8, 0.3)),
        piece("LandingBooks", "house_books", (4.8, u + 0.965, 5.0), 90),
        scanner((7.5 - T / 2, u + 1.2, 8.75)),
        clutter_frame("LandingPicture", "z", 10, -1, 5.5, u + 1.6, 0.6, 0.45),
    ]
    nursery = [
        piece("Crib", "house_crib", (1.2, u, 9.45), 90, (0.7, 0.95, 1.2)),
        piece("ChangingTable", "house_changing_table", (3.5, u, 9.6), 180, (0.9, 0.9, 0.5),
              children=[piece("Pad", "house_changing_pad", (0, 0, 0))]),
        piece("NurseryShelf", "house_shelf", (0.25, u, 6.0), 90, (0.96, 1.8, 0.3)),
        piece("NurseryBooks", "house_books", (0.25, u + 0.965, 6.0), 90),
        piece("ToyChest", "house_toy_chest", (2.5, u, 4.4), 0, (0.84, 0.5, 0.49)),
        piece("RockingChair", "house_chair", (3.6, u, 5.4), -120, (0.45, 0.95, 0.45), (0, 0.475, 0)),
        piece("Rug", "house_rug", (2.3, u, 7.2), 0, scale=(1.6, 1, 1.6)),
        piece("ToyBlocks", "house_toy_blocks", (2.0, u, 6.6), 15),
        piece("Teddy", "house_teddy", (2.6, u + 0.51, 4.4), 10),
        piece("Mobile", "house_mobile", (1.2, U_CEIL, 9.45), 0),
        clutter_frame("NurseryPicture", "z", 10, -1, 2.3, u + 1.5, 0.45, 0.35),
    ] + curtains("NurseryCurtain", "x", 0, 8.0, u, +1)
    storage = [
        piece("StorageShelfA", "house_shelf", (11.65, u, 6.0), -90, (0.96, 1.8, 0.3)),
        piece("StorageShelfB", "house_shelf", (11.65, u, 8.0), -90, (0.96, 1.8, 0.3)),
        piece("StorageTable", "house_table", (9.5, u, 5.0), 0, (1.4, 0.76, 0.8)),
        piece("BoxA", "house_box", (8.3, u, 4.6), 5, (1, 1, 1), scale=(0.6, 0.5, 0.5)),
        piece("BoxB", "house_box", (8.35, u, 4.62), -8, scale=(0.45, 0.35, 0.4), ) | {"position": [8.35, u + 0.5, 4.62]},
        piece("BoxC", "house_box", (10.6, u, 9.5), 30, (1, 1, 1), scale=(0.5, 0.6, 0.5)),
        piece("BoxD", "house_box", (11.5, u + 0.515, 6.0), 0, scale=(0.3, 0.3, 0.25)),
        piece("OldChair", "house_chair", (10.4, u, 6.6), 160, (0.45, 0.95, 0.45), (0, 0.475, 0)),
    ]
    return [obj("Hall", children=hall), obj("LivingRoom", children=living), obj("Kitchen", children=kitchen),
            obj("Washroom", children=washroom), obj("Bedroom", children=bedroom),
            obj("Landing", children=landing), obj("Nursery", children=nursery), obj("Storage", children=storage)]


def kitchen_cabinet(pos, yaw):
    oid = "kitchenCabinet"
    opener = obj("Door", (-0.29, 0.47, 0.25), oid=oid + "Door", components=visual("house_cupboard_door") + [
        box((0.58, 0.86, 0.03), (0.29, 0, 0.01)),
        {"type": "AudioSource", "fields": {"playOnAwake": False}},
        {"type": "DemoCabinetInteractionScript", "fields": {
            "interactionString": "Open cabinet", "cabinet": "@" + oid,
            "cabinetOpen": OPEN_SOUND, "cabinetClose": CLOSE_SOUND}}])
    anim = swing_controller("OpenCabinet", "CloseCabinet", [turn("Door", 0, -100)], [turn("Door", -100, 0)],
                            "setCabinetOpen", "setCabinetClosed")
    return obj("KitchenCabinet", pos, (0, yaw, 0), oid=oid, children=[opener], components=visual("house_cupboard") + [
        box((0.6, 0.9, 0.5), (0, 0.45, 0)), anim,
        {"type": "DemoCabinetScript", "fields": {"doorOpenerLeft": "@" + oid + "Door",
                                                 "doorOpenerRight": "@" + oid + "Door"}}])


def wardrobe(pos, yaw):
    oid = "wardrobe"
    doors = []
    for side, x, sign in (("Left", -0.595, 1), ("Right", 0.595, -1)):
        doors.append(obj("Door" + side, (x, 1.0, 0.3), (0, 0 if sign > 0 else 180, 0), oid=oid + "Door" + side,
                         components=visual("house_wardrobe_door") + [
                             box((0.59, 1.96, 0.03), (0.295, 0, 0.01)),
                             {"type": "AudioSource", "fields": {"playOnAwake": False}},
                             {"type": "DemoCabinetInteractionScript", "fields": {
                                 "interactionString": "Open cabinet", "cabinet": "@" + oid,
                                 "cabinetOpen": OPEN_SOUND, "cabinetClose": CLOSE_SOUND}}]))
    anim = swing_controller("OpenCabinet", "CloseCabinet",
                            [turn("DoorLeft", 0, -100), turn("DoorRight", 180, 280)],
                            [turn("DoorLeft", -100, 0), turn("DoorRight", 280, 180)],
                            "setCabinetOpen", "setCabinetClosed")
    # the body's collider leaves the front open so that the doors can be looked at
    return obj("Wardrobe", pos, (0, yaw, 0), oid=oid, children=doors, components=visual("house_wardrobe") + [
        box((1.2, 2.0, 0.56), (0, 1.0, -0.02)), anim,
        {"type": "DemoCabinetScript", "fields": {"doorOpenerLeft": "@" + oid + "DoorLeft",
                                                 "doorOpenerRight": "@" + oid + "DoorRight"}}])


def scanner(pos):
    return obj("KeyCardScanner", pos, (0, -90, 0), components=visual("house_scanner"),
               children=[obj("StatusLamp", components=visual("house_scanner_lamp"))])


def props():
    """The household props the player can use: the radio and the toilet."""
    radio = obj("Radio", (0.35, 0.9, 3.6), (0, 90, 0), components=visual("house_radio") + [
        box((0.34, 0.24, 0.14), (0, 0.12, 0)),
        {"type": "AudioSource", "fields": {"clip": "sfx/radio_static", "loop": True, "playOnAwake": False}},
        {"type": "DemoRadioSimpleScript", "fields": {"interactionString": "Turn on simple radio"}}])
    seat_anim = {"parameters": [{"name": "PressToiletHandle", "type": "Trigger"}, {"name": "PutSeatUp", "type": "Trigger"},
                                {"name": "PutSeatDown", "type": "Trigger"}, {"name": "MoveSeatDown", "type": "Bool"}],
                 "defaultState": "SeatDown",
                 "states": [
                     {"name": "SeatDown", "transitions": [{"to": "Lifting", "conditions": [{"parameter": "PutSeatUp"}]}]},
                     {"name": "Lifting", "clip": {"length": 0.4, "tracks": [{"path": "Seat", "property": "localRotation", "keys": [
                         {"t": 0, "v": [0, 0, 0]}, {"t": 0.4, "v": [-95, 0, 0]}]}],
                         "events": [{"time": 0.4, "op": "setSeatState", "arg": 1}]},
                      "transitions": [{"to": "SeatUp", "exitTime": 1}]},
                     {"name": "SeatUp", "transitions": [{"to": "Lowering", "conditions": [{"parameter": "PutSeatDown"}]}]},
                     {"name": "Lowering", "clip": {"length": 0.4, "tracks": [{"path": "Seat", "property": "localRotation", "keys": [
                         {"t": 0, "v": [-95, 0, 0]}, {"t": 0.4, "v": [0, 0, 0]}]}],
                         "events": [{"time": 0.4, "op": "setSeatState", "arg": 0}]},
                      "transitions": [{"to": "SeatDown", "exitTime": 1}]}]}
    toilet = obj("toiletRoot", (9.0, G_FLOOR, 3.0), (0, 180, 0), oid="toiletRoot", components=visual("house_toilet") + [
        box((0.44, 0.8, 0.6), (0, 0.4, -0.05)), {"type": "Animator", "fields": {"controller": seat_anim}},
        {"type": "DemoToiletScript"}], children=[
        obj("Handle", (0.12, 0.82, -0.2), components=[
            box((0.12, 0.06, 0.08)),
            {"type": "AudioSource", "fields": {"clip": "sfx/toilet_flush", "playOnAwake": False}},
            {"type": "DemoToiletFlushScript", "fields": {"interactionString": "Flush"}}]),
        obj("Seat", (0, 0.39, -0.15), components=visual("house_toilet_seat") + [
            box((0.4, 0.04, 0.42), (0, 0.02, 0.2)),
            {"type": "AudioSource", "fields": {"playOnAwake": False}},
            {"type": "DemoToiletSeatScript", "fields": {"interactionString": "Lift seat", "toiletSeatUp": CLOSE_SOUND,
                                                        "toiletSeatDown": CLOSE_SOUND}}])])
    return [radio, toilet]


# ---------------------------------------------------------------- main --------------


def write_scene_house(path, children):
    """Sets the gameplay scene's "House" object to the template and the scene-side
    children; every other object of the scene is left as it stands, byte for byte."""
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)
    objects = scene["objects"]
    at = [i for i, o in enumerate(objects) if o.get("name") == "House"]
    if len(at) != 1:
        sys.exit("gen_house: %s must have exactly one top-level \"House\" object" % path)
    old = objects[at[0]]
    # objects written into the scene's House by hand (story volumes) stay after ours
    ours = {c["name"] for c in children}
    kept = [c for c in old.get("children", []) if c.get("name") not in ours]
    objects[at[0]] = {"template": "House", "name": "House", "children": children + kept}
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(scene, indent=1, ensure_ascii=False) + "\n")



def main():
    content = sys.argv[1] if len(sys.argv) > 1 else "content"
    house = House()
    build_walls(house)
    build_floors(house)
    build_stairs(house)
    report = []
    shell = []
    # the lightmap's layout first: laying the charts out gives the meshes their second uvs
    charts = {}
    for (room, material), shape in sorted(house.shapes.items()):
        if not shape.idx or material in UNLIT:
            continue
        width, height, _ = lm.lay_out(shape)
        charts[(room, material)] = (width, height)
    places, size = lm.place_charts(charts)
    for room in ROOMS:
        parts = []
        for (r_, material) in sorted(k for k in house.shapes if k[0] == room and house.shapes[k].idx):
            name = "house_shell_%s_%s" % (room.lower(), material[len("House"):].lower())
            report.append((name, save_mesh(content, name, house.shapes[(room, material)])))
            parts.append(obj(material[len("House"):], components=visual(name, material, places.get((room, material)), static=True)))
        shell.append(obj(room, children=parts))
    for name, (material, build) in MESHES.items():
        if name in MODELLED:
            continue  # tools/blender/house_furniture.py writes it
        s = Shape(material)
        build(s)
        report.append((name, save_mesh(content, name, s)))
    for name, material in MATERIALS.items():
        with open(os.path.join(content, "materials", name + ".json"), "w") as f:
            json.dump(material, f)
            f.write("\n")
    colliders = [obj(name, centre, components=[box(size)], tag=tag) for name, centre, size, tag in house.colliders]
    colliders += [obj(name, centre, rot, components=[box(size)]) for name, centre, rot, size in house.ramps]
    # the locked door names the player's inventory, an object of the scene: it is
    # written into the scene's "House" object, beside the template
    doors = [door(*d) for d in DOORS if not d[5]] + [arch(*a) for a in ARCHES]
    scene_side = [door(*d) for d in DOORS if d[5]]
    root = obj("House", children=[obj("Shell", children=shell), obj("Colliders", children=colliders),
                                  obj("Doors", children=doors), obj("Lamps", children=lamps())]
               + rooms() + [obj("Props", children=props())])
    with open(os.path.join(content, "templates", "House.json"), "w") as f:
        json.dump({"template": "House", "object": root}, f, indent=1)
        f.write("\n")
    write_scene_house(os.path.join(content, "scenes", "gameplay.json"), scene_side)
    for name, tris in report:
        print("  %-28s %5d triangles" % (name, tris))
    print("  %d colliders, %d triangles in all" % (len(colliders), sum(t for _, t in report)))
    print("  house_lightmap.png %dx%d, %d charts: baking in Blender" % (size, size, len(places)))
    bake_lightmap(content, size)


def bake_lightmap(content, size):
    """Bakes the shell's light in Blender (tools/blender/bake_lightmap.py) into the atlas
    laid out above, with the house's meshes as they now stand."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "blender", "bake_lightmap.py")
    cmd = ["blender", "-b", "--factory-startup", "-noaudio", "-t", "4", "--python-exit-code", "1",
           "--python", script, "--", content, str(size)]
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = [ln for ln in done.stdout.splitlines() if ln.startswith("bake_lightmap")]
    if done.returncode != 0 or not lines:
        sys.exit("gen_house: the lightmap bake failed:\n" + done.stdout[-3000:])
    print("  " + lines[-1])


if __name__ == "__main__":
    main()
