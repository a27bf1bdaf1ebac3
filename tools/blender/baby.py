"""The baby: a doll-like infant modelled, rigged and animated in Blender, written to
content/meshes/baby.glb.

Run by tools/regenerate:
    blender -b --factory-startup -noaudio -t 4 --python tools/blender/baby.py -- OUT.glb

Modelled with modifiers: the body and limbs are a skin modifier over a stick figure,
smoothed by subdivision; the head, eyes, nose, ears and mouth are subdivided spheres and
a torus. The doll is one mesh with one material ("baby_skin_pale"; the scene swaps in
"baby_skin_dark"), textured by an atlas that tools/gen_textures.py paints: the head in
the top half (u 0.5 looking forward, latitude downwards), and in the bottom half the
romper, bare skin, the eye (iris with its painted highlight), the mouth's inside and the
lips. Weights are our own (inverse distance to the bones' segments, four at most, one
part's vertices only on its own bones), so they are the same on every run.

Every bone points up with no roll, so in glTF every joint's rest rotation is the
identity and the game's skeleton is translations only. glTF's frame: +Y up along the
body, +Z the doll's front, +X its left; the clips are keyed in it.
"""
import math
import sys

import bmesh
import bpy
from mathutils import Quaternion, Vector

FPS = 24

# name, parent, head position in glTF (x left, y up, z front)
JOINTS = [
    ("root", None, (0, 0, 0)),
    ("hips", "root", (0, 0.26, 0)),
    ("spine", "hips", (0, 0.32, 0)),
    ("chest", "spine", (0, 0.40, 0)),
    ("neck", "chest", (0, 0.47, 0)),
    ("head", "neck", (0, 0.52, 0)),
    ("jaw", "head", (0, 0.565, 0.03)),
    ("upperArm.L", "chest", (0.085, 0.475, 0)),
    ("lowerArm.L", "upperArm.L", (0.1, 0.38, 0)),
    ("hand.L", "lowerArm.L", (0.105, 0.295, 0)),
    ("upperArm.R", "chest", (-0.085, 0.475, 0)),
    ("lowerArm.R", "upperArm.R", (-0.1, 0.38, 0)),
    ("hand.R", "lowerArm.R", (-0.105, 0.295, 0)),
    ("upperLeg.L", "hips", (0.05, 0.235, 0)),
    ("lowerLeg.L", "upperLeg.L", (0.055, 0.125, 0.004)),
    ("foot.L", "lowerLeg.L", (0.055, 0.035, 0)),
    ("upperLeg.R", "hips", (-0.05, 0.235, 0)),
    ("lowerLeg.R", "upperLeg.R", (-0.055, 0.125, 0.004)),
    ("foot.R", "lowerLeg.R", (-0.055, 0.035, 0)),
]
# where the leaf bones end (their segments for the weights)
LEAF_END = {"head": (0, 0.69, 0.0), "jaw": (0, 0.55, 0.075), "hand.L": (0.105, 0.245, 0.005),
            "hand.R": (-0.105, 0.245, 0.005), "foot.L": (0.055, 0.02, 0.06), "foot.R": (-0.055, 0.02, 0.06)}
HEAD_C, HEAD_R = (0, 0.603, 0.004), (0.086, 0.09, 0.088)
EYE_R = 0.0145
EYES = [(0.027, 0.592, 0.071), (-0.027, 0.592, 0.071)]
MOUTH = (0, 0.553, 0.079)

# atlas regions (u0, v0, u1, v1) in glTF's texture coordinates (v downwards)
ROMPER, SKIN, EYE, MOUTH_IN, LIPS = (0.02, 0.52, 0.48, 0.98), (0.52, 0.52, 0.73, 0.73), \
    (0.76, 0.51, 0.99, 0.74), (0.52, 0.77, 0.73, 0.98), (0.76, 0.77, 0.99, 0.98)


def bl(p):
    """glTF (x, y up, z front) to Blender (x, y back, z up)."""
    return Vector((p[0], -p[2], p[1]))


def gl(v):
    return (v.x, v.z, -v.y)


def clear_scene():
    for o in list(bpy.data.objects):
        bpy.data.objects.remove(o, do_unlink=True)
    for coll in (bpy.data.meshes, bpy.data.materials, bpy.data.armatures, bpy.data.actions):
        for d in list(coll):
            coll.remove(d)


