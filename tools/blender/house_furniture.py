"""The house's furniture, modelled in Blender (background mode) and written as the
game's meshes (content/meshes/house_*.glb):

    blender -b --factory-startup -noaudio -t 4 --python tools/blender/house_furniture.py -- CONTENT_DIR

Every piece keeps the name, pivot and bounds of its plan in gen_house.py (origin at the
centre of its footprint on the floor, front towards +z, hinged parts on their hinge), so
the template's placements and colliders stay right; what changes is the shape: rounded
edges, turned posts, slats, drawers with handles, cushions and cloth that sags and folds.
Pieces that are not drawn here keep gen_house.py's builder, evaluated with bevels. The plan
(gen_house.py's boxes) goes into each file as the piece's coarser version, drawn where it
is small on the screen. Fixed shapes, no randomness: the same bytes on every run.
"""
import math
import os
import sys

import bpy

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
import gen_house as gh  # noqa: E402
import gen_meshes as gm  # noqa: E402
from model import Model  # noqa: E402


def wave(s, folds, depth):
    return depth * math.sin(s * folds * 2 * math.pi)


# ---------------------------------------------------------------- the nursery --------


def crib(m):                     # 0.7 wide (x), 1.2 long (z), 0.95 high, mattress at 0.4
    w, d, h = 0.7, 1.2, 0.95
    post = [(0.026, 0), (0.026, 0.3), (0.02, 0.33), (0.024, 0.36), (0.018, 0.5), (0.018, h - 0.08),
            (0.026, h - 0.06), (0.03, h - 0.03), (0.02, h - 0.005), (0.0, h)]
    for x in (-w / 2 + 0.025, w / 2 - 0.025):
        for z in (-d / 2 + 0.025, d / 2 - 0.025):
            m.lathe(post, seg=6, centre=(x, 0, z))
    for z in (-d / 2 + 0.025, d / 2 - 0.025):          # head and foot: rails and a panel
        m.box(0, h - 0.05, z, w - 0.05, 0.05, 0.035)
        m.box(0, 0.33, z, w - 0.05, 0.05, 0.035)
        m.box(0, 0.62, z, w - 0.08, 0.5, 0.018, bevel=0.006)
    for x in (-w / 2 + 0.025, w / 2 - 0.025):          # the long sides: rails and round slats
        m.box(x, h - 0.05, 0, 0.035, 0.05, d - 0.05)
        m.box(x, 0.33, 0, 0.035, 0.05, d - 0.05)
        for i in range(1, 10):
            z = -d / 2 + 0.025 + (d - 0.05) * i / 10
            m.cylinder(x, 0.355, z, 0.011, 0.011, h - 0.43, seg=4, caps=(False, False))
    m.box(0, 0.3, 0, w - 0.06, 0.03, d - 0.06)          # the base board
    m.box(0, 0.37, 0, w - 0.08, 0.1, d - 0.08, soft=True)   # mattress
    m.box(0, 0.44, -d / 2 + 0.2, 0.34, 0.05, 0.2, soft=True)  # little pillow
    # a blanket thrown over the foot of the mattress, folding on itself
    m.grid(10, 8, lambda s, t: (-0.3 + 0.6 * s, 0.43 + 0.012 * math.sin(s * 9) + 0.02 * math.sin(t * 3.1),
                                0.05 + 0.45 * t + wave(s, 2, 0.01)), solidify=0.012)


def changing_table(m):           # 0.9 x 0.5, top at 0.9, raised back and sides, shelf below
    for x in (-0.42, 0.42):
        for z in (-0.22, 0.22):
            m.box(x, 0.43, z, 0.05, 0.86, 0.05)
    m.box(0, 0.88, 0, 0.9, 0.04, 0.5, bevel=0.01)
    m.box(0, 0.96, -0.235, 0.9, 0.12, 0.03, bevel=0.01)
    for x in (-0.435, 0.435):
        m.box(x, 0.96, 0.01, 0.03, 0.12, 0.48, bevel=0.01)
    m.box(0, 0.62, 0.0, 0.8, 0.24, 0.42)               # drawer box
    m.box(0, 0.62, 0.215, 0.76, 0.2, 0.02, bevel=0.006)  # drawer front
    m.sphere(0, 0.62, 0.24, 0.022, 0.022, 0.015)        # its knob
    m.box(0, 0.25, 0, 0.84, 0.025, 0.44)               # shelf
    for i, x in enumerate((-0.25, -0.05, 0.2)):         # folded nappies on the shelf
        for k in range(2 + i % 2):
            m.box(x, 0.285 + k * 0.045, 0.02, 0.16, 0.04, 0.14, bevel=0.012)


