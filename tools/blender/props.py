"""The levels' props the player picks up or uses, modelled in Blender (background mode)
and written over gen_meshes.py's boxes (content/meshes/<name>.glb):

    blender -b --factory-startup -noaudio -t 4 --python tools/blender/props.py -- CONTENT_DIR

Each keeps the name, origin, size and material of gen_meshes.py's plan (and its frame: the
prop is built as glTF has it, the game mirroring X on reading, as gen_meshes.py does), so
the scenes' placements, colliders and hold poses stay right: a feeding bottle with a
teat and a screw ring, a claw hammer with a turned handle, a folded frock with sleeves
and a collar, a key card with a chip, the card scanner with its slot and lamp, a valve
radio with a grille and dials, a chair with turned legs. Fixed shapes: the same bytes
on every run.
"""
import math
import os
import sys

import bpy

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
import gen_meshes as gm  # noqa: E402
import house_furniture as hf  # noqa: E402
from model import Model  # noqa: E402


def feeding_bottle(m):           # 0.064 across, 0.185 high
    m.lathe([(0.0, 0.0), (0.028, 0.0), (0.032, 0.006), (0.032, 0.1), (0.029, 0.118), (0.029, 0.13)], seg=12)
    m.lathe([(0.0, 0.13), (0.034, 0.13), (0.034, 0.15), (0.0, 0.15)], seg=12)          # the screw ring
    m.lathe([(0.014, 0.15), (0.012, 0.16), (0.007, 0.168), (0.008, 0.178), (0.004, 0.184), (0.0, 0.185)],
            seg=8)                                                                      # the teat
    for y in (0.04, 0.07, 0.1):  # the measure's marks
        m.box(0.0, y, 0.032, 0.012, 0.002, 0.002, bevel=0.0)


def hammer(m):                   # lying on the floor, handle along X, head at +x
    m.cylinder(-0.16, 0.015, 0, 0.014, 0.012, 0.26, seg=8, axis="x")
    m.cylinder(-0.16, 0.015, 0, 0.016, 0.016, 0.08, seg=8, axis="x")                  # the grip
    m.box(0.13, 0.02, 0.0, 0.036, 0.036, 0.07, bevel=0.004)
    m.cylinder(0.13, 0.02, 0.035, 0.016, 0.014, 0.03, seg=8, axis="z")                 # the face
    for x in (-0.006, 0.006):                                                          # the claw
        m.box(0.13 + x, 0.024, -0.06, 0.008, 0.02, 0.05, bevel=0.002)


def frock(m):                    # a little dress folded on a surface, 0.3 x 0.25
    m.box(0, 0.015, 0.0, 0.3, 0.03, 0.25, soft=True)
    m.grid(8, 4, lambda s, t: (-0.15 + 0.3 * s, 0.031 + 0.004 * math.sin(s * 12), 0.03 + 0.09 * t
                               + 0.005 * math.sin(s * 20)))                            # the skirt's frill
    m.box(0, 0.036, -0.08, 0.16, 0.02, 0.08, soft=True)
    for x in (-0.11, 0.11):
        m.box(x, 0.036, -0.06, 0.07, 0.014, 0.06, soft=True)                           # the sleeves
    m.cylinder(0, 0.046, -0.118, 0.03, 0.03, 0.006, seg=10)                            # the collar
    for z in (-0.07, -0.045):
        m.sphere(0, 0.047, z, 0.006, 0.003, 0.006, seg=6, rings=4)                    # its buttons


def key_card(m):
    m.box(0, 0.001, 0, 0.086, 0.002, 0.054, bevel=0.0006, segments=1)
    m.box(-0.024, 0.0022, 0.004, 0.012, 0.0006, 0.01, bevel=0.0)                       # the chip
    m.box(0.0, 0.0022, -0.016, 0.07, 0.0004, 0.006, bevel=0.0)                        # the stripe


def card_scanner(m):             # wall mounted: origin at its bottom on the wall, front +Z
    m.box(0, 0.09, 0.02, 0.09, 0.18, 0.04, bevel=0.008)
    m.box(0, 0.13, 0.041, 0.06, 0.03, 0.004, bevel=0.0)                                # the lamp window
    m.box(0, 0.055, 0.042, 0.07, 0.006, 0.01, bevel=0.0)                               # the card slot
    m.box(0, 0.09, 0.0405, 0.07, 0.0, 0.001, bevel=0.0)


def radio(m):                    # 0.32 x 0.2 x 0.12, handle on top
    m.box(0, 0.1, 0, 0.32, 0.2, 0.12, bevel=0.025, segments=2)
    m.cylinder(-0.07, 0.11, 0.06, 0.06, 0.055, 0.006, seg=14, axis="z")                # the grille
    for k in range(-2, 3):
        m.box(-0.07, 0.11 + k * 0.02, 0.067, 0.09 - abs(k) * 0.02, 0.004, 0.004, bevel=0.0)
    for x, y in ((0.09, 0.15), (0.09, 0.07)):
        m.cylinder(x, y, 0.06, 0.016, 0.014, 0.014, seg=10, axis="z")                 # the dials
    m.box(0.09, 0.11, 0.061, 0.05, 0.014, 0.003, bevel=0.0)                            # the tuning window
    m.cylinder(0.12, 0.21, -0.03, 0.004, 0.003, 0.3, seg=4)                            # aerial
    for x in (-0.1, 0.1):
        m.box(x, 0.225, 0, 0.014, 0.03, 0.03, bevel=0.004)
    m.cylinder(-0.1, 0.24, 0, 0.009, 0.009, 0.2, seg=6, axis="x")                      # handle


PROPS = [
    ("feeding_bottle", "bathroom_tiles", feeding_bottle), ("hammer", "wood_floor", hammer),
    ("frock", "fabric", frock), ("key_card", "ceiling_plaster", key_card),
    ("card_scanner", "ceiling_plaster", card_scanner), ("radio", "wood_floor", radio),
    ("chair", "wood_floor", hf.chair),
]


class _Sink:
    """Collects a Model's triangles as a gen_meshes Mesh (glTF's frame, as built)."""

    def __init__(self, material):
        self.mesh = gm.Mesh(material)
        self.pos, self.nrm, self.uv, self.idx, self.joint = (self.mesh.pos, self.mesh.nrm, self.mesh.uv,
                                                             self.mesh.idx, self.mesh.joint)


def main():
    out = os.path.join(sys.argv[sys.argv.index("--") + 1], "meshes")
    bpy.ops.wm.read_factory_settings(use_empty=True)
    for name, material, build in PROPS:
        m = Model(name)
        build(m)
        mesh = m.shape(_Sink(material)).mesh
        g = gm.Gltf()
        g.node(name, g.mesh(name, [mesh]), root=True)
        g.write(os.path.join(out, name + ".glb"))
        print("props: %-16s %5d triangles" % (name, mesh.triangles()))


if __name__ == "__main__":
    main()