def evaluated_copy(obj):
    """The object's mesh with its modifiers applied, as glTF-frame vertices and faces."""
    dg = bpy.context.evaluated_depsgraph_get()
    me = bpy.data.meshes.new_from_object(obj.evaluated_get(dg))
    verts = [gl(obj.matrix_world @ v.co) for v in me.vertices]
    faces = [tuple(p.vertices) for p in me.polygons]
    bpy.data.meshes.remove(me)
    bpy.data.objects.remove(obj, do_unlink=True)
    return verts, faces


def link(me):
    obj = bpy.data.objects.new(me.name, me)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def subdivided(obj, levels):
    mod = obj.modifiers.new("Subdivision", "SUBSURF")
    mod.levels = mod.render_levels = levels
    return obj


def ellipsoid(name, centre, radii, levels=3):
    """A quad sphere: a cube subdivided and cast round by modifiers, then scaled. (A UV
    sphere's faces come in another order on each run.)"""
    me = bpy.data.meshes.new(name)
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=2.0)
    bm.to_mesh(me)
    bm.free()
    obj = link(me)
    obj.location = bl(centre)
    obj.scale = (radii[0], radii[2], radii[1])
    subdivided(obj, levels)
    cast = obj.modifiers.new("Cast", "CAST")
    cast.cast_type = "SPHERE"
    cast.factor = 1.0
    return evaluated_copy(obj)


def body():
    """Torso and limbs: a stick figure under a skin modifier, then subdivision."""
    nodes = [  # position (glTF), radius (across, front to back)
        ((0, 0.235, -0.004), (0.068, 0.058)), ((0, 0.31, 0.004), (0.084, 0.072)), ((0, 0.39, 0.004), (0.08, 0.066)),
        ((0, 0.45, 0), (0.064, 0.052)), ((0, 0.5, 0), (0.036, 0.034)), ((0, 0.54, -0.004), (0.036, 0.034)),
    ]
    edges = [(0, 1), (1, 2), (2, 3), (3, 4), (4, 5)]
    for s in (1, -1):
        base = len(nodes)
        nodes += [((s * 0.072, 0.47, 0), (0.032, 0.032)), ((s * 0.1, 0.38, 0.002), (0.027, 0.026)),
                  ((s * 0.105, 0.3, 0.0), (0.021, 0.02)), ((s * 0.106, 0.262, 0.006), (0.025, 0.018))]
        edges += [(3, base), (base, base + 1), (base + 1, base + 2), (base + 2, base + 3)]
        base = len(nodes)
        nodes += [((s * 0.047, 0.225, 0), (0.045, 0.045)), ((s * 0.055, 0.125, 0.006), (0.036, 0.037)),
                  ((s * 0.055, 0.042, 0), (0.028, 0.029)), ((s * 0.055, 0.024, 0.045), (0.028, 0.022))]
        edges += [(0, base), (base, base + 1), (base + 1, base + 2), (base + 2, base + 3)]
    me = bpy.data.meshes.new("Body")
    me.from_pydata([bl(p) for p, _ in nodes], edges, [])
    obj = link(me)
    skin = obj.modifiers.new("Skin", "SKIN")
    skin.branch_smoothing = 0.6
    skin.use_smooth_shade = True
    for i, (_, r) in enumerate(nodes):
        d = me.skin_vertices[0].data[i]
        d.radius = (r[0], r[1])
        d.use_root = i == 0
    return evaluated_copy(subdivided(obj, 2))


def lips():
    """A ring round the mouth: an ellipse of edges under a skin modifier."""
    n, rx, ry = 24, 0.0145, 0.006
    ring = [(MOUTH[0] + rx * math.cos(2 * math.pi * i / n), MOUTH[1] + ry * math.sin(2 * math.pi * i / n),
             MOUTH[2] - 0.002 * abs(math.cos(2 * math.pi * i / n))) for i in range(n)]
    me = bpy.data.meshes.new("Lips")
    me.from_pydata([bl(p) for p in ring], [(i, (i + 1) % n) for i in range(n)], [])
    obj = link(me)
    skin = obj.modifiers.new("Skin", "SKIN")
    skin.use_smooth_shade = True
    for i, d in enumerate(me.skin_vertices[0].data):
        # fuller in the middle of each lip, thin at the corners
        full = abs(math.sin(2 * math.pi * i / n))
        d.radius = (0.0016 + 0.0016 * full, 0.0016 + 0.0016 * full)
        d.use_root = i == 0
    return evaluated_copy(subdivided(obj, 1))