def changing_pad(m):
    m.box(0, 0.925, 0.02, 0.8, 0.05, 0.44, soft=True)
    for x in (-0.2, 0.2):                              # its quilted seams
        m.cylinder(x - 0.005, 0.95, -0.18, 0.006, 0.006, 0.4, seg=6, axis="z")


def toy_chest(m):                # 0.8 x 0.45, 0.5 high, lid 0.84 x 0.49
    m.box(0, 0.24, 0, 0.8, 0.46, 0.45, bevel=0.015)
    m.box(0, 0.49, 0, 0.84, 0.04, 0.49, bevel=0.015)
    for x in (-0.2, 0.2):
        m.box(x, 0.25, 0.228, 0.3, 0.3, 0.01, bevel=0.004)
    for x in (-0.36, 0.36):      # rope handles at the ends
        m.cylinder(x, 0.34, -0.06, 0.008, 0.008, 0.12, seg=6, axis="z")


def teddy(m):                    # sits 0.3 high, facing +z
    m.sphere(0, 0.1, 0, 0.09, 0.1, 0.08, seg=8, rings=6)          # body
    m.sphere(0, 0.23, 0.01, 0.07, 0.065, 0.065, seg=8, rings=6)   # head
    m.sphere(0, 0.215, 0.065, 0.028, 0.022, 0.022, seg=8, rings=6)  # muzzle
    for x in (-0.05, 0.05):
        m.sphere(x, 0.29, 0.0, 0.025, 0.025, 0.012, seg=6, rings=4)   # ears
        m.sphere(x * 1.9, 0.12, 0.03, 0.03, 0.06, 0.03, seg=6, rings=4)  # arms
        m.sphere(x * 1.2, 0.03, 0.07, 0.035, 0.03, 0.05, seg=6, rings=4)  # legs


def toy_blocks(m):               # a little stack of letter blocks and one fallen
    m.box(0, 0.05, 0, 0.1, 0.1, 0.1, bevel=0.01)
    m.box(0.11, 0.05, 0.02, 0.1, 0.1, 0.1, bevel=0.01)
    m.box(0.05, 0.15, 0.01, 0.1, 0.1, 0.1, bevel=0.01)
    m.box(-0.14, 0.05, 0.12, 0.1, 0.1, 0.1, bevel=0.01)


def mobile(m):                   # hangs from its origin on the ceiling over the crib
    m.cylinder(0, -0.9, 0, 0.004, 0.004, 0.9, seg=4, caps=(False, False))
    for k in range(2):
        a = k * math.pi / 2
        m.cylinder(-0.22 * math.cos(a), -0.9, -0.22 * math.sin(a), 0.004, 0.004, 0.44, seg=4,
                   axis="x" if k == 0 else "z")
    for k in range(4):
        a = k * math.pi / 2
        x, z = 0.22 * math.cos(a), 0.22 * math.sin(a)
        m.cylinder(x, -1.05, z, 0.002, 0.002, 0.15, seg=3, caps=(False, False))
        if k % 2:
            m.sphere(x, -1.08, z, 0.035, 0.035, 0.035, seg=8, rings=6)     # moons
        else:
            m.box(x, -1.08, z, 0.05, 0.05, 0.02, bevel=0.01)                  # stars