# ---------------------------------------------------------------- weights ----------

def joint_pos():
    return {n: Vector(p) for n, _, p in JOINTS}


def segments():
    jp = joint_pos()
    kids = {}
    for n, parent, _ in JOINTS:
        if parent:
            kids.setdefault(parent, []).append(n)
    seg = {}
    for n, _, _ in JOINTS:
        if n == "root":
            continue
        if n in LEAF_END:
            seg[n] = (jp[n], Vector(LEAF_END[n]))
        else:
            # the end is the child on the body's line (the first listed)
            seg[n] = (jp[n], jp[kids[n][0]])
    return seg


def seg_dist(p, a, b):
    ab = b - a
    t = max(0.0, min(1.0, (p - a).dot(ab) / max(ab.length_squared, 1e-12)))
    return (p - (a + ab * t)).length


def weights_for(p, bones, seg):
    p = Vector(p)
    w = sorted(((1.0 / (seg_dist(p, *seg[b]) + 0.004) ** 4, b) for b in bones), reverse=True)[:4]
    total = sum(x for x, _ in w)
    w = [(x / total, b) for x, b in w if x / total > 0.02]
    total = sum(x for x, _ in w)
    return [(b, x / total) for x, b in w]


BODY_BONES = ["hips", "spine", "chest", "neck", "upperArm.L", "lowerArm.L", "hand.L", "upperArm.R", "lowerArm.R",
              "hand.R", "upperLeg.L", "lowerLeg.L", "foot.L", "upperLeg.R", "lowerLeg.R", "foot.R"]


def jaw_share(p):
    """How much a point of the face below the mouth follows the jaw (0 above the mouth)."""
    below = MOUTH[1] - p[1]
    if p[2] < 0.035 or below <= -0.002:
        return 0.0
    return max(0.0, min(1.0, (below + 0.002) / 0.01)) * max(0.0, min(1.0, (p[2] - 0.035) / 0.03))


# ---------------------------------------------------------------- uvs --------------

def in_rect(rect, s, t):
    """A point of the unit square (s right, t down) in an atlas rect."""
    return (rect[0] + (rect[2] - rect[0]) * s, rect[1] + (rect[3] - rect[1]) * t)


def head_uv(p):
    d = Vector(p) - Vector(HEAD_C)
    u = 0.5 + math.atan2(d.x, d.z) / (2 * math.pi)
    lat = math.acos(max(-1.0, min(1.0, d.y / max(d.length, 1e-9)))) / math.pi
    return (u, 0.5 * min(lat, 0.999))


def disc_uv(rect, p, centre, rx, ry):
    s = 0.5 + 0.5 * (p[0] - centre[0]) / rx
    t = 0.5 - 0.5 * (p[1] - centre[1]) / ry
    return in_rect(rect, max(0.0, min(1.0, s)), max(0.0, min(1.0, t)))