def curtain(m):                  # 0.4 wide, hanging from y=0 down 1.5, folds towards +z
    def p(s, t):
        flare = 1 + 0.18 * t
        x = (-0.2 + 0.4 * s) * flare
        depth = 0.018 + 0.018 * t
        return (x, -0.04 - 1.46 * t + 0.01 * math.sin(s * 7) * t, 0.04 + wave(s, 3.5, depth))
    m.grid(10, 3, p)
    m.cylinder(-0.24, 0.0, 0.04, 0.012, 0.012, 0.48, seg=6, axis="x", caps=(False, False))   # its part of the rod


# ---------------------------------------------------------------- the bedroom -------


def bed_frame(m):                # 1.6 x 2.0, headboard at -z
    m.box(0, 0.2, 0, 1.6, 0.22, 2.0, bevel=0.02)
    m.box(0, 0.65, -0.985, 1.5, 0.75, 0.03, bevel=0.008)
    for x in (-0.8, 0.8):
        m.lathe([(0.04, 0), (0.04, 1.0), (0.05, 1.04), (0.035, 1.08), (0.0, 1.12)], seg=8, centre=(x, 0, -0.98))
        m.lathe([(0.035, 0), (0.035, 0.58), (0.045, 0.61), (0.0, 0.65)], seg=8, centre=(x, 0, 0.98))
    m.box(0, 1.05, -0.98, 1.56, 0.05, 0.07)
    m.box(0, 0.35, 0.99, 1.56, 0.4, 0.03, bevel=0.008)
    m.box(0, 0.55, 0.99, 1.56, 0.04, 0.05)


def bed_linen(m):
    m.box(0, 0.4, 0.02, 1.5, 0.18, 1.9, soft=True)
    for x in (-0.37, 0.37):
        m.box(x, 0.54, -0.72, 0.6, 0.1, 0.35, soft=True)
    # the blanket: over the mattress, down its sides, turned back at the top

    def cover(s, t):
        x = -0.78 + 1.56 * s
        edge = min(1.0, abs(x) / 0.75)
        drop = max(0.0, (abs(x) - 0.72) / 0.06)
        y = 0.515 - 0.02 * edge ** 4 - min(drop, 1.0) * 0.2 + 0.008 * math.sin(t * 17 + s * 5)
        return (x, y, -0.35 + 1.32 * t)
    m.grid(12, 6, cover)
    m.box(0, 0.525, -0.35, 1.54, 0.035, 0.12, soft=True)


def bedside(m):                  # 0.45 x 0.4, 0.55 high, a drawer
    m.box(0, 0.3, 0, 0.45, 0.48, 0.4, bevel=0.015)
    m.box(0, 0.54, 0, 0.47, 0.025, 0.42, bevel=0.008)
    for x in (-0.19, 0.19):
        for z in (-0.16, 0.16):
            m.cylinder(x, 0, z, 0.018, 0.024, 0.07, seg=8)
    m.box(0, 0.42, 0.205, 0.38, 0.14, 0.015, bevel=0.005)
    m.sphere(0, 0.42, 0.225, 0.015, 0.015, 0.012)


def dresser(m):                  # 1.0 x 0.45, 0.8 high, three drawers
    m.box(0, 0.43, 0, 1.0, 0.74, 0.45, bevel=0.015)
    m.box(0, 0.79, 0, 1.03, 0.03, 0.47, bevel=0.01)
    m.box(0, 0.03, 0, 0.96, 0.06, 0.42)
    for i in range(3):
        y = 0.18 + i * 0.23
        m.box(0, y, 0.23, 0.92, 0.2, 0.015, bevel=0.006)
        for x in (-0.25, 0.25):
            m.box(x, y, 0.25, 0.12, 0.02, 0.02, bevel=0.006)


# ---------------------------------------------------------------- the washroom -------


def bathtub(m):                  # 0.75 x 1.7, 0.55 high, taps at -z
    w, d, h = 0.75, 1.7, 0.55
    m.box(0, 0.05, 0, w - 0.08, 0.1, d - 0.08, bevel=0.03)
    for z in (d / 2 - 0.04, -d / 2 + 0.04):
        m.box(0, h / 2, z, w, h, 0.08, bevel=0.03)
    for x in (w / 2 - 0.04, -w / 2 + 0.04):
        m.box(x, h / 2, 0, 0.08, h, d - 0.1, bevel=0.03)
    m.box(0, 0.13, 0, w - 0.1, 0.06, d - 0.12, soft=True)        # the basin's rounded floor
    m.cylinder(0, h, -d / 2 + 0.07, 0.025, 0.02, 0.12, seg=10)     # the mixer
    m.cylinder(0, h + 0.1, -d / 2 + 0.07, 0.014, 0.014, 0.14, seg=8, axis="z")  # the spout
    for x in (-0.09, 0.09):
        m.cylinder(x, h, -d / 2 + 0.06, 0.02, 0.02, 0.05, seg=8)
        m.box(x, h + 0.055, -d / 2 + 0.06, 0.05, 0.012, 0.012, bevel=0.004)


def basin(m):                    # pedestal basin 0.55 x 0.42, rim at 0.86
    m.lathe([(0.11, 0), (0.08, 0.05), (0.07, 0.4), (0.09, 0.68), (0.12, 0.7)], seg=10)
    m.box(0, 0.78, 0, 0.55, 0.16, 0.42, bevel=0.04, segments=2)
    m.lathe([(0.0, 0.8), (0.1, 0.81), (0.18, 0.84), (0.2, 0.861)], seg=12, centre=(0, 0.0, 0.02))
    m.cylinder(0, 0.86, -0.16, 0.015, 0.015, 0.14, seg=8)
    m.cylinder(0, 0.99, -0.16, 0.012, 0.012, 0.11, seg=8, axis="z")
    for x in (-0.1, 0.1):
        m.cylinder(x, 0.86, -0.16, 0.018, 0.018, 0.04, seg=8)


def toilet_bowl(m):              # bowl at the front, cistern behind (-z)
    m.lathe([(0.12, 0), (0.13, 0.05), (0.14, 0.2), (0.19, 0.36), (0.2, 0.39), (0.16, 0.39), (0.1, 0.3)],
            seg=12, centre=(0, 0, 0.05))
    m.box(0, 0.6, -0.27, 0.42, 0.42, 0.18, bevel=0.03)
    m.box(0, 0.825, -0.27, 0.44, 0.03, 0.2, bevel=0.01)
    m.box(0.12, 0.82, -0.2, 0.06, 0.02, 0.03, bevel=0.006)


def toilet_seat(m):              # hinged at its back edge (z=0): a ring and its lid
    ring = [(0.2 + 0.02 * math.cos(a), 0.015 + 0.014 * math.sin(a)) for a in
            [2 * math.pi * k / 8 for k in range(9)]]
    m.lathe([(r - 0.06, y) for r, y in ring], seg=12, centre=(0, 0, 0.2))
    m.box(0, 0.038, 0.2, 0.38, 0.018, 0.4, soft=True)


def towel(m):                    # a towel over a rail, 0.5 wide, hanging 0.5 down from y=0
    m.cylinder(-0.3, 0.0, 0.05, 0.01, 0.01, 0.6, seg=8, axis="x")
    for x in (-0.3, 0.3):
        m.cylinder(x, 0.0, 0.0, 0.008, 0.008, 0.05, seg=6, axis="z")

    def drape(s, t):
        a = t * math.pi
        y = -0.5 * (1 - s) if s < 0.5 else -0.5 * s
        return (-0.25 + 0.5 * t, y * 1.0 + 0.0, 0.05 + (0.02 if s > 0.5 else -0.02) + 0.005 * math.sin(a * 6))
    m.grid(2, 10, lambda s, t: (-0.25 + 0.5 * t, -0.45 * abs(2 * s - 1) + 0.01,
                                0.05 + 0.018 * (2 * s - 1) + 0.004 * math.sin(t * 19)), solidify=0.01)


# ---------------------------------------------------------------- the kitchen -------