def build():
    clear_scene()
    seg = segments()
    parts = []  # (vertices, faces, uv(p), weights(p))

    verts, faces = body()

    def body_weights(p):
        return weights_for(p, BODY_BONES, seg)

    def body_uv(p):
        # bare hands and neck, the romper elsewhere (booties included)
        if 0.2 < p[1] < 0.31 and abs(p[0]) > 0.08:
            return in_rect(SKIN, 0.5 + p[0] * 2, 0.5 - (p[1] - 0.27) * 4)
        if p[1] > 0.475:
            return in_rect(SKIN, 0.5 + p[0] * 4, (p[1] - 0.475) * 8)
        return in_rect(ROMPER, (p[0] + 0.13) / 0.26, 1 - p[1] / 0.52)
    parts.append((verts, faces, body_uv, body_weights, "body"))

    verts, faces = ellipsoid("Head", HEAD_C, HEAD_R, levels=4)

    def head_weights(p):
        j = jaw_share(p)
        return [("head", 1.0)] if j <= 0 else ([("jaw", 1.0)] if j >= 1 else [("head", 1 - j), ("jaw", j)])
    parts.append((verts, faces, head_uv, head_weights, "head"))

    for side, c in zip((1, -1), EYES):
        verts, faces = ellipsoid("Eye", c, (EYE_R, EYE_R, EYE_R), levels=3)
        parts.append((verts, faces, lambda p, c=c: disc_uv(EYE, p, c, EYE_R, EYE_R), lambda p: [("head", 1.0)], "eye"))
        # the ear: a flattened bump on the side of the head
        verts, faces = ellipsoid("Ear", (side * 0.083, 0.595, -0.004), (0.012, 0.024, 0.017), levels=2)
        parts.append((verts, faces, lambda p: in_rect(SKIN, 0.5, 0.5), lambda p: [("head", 1.0)], "ear"))
    verts, faces = ellipsoid("Nose", (0, 0.573, 0.087), (0.011, 0.008, 0.008), levels=2)
    parts.append((verts, faces, lambda p: in_rect(SKIN, 0.5, 0.3), lambda p: [("head", 1.0)], "nose"))

    # the mouth: a dark hollow the lips close over; its lower half and the lower lip follow the jaw
    def mouth_weights(p):
        j = max(0.0, min(1.0, (MOUTH[1] + 0.002 - p[1]) / 0.006))
        return [("head", 1.0)] if j <= 0 else ([("jaw", 1.0)] if j >= 1 else [("head", 1 - j), ("jaw", j)])
    verts, faces = ellipsoid("MouthInside", (MOUTH[0], MOUTH[1], MOUTH[2] - 0.006), (0.014, 0.006, 0.008), levels=3)
    parts.append((verts, faces, lambda p: disc_uv(MOUTH_IN, p, MOUTH, 0.014, 0.006), mouth_weights, "mouth"))
    verts, faces = lips()
    parts.append((verts, faces, lambda p: disc_uv(LIPS, p, MOUTH, 0.02, 0.01), mouth_weights, "lips"))

    # one mesh of all parts
    me = bpy.data.meshes.new("Baby")
    all_v, all_f, owners = [], [], []
    for pi, (verts, faces, _, _, _) in enumerate(parts):
        base = len(all_v)
        all_v += [bl(p) for p in verts]
        all_f += [tuple(base + i for i in f) for f in faces]
        owners += [pi] * len(verts)
    me.from_pydata(all_v, [], all_f)
    for poly in me.polygons:
        poly.use_smooth = True
    uv = me.uv_layers.new(name="UVMap")
    for poly in me.polygons:
        part = parts[owners[poly.vertices[0]]]
        coords = [part[2](gl(me.vertices[vi].co)) for vi in poly.vertices]
        if part[4] == "head":
            # the head's seam at its back: keep one face on one side of it
            us = [c[0] for c in coords]
            if max(us) - min(us) > 0.5:
                coords = [(c[0] + 1 if c[0] < 0.5 else c[0], c[1]) for c in coords]
        for li, c in zip(poly.loop_indices, coords):
            # Blender's v runs upwards
            uv.data[li].uv = (c[0], 1.0 - c[1])
    mat = bpy.data.materials.new("baby_skin_pale")
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (0.86, 0.72, 0.66, 1)
    bsdf.inputs["Roughness"].default_value = 0.35  # porcelain
    mat.use_backface_culling = True
    mat["texture"] = "baby_skin_pale"  # the game's materials name their texture in the extras
    me.materials.append(mat)
    baby = link(me)

    # the armature: every bone points up, no roll
    arm = bpy.data.armatures.new("BabySkeleton")
    rig = link(arm)
    rig.name = "BabyRig"
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    bones = {}
    for name, parent, p in JOINTS:
        b = arm.edit_bones.new(name)
        b.head = bl(p)
        b.tail = bl(p) + Vector((0, 0, 0.02))
        b.roll = 0
        if parent:
            b.parent = bones[parent]
            b.use_connect = False
        b.use_deform = name != "root"
        bones[name] = b
    bpy.ops.object.mode_set(mode="OBJECT")

    groups = {n: baby.vertex_groups.new(name=n) for n, _, _ in JOINTS}
    for vi, v in enumerate(me.vertices):
        for bone, w in parts[owners[vi]][3](gl(v.co)):
            groups[bone].add([vi], w, "REPLACE")
    baby.parent = rig
    mod = baby.modifiers.new("Armature", "ARMATURE")
    mod.object = rig
    return rig, baby