def counter(m):                  # 2.8 wide, 0.6 deep, 0.9 high, four doors
    m.box(0, 0.45, -0.01, 2.8, 0.82, 0.58, bevel=0.01)
    m.box(0, 0.04, 0.02, 2.76, 0.08, 0.56)
    m.box(0, 0.88, 0.01, 2.84, 0.04, 0.64, bevel=0.012)
    for i in range(4):
        x = -1.05 + i * 0.7
        m.box(x, 0.47, 0.29, 0.66, 0.74, 0.02, bevel=0.008)
        m.box(x, 0.47, 0.302, 0.54, 0.62, 0.01, bevel=0.004)
        m.box(x + (0.25 if i % 2 else -0.25), 0.72, 0.32, 0.02, 0.12, 0.02, bevel=0.006)


def counter_sink(m):             # basin and tap set into the counter
    m.box(0, 0.905, 0, 0.55, 0.01, 0.4, bevel=0.004)
    m.box(0, 0.86, 0, 0.47, 0.08, 0.32, bevel=0.02)
    m.cylinder(0, 0.9, -0.22, 0.022, 0.018, 0.26, seg=10)
    m.cylinder(0, 1.15, -0.22, 0.014, 0.014, 0.17, seg=8, axis="z")
    for x in (-0.08, 0.08):
        m.cylinder(x, 0.91, -0.22, 0.018, 0.018, 0.04, seg=8)


def fridge(m):                   # 0.7 x 0.7, 1.8 high, an old rounded one
    m.box(0, 0.92, -0.01, 0.7, 1.76, 0.68, bevel=0.06, segments=2)
    m.box(0, 0.03, 0, 0.6, 0.06, 0.6)
    m.box(0, 1.25, 0.335, 0.68, 0.012, 0.02, bevel=0.004)
    for y, l in ((1.45, 0.3), (0.95, 0.3)):
        m.cylinder(-0.27, y - l / 2, 0.37, 0.014, 0.014, l, seg=8)
        for k in (-1, 1):
            m.cylinder(-0.27, y + k * l / 2 - 0.01, 0.335, 0.012, 0.012, 0.035, seg=6, axis="z")


def kettle(m):                   # a kettle and a pot, standing on the counter
    m.lathe([(0.0, 0.0), (0.085, 0.0), (0.09, 0.05), (0.075, 0.16), (0.03, 0.19), (0.02, 0.2), (0.0, 0.21)], seg=10)
    m.cylinder(0.07, 0.06, 0, 0.018, 0.01, 0.14, seg=8, axis="x")
    m.cylinder(-0.06, 0.22, 0, 0.008, 0.008, 0.12, seg=6, axis="x")
    m.lathe([(0.0, 0.0), (0.1, 0.0), (0.1, 0.12), (0.105, 0.125), (0.0, 0.125)], seg=12, centre=(0.28, 0, 0))
    m.cylinder(0.38, 0.1, 0, 0.012, 0.012, 0.18, seg=6, axis="x")


def table(m):                    # 1.4 x 0.8, 0.76 high, turned legs and an apron
    m.box(0, 0.74, 0, 1.4, 0.04, 0.8, bevel=0.012)
    m.box(0, 0.67, 0, 1.26, 0.1, 0.66, bevel=0.004)
    for x in (-0.62, 0.62):
        for z in (-0.32, 0.32):
            m.lathe([(0.028, 0), (0.022, 0.05), (0.03, 0.1), (0.02, 0.3), (0.026, 0.5), (0.032, 0.56),
                     (0.032, 0.72)], seg=6, centre=(x, 0, z))


def chair(m):                    # seat 0.45 high, back at -z up to 0.95
    m.box(0, 0.45, 0, 0.45, 0.04, 0.45, bevel=0.012)
    for x in (-0.19, 0.19):
        for z in (-0.19, 0.19):
            m.lathe([(0.018, 0), (0.014, 0.1), (0.02, 0.2), (0.016, 0.43)], seg=6, centre=(x, 0, z))
        m.cylinder(x, 0.45, -0.2, 0.016, 0.014, 0.5, seg=6, caps=(False, False))   # back posts
    m.box(0, 0.9, -0.2, 0.44, 0.07, 0.035, bevel=0.012)
    for x in (-0.1, 0.0, 0.1):
        m.cylinder(x, 0.47, -0.2, 0.009, 0.009, 0.4, seg=4, caps=(False, False))   # spindles