# ---------------------------------------------------------------- clips ------------

def euler(x=0, y=0, z=0):
    """Degrees about glTF's axes, applied x, then y, then z."""
    qx = Quaternion((1, 0, 0), math.radians(x))
    qy = Quaternion((0, 1, 0), math.radians(y))
    qz = Quaternion((0, 0, 1), math.radians(z))
    return qz @ qy @ qx


def loop(length, keys):
    return keys + [(length, keys[0][1])]


def clips():
    """name -> (length, {bone: [(time, rotation)]}, {bone: [(t, translation)]}, {bone: [(t, scale)]}).
    The clips that read lying turn the head on the neck: the head joint is the game's to
    turn while the baby watches the player (the game plays them without it)."""
    c = {}
    # idle: lying or sitting, a doll's small restless movements; 4 s loop
    c["idle"] = (4.0, {
        "neck": loop(4.0, [(0, euler()), (1.0, euler(y=12, z=3)), (2.2, euler(y=-6)), (3.2, euler(y=-14, z=-3))]),
        "upperLeg.L": loop(4.0, [(0, euler(x=-10)), (0.8, euler(x=-35)), (1.6, euler(x=-8))]),
        "lowerLeg.L": loop(4.0, [(0, euler(x=10)), (0.8, euler(x=40)), (1.6, euler(x=8))]),
        "upperLeg.R": loop(4.0, [(0, euler(x=-8)), (2.2, euler(x=-8)), (3.0, euler(x=-32)), (3.6, euler(x=-10))]),
        "lowerLeg.R": loop(4.0, [(0, euler(x=8)), (2.2, euler(x=8)), (3.0, euler(x=36)), (3.6, euler(x=10))]),
        "upperArm.L": loop(4.0, [(0, euler(z=15)), (1.4, euler(x=-25, z=30)), (2.8, euler(z=20))]),
        "upperArm.R": loop(4.0, [(0, euler(z=-15)), (2.0, euler(x=-20, z=-28)), (3.4, euler(z=-18))]),
        "hand.L": loop(4.0, [(0, euler()), (1.4, euler(x=-30))]),
        "hand.R": loop(4.0, [(0, euler()), (2.0, euler(x=-30))]),
    }, {}, {})
    # breathing: the belly rises and falls, the mouth parts a little; 3 s loop
    c["breathing"] = (3.0, {
        "chest": loop(3.0, [(0, euler()), (1.3, euler(x=-3))]),
        "neck": loop(3.0, [(0, euler()), (1.3, euler(x=2))]),
        "jaw": loop(3.0, [(0, euler()), (1.3, euler(x=6))]),
        "upperArm.L": loop(3.0, [(0, euler(z=12)), (1.3, euler(z=15))]),
        "upperArm.R": loop(3.0, [(0, euler(z=-12)), (1.3, euler(z=-15))]),
    }, {}, {
        "spine": loop(3.0, [(0, (1, 1, 1)), (1.3, (1.03, 1, 1.1))]),
        "chest": loop(3.0, [(0, (1, 1, 1)), (1.3, (1.02, 1, 1.06))]),
    })
    # head turn: slowly to one side, a hold, a twitch, and back; 4 s loop
    c["headTurn"] = (4.0, {
        "neck": [(0, euler()), (1.2, euler(y=80)), (1.9, euler(y=80, z=-6)), (2.05, euler(y=95, z=-16)),
                 (2.9, euler(y=95, z=-16)), (4.0, euler())],
        "jaw": [(0, euler()), (2.05, euler()), (2.2, euler(x=10)), (2.9, euler(x=10)), (3.4, euler())],
    }, {}, {})
    # reach: both arms up and forward to whoever bends over it, the hands opening; 3 s loop
    c["reach"] = (3.0, {
        "upperArm.L": loop(3.0, [(0, euler(x=-70, z=15)), (1.4, euler(x=-95, z=8))]),
        "upperArm.R": loop(3.0, [(0, euler(x=-75, z=-15)), (1.6, euler(x=-98, z=-8))]),
        "lowerArm.L": loop(3.0, [(0, euler(x=-25)), (1.4, euler(x=-5))]),
        "lowerArm.R": loop(3.0, [(0, euler(x=-28)), (1.6, euler(x=-6))]),
        "hand.L": loop(3.0, [(0, euler(x=-20)), (1.4, euler(x=10))]),
        "hand.R": loop(3.0, [(0, euler(x=-20)), (1.6, euler(x=10))]),
        "neck": loop(3.0, [(0, euler(x=-8)), (1.5, euler(x=-14))]),
    }, {}, {})
    # sit up: from lying the body folds up at the hips, holds, looks, and lies back; 6 s loop
    c["sitUp"] = (6.0, {
        "hips": [(0, euler()), (1.6, euler(x=80)), (4.4, euler(x=80)), (6.0, euler())],
        "upperLeg.L": [(0, euler()), (1.6, euler(x=-84, z=6)), (4.4, euler(x=-84, z=6)), (6.0, euler())],
        "upperLeg.R": [(0, euler()), (1.6, euler(x=-84, z=-6)), (4.4, euler(x=-84, z=-6)), (6.0, euler())],
        "spine": [(0, euler()), (1.2, euler(x=12)), (1.6, euler(x=2)), (4.4, euler(x=2)), (6.0, euler())],
        "neck": [(0, euler()), (1.6, euler(x=-10)), (2.6, euler(y=35, x=-5)), (3.0, euler(y=35, z=-12)),
                 (4.4, euler(y=35, z=-12)), (6.0, euler())],
        "upperArm.L": [(0, euler(z=12)), (1.6, euler(x=-30, z=14)), (4.4, euler(x=-30, z=14)), (6.0, euler(z=12))],
        "upperArm.R": [(0, euler(z=-12)), (1.6, euler(x=-30, z=-14)), (4.4, euler(x=-30, z=-14)),
                       (6.0, euler(z=-12))],
    }, {}, {})
    # stand: from lying on its back to standing unnaturally straight (the root turns about
    # the feet); 4 s, played once, ends standing
    lie = euler(x=-90)
    c["stand"] = (4.0, {
        "root": [(0, lie), (1.0, lie), (3.0, euler(x=-6)), (3.4, euler(x=3)), (4.0, euler())],
        "hips": [(0, euler()), (1.0, euler(x=40)), (2.2, euler(x=25)), (3.0, euler()), (4.0, euler())],
        "upperLeg.L": [(0, euler()), (1.0, euler(x=-45)), (2.2, euler(x=-30)), (3.0, euler()), (4.0, euler())],
        "upperLeg.R": [(0, euler()), (1.0, euler(x=-45)), (2.2, euler(x=-30)), (3.0, euler()), (4.0, euler())],
        "head": [(0, euler()), (3.0, euler(x=-20)), (3.5, euler(x=12, z=22)), (4.0, euler(x=12, z=22))],
        "upperArm.L": [(0, euler(z=10)), (3.0, euler(z=6)), (4.0, euler(z=4))],
        "upperArm.R": [(0, euler(z=-10)), (3.0, euler(z=-6)), (4.0, euler(z=-4))],
    }, {"root": [(0, (0, 0.055, 0)), (1.0, (0, 0.055, 0)), (3.0, (0, 0, 0)), (4.0, (0, 0, 0))]}, {})
    # crawl: on hands and knees, the body level with the floor; 1.2 s loop
    c["crawl"] = (1.2, {
        "hips": loop(1.2, [(0, euler(x=80)), (0.6, euler(x=83))]),
        "chest": loop(1.2, [(0, euler(y=5)), (0.6, euler(y=-5))]),
        "head": loop(1.2, [(0, euler(x=-68, y=-6)), (0.6, euler(x=-64, y=6))]),
        "upperArm.L": loop(1.2, [(0, euler(x=-65)), (0.6, euler(x=-105))]),
        "upperArm.R": loop(1.2, [(0, euler(x=-105)), (0.6, euler(x=-65))]),
        "hand.L": loop(1.2, [(0, euler(x=70)), (0.6, euler(x=90))]),
        "hand.R": loop(1.2, [(0, euler(x=90)), (0.6, euler(x=70))]),
        "upperLeg.L": loop(1.2, [(0, euler(x=-100)), (0.6, euler(x=-70))]),
        "upperLeg.R": loop(1.2, [(0, euler(x=-70)), (0.6, euler(x=-100))]),
        "lowerLeg.L": loop(1.2, [(0, euler(x=85)), (0.6, euler(x=100))]),
        "lowerLeg.R": loop(1.2, [(0, euler(x=100)), (0.6, euler(x=85))]),
    }, {"hips": loop(1.2, [(0, (0, 0.17, 0)), (0.6, (0, 0.18, 0))])}, {})
    # scare: the head drops, snaps up at whoever looks and the mouth opens wide, the arms
    # grasping; 2 s, played once, ends on the gaping pose
    c["scare"] = (2.0, {
        "head": [(0, euler()), (0.5, euler(x=20)), (0.7, euler(x=-16, z=8)), (1.2, euler(x=-12, z=-6)),
                 (1.4, euler(x=-15, z=10)), (2.0, euler(x=-14, z=6))],
        "neck": [(0, euler()), (0.5, euler(x=10)), (0.7, euler(x=-8)), (2.0, euler(x=-6))],
        "jaw": [(0, euler()), (0.6, euler(x=4)), (0.8, euler(x=40)), (1.6, euler(x=34)), (2.0, euler(x=40))],
        "chest": [(0, euler()), (0.7, euler(x=8)), (2.0, euler(x=6))],
        "upperArm.L": [(0, euler(z=10)), (0.7, euler(x=-110, z=-10)), (2.0, euler(x=-100, z=-6))],
        "upperArm.R": [(0, euler(z=-10)), (0.7, euler(x=-110, z=10)), (2.0, euler(x=-100, z=6))],
        "lowerArm.L": [(0, euler()), (0.7, euler(x=-10)), (2.0, euler(x=-25))],
        "lowerArm.R": [(0, euler()), (0.7, euler(x=-10)), (2.0, euler(x=-25))],
        "hand.L": [(0, euler()), (0.7, euler(x=30)), (2.0, euler(x=35))],
        "hand.R": [(0, euler()), (0.7, euler(x=30)), (2.0, euler(x=35))],
    }, {}, {})
    return c