def cupboard_door(m):            # hinged on its left edge (x=0), 0.58 wide
    m.box(0.29, 0, 0.01, 0.58, 0.86, 0.02, bevel=0.006)
    m.box(0.29, 0, 0.022, 0.46, 0.72, 0.008, bevel=0.003)
    m.sphere(0.5, 0.05, 0.04, 0.016, 0.016, 0.014)


# ---------------------------------------------------------------- everywhere --------


def sofa(m):                     # 2.0 x 0.9, seat at 0.48, back at -z
    m.box(0, 0.2, 0, 2.0, 0.3, 0.9, bevel=0.04, segments=2)
    for x in (-0.5, 0.5):
        m.box(x, 0.42, 0.06, 0.8, 0.14, 0.72, bevel=0.05, segments=2)
        m.box(x, 0.66, -0.3, 0.8, 0.42, 0.16, bevel=0.05, segments=2)
    m.box(0, 0.6, -0.4, 2.0, 0.6, 0.12, bevel=0.04, segments=2)
    for x in (-0.92, 0.92):
        m.box(x, 0.45, 0.02, 0.16, 0.3, 0.86, bevel=0.05, segments=2)
        m.cylinder(x, 0.6, -0.41, 0.08, 0.08, 0.86, seg=8, axis="z", caps=(False, True))
    for x in (-0.9, 0.9):
        for z in (-0.38, 0.38):
            m.cylinder(x, 0, z, 0.025, 0.02, 0.05, seg=8)


def armchair(m):                 # 0.9 x 0.85
    m.box(0, 0.2, 0, 0.9, 0.3, 0.85, bevel=0.04, segments=2)
    m.box(0, 0.42, 0.05, 0.6, 0.14, 0.7, bevel=0.05, segments=2)
    m.box(0, 0.65, -0.35, 0.9, 0.7, 0.16, bevel=0.05, segments=2)
    m.box(0, 0.7, -0.24, 0.58, 0.45, 0.1, bevel=0.04, segments=2)
    for x in (-0.38, 0.38):
        m.box(x, 0.45, 0.02, 0.14, 0.3, 0.8, bevel=0.05, segments=2)
        m.cylinder(x, 0.6, -0.38, 0.07, 0.07, 0.8, seg=8, axis="z", caps=(False, True))


def shelf(m):                    # 0.96 x 0.3, 1.8 high
    for x in (-0.48, 0.48):
        m.box(x, 0.9, 0, 0.04, 1.8, 0.3, bevel=0.008)
    for y in (0.05, 0.5, 0.95, 1.4, 1.78):
        m.box(0, y, 0, 0.92, 0.03, 0.3, bevel=0.006)
    m.box(0, 0.9, -0.145, 0.92, 1.74, 0.01)
    m.box(0, 1.81, 0.01, 1.0, 0.04, 0.32, bevel=0.01)


def books(m):                    # a row of books, 0.6 long, standing on y=0
    x, k = -0.3, 0
    while x < 0.26:
        w = 0.03 + 0.02 * ((k * 7) % 3)
        h = 0.2 + 0.03 * ((k * 5) % 4)
        lean = 0.0
        m.box(x + w / 2, h / 2, lean, w, h, 0.18 - 0.02 * (k % 2), bevel=0.0)
        x += w + 0.004
        k += 1
    m.box(x + 0.1, 0.025, 0.0, 0.2, 0.05, 0.15, bevel=0.006)     # two lying flat
    m.box(x + 0.1, 0.065, 0.0, 0.18, 0.03, 0.14, bevel=0.006)


def frame(m):                    # a picture on the wall: 1 x 1 scaled, back at z=0
    m.box(0, 0, 0.006, 0.9, 0.9, 0.012, bevel=0.0)
    for s in (-1, 1):
        m.box(0, s * 0.47, 0.018, 1.0, 0.06, 0.036, bevel=0.0)
        m.box(s * 0.47, 0, 0.018, 0.06, 0.88, 0.036, bevel=0.0)


def rug(m):                      # 1 x 1, scaled per use
    m.box(0, 0.004, 0, 0.96, 0.008, 0.96, bevel=0.003, segments=1)
    for z in (-0.49, 0.49):      # the fringes
        m.box(0, 0.002, z, 0.94, 0.004, 0.03, bevel=0.0)


def cardboard_box(m):            # a unit box standing on its base, scaled per use
    m.box(0, 0.5, 0, 1, 1, 1, bevel=0.01)
    m.box(0, 0.995, 0, 1.0, 0.01, 0.06, bevel=0.0)                 # its tape


def door_leaf(m):                # 0.98 x 2.08, hinged at x=0, knobs on both sides
    m.box(0.49, 1.04, 0, 0.98, 2.08, 0.05, bevel=0.006)
    for y, h in ((1.5, 0.8), (0.55, 0.8)):
        for z in (0.025, -0.025):
            m.box(0.49, y, z, 0.66, h, 0.016, bevel=0.0)
    for z in (0.025, -0.025):
        m.box(0.88, 1.0, z, 0.05, 0.16, 0.012, bevel=0.004)
        m.sphere(0.88, 1.0, z + (0.03 if z > 0 else -0.03), 0.024, 0.024, 0.02, seg=6, rings=4)


def architrave(m):               # the frame round a 1.0 x 2.1 opening, both faces
    for z in (-gh.T / 2 - 0.012, gh.T / 2 + 0.012):
        for x in (-gh.DOOR_W / 2 - 0.04, gh.DOOR_W / 2 + 0.04):
            m.box(x, gh.DOOR_H / 2 + 0.02, z, 0.08, gh.DOOR_H + 0.04, 0.024, bevel=0.0)
        m.box(0, gh.DOOR_H + 0.045, z, gh.DOOR_W + 0.18, 0.09, 0.026, bevel=0.0)


# mesh name: its builder here (the rest: gen_house.py's, with bevels)
BUILDERS = {
    "house_crib": crib, "house_changing_table": changing_table, "house_changing_pad": changing_pad,
    "house_toy_chest": toy_chest, "house_teddy": teddy, "house_toy_blocks": toy_blocks,
    "house_mobile": mobile, "house_curtain": curtain,
    "house_bed_frame": bed_frame, "house_bed_linen": bed_linen, "house_bedside": bedside,
    "house_dresser": dresser, "house_bathtub": bathtub, "house_basin": basin, "house_toilet": toilet_bowl,
    "house_toilet_seat": toilet_seat, "house_towel": towel, "house_counter": counter,
    "house_counter_sink": counter_sink, "house_fridge": fridge, "house_kettle": kettle,
    "house_table": table, "house_chair": chair, "house_cupboard_door": cupboard_door, "house_sofa": sofa,
    "house_armchair": armchair, "house_shelf": shelf, "house_books": books, "house_frame": frame,
    "house_rug": rug, "house_box": cardboard_box, "house_door_leaf": door_leaf, "house_architrave": architrave,
}


def main():
    content = sys.argv[sys.argv.index("--") + 1]
    bpy.ops.wm.read_factory_settings(use_empty=True)
    assert set(gh.MODELLED) == set(BUILDERS) | {n for n in gh.MESHES if n in gh.BEVELLED}, "gen_house.MODELLED"
    total = 0
    for name in sorted(gh.MODELLED):
        material = gh.MESHES[name][0]
        build = BUILDERS.get(name) or gh.MESHES[name][1]
        m = Model(name)
        build(m)
        shape = m.shape(gh.Shape(material))
        coarse = None
        if gh.MESHES[name][1]:
            # its plan, the boxes of gen_house.py, is its coarser version
            coarse = gh.Shape(material)
            gh.MESHES[name][1](coarse)
        tris = gh.save_mesh(content, name, shape, coarse)
        total += tris
        print("house_furniture: %-24s %5d triangles" % (name, tris))
    print("house_furniture: %d meshes, %d triangles" % (len(gh.MODELLED), total))


if __name__ == "__main__":
    main()