def animate(rig):
    rig.animation_data_create()
    for pb in rig.pose.bones:
        pb.rotation_mode = "QUATERNION"
    for name, (length, rots, trans, scales) in clips().items():
        action = bpy.data.actions.new(name)
        action.use_fake_user = True
        rig.animation_data.action = action
        for kind, table in (("rotation_quaternion", rots), ("location", trans), ("scale", scales)):
            for bone in sorted(table):
                pb = rig.pose.bones[bone]
                for t, value in table[bone]:
                    if kind == "rotation_quaternion":
                        pb.rotation_quaternion = value  # glTF's axes are the bones' own here
                    elif kind == "location":
                        # a translation of the joint from its rest place
                        pb.location = Vector(value) - Vector(dict((n, p) for n, _, p in JOINTS)[bone]) \
                            if bone != "root" else Vector(value)
                    else:
                        pb.scale = Vector(value)
                    pb.keyframe_insert(kind, frame=1 + t * FPS)
        for fc in action.fcurves:
            for k in fc.keyframe_points:
                k.interpolation = "LINEAR"
        track = rig.animation_data.nla_tracks.new()
        track.name = name
        strip = track.strips.new(name, 1, action)
        strip.name = name
        rig.animation_data.action = None
    for pb in rig.pose.bones:
        pb.rotation_quaternion = (1, 0, 0, 0)
        pb.location = (0, 0, 0)
        pb.scale = (1, 1, 1)


def main():
    out = sys.argv[sys.argv.index("--") + 1] if "--" in sys.argv else "content/meshes/baby.glb"
    rig, baby = build()
    animate(rig)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start, scene.frame_end = 1, 1
    print("baby: %d vertices, %d faces, %d joints" % (len(baby.data.vertices), len(baby.data.polygons),
                                                    len(JOINTS)))
    bpy.ops.export_scene.gltf(filepath=out, export_format="GLB", export_animations=True,
                              export_nla_strips=True, export_frame_range=False, export_force_sampling=True,
                              export_optimize_animation_size=False, export_def_bones=False, export_skins=True,
                              export_all_influences=False, export_morph=False, export_lights=False,
                              export_cameras=False, export_extras=True, export_yup=True, export_apply=False,
                              export_texcoords=True, export_normals=True, export_tangents=False,
                              export_colors=False, use_selection=False)


main()
