#!/usr/bin/python3
"""Writes every mesh of the game as glTF 2.0 binary (.glb) into content/meshes/.

Our own generator, standard library only. Metres, Y up, origin at the centre of the
object's footprint on the floor, front facing +Z. Every primitive carries POSITION,
NORMAL and TEXCOORD_0 (UVs in metres, so tileable textures repeat once a metre) and
indices. A material's name is the texture it wants (content/textures/<name>.png); its
extras repeat it as "texture". Parts that move (doors, the toilet seat) are their own
child nodes, their origin on the hinge. (The baby is modelled in Blender: tools/blender/baby.py.)
Output is byte-for-byte the same on every run.

Usage: gen_meshes.py OUT_DIR
"""
import json
import math
import os
import struct
import sys

# ---------------------------------------------------------------- geometry ----------


class Mesh:
    """One primitive: positions, normals, uvs, triangle indices (and joints for skins)."""

    def __init__(self, material):
        self.material = material
        self.pos, self.nrm, self.uv, self.idx, self.joint = [], [], [], [], []
        self.uv2 = []  # a lightmap's coordinates (TEXCOORD_1), when the mesh has one

    def quad(self, a, b, c, d, n, uvs, joint=0):
        base = len(self.pos)
        for p, t in zip((a, b, c, d), uvs):
            self.pos.append(p)
            self.nrm.append(n)
            self.uv.append(t)
            self.joint.append(joint)
        self.idx += [base, base + 1, base + 2, base, base + 2, base + 3]

    def box(self, cx, cy, cz, sx, sy, sz, joint=0, faces="xXyYzZ"):
        """An axis-aligned box centred at (cx, cy, cz) of size (sx, sy, sz); `faces`
        names the sides to keep (x/X: -x/+x, y/Y, z/Z)."""
        x0, x1 = cx - sx / 2, cx + sx / 2
        y0, y1 = cy - sy / 2, cy + sy / 2
        z0, z1 = cz - sz / 2, cz + sz / 2
        if "Z" in faces:
            self.quad((x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (0, 0, 1),
                      [(x0, -y0), (x1, -y0), (x1, -y1), (x0, -y1)], joint)
        if "z" in faces:
            self.quad((x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (0, 0, -1),
                      [(-x1, -y0), (-x0, -y0), (-x0, -y1), (-x1, -y1)], joint)
        if "X" in faces:
            self.quad((x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (1, 0, 0),
                      [(-z1, -y0), (-z0, -y0), (-z0, -y1), (-z1, -y1)], joint)
        if "x" in faces:
            self.quad((x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (-1, 0, 0),
                      [(z0, -y0), (z1, -y0), (z1, -y1), (z0, -y1)], joint)
        if "Y" in faces:
            self.quad((x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0), (0, 1, 0),
                      [(x0, z1), (x1, z1), (x1, z0), (x0, z0)], joint)
        if "y" in faces:
            self.quad((x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1), (0, -1, 0),
                      [(x0, z0), (x1, z0), (x1, z1), (x0, z1)], joint)

    def cylinder(self, cx, y0, cz, r0, r1, h, seg=8, caps=(True, True), joint=0, axis="y"):
        """A (possibly tapered) cylinder standing on (cx, y0, cz), radius r0 at the
        bottom and r1 at the top; axis "x" or "z" lays it along that axis instead."""

        # laid along X or Z by swapping two axes: a mirror, so the winding is turned back below
        def place(x, y, z):
            dx, dy, dz = x - cx, y - y0, z - cz
            if axis == "x":
                return (cx + dy, y0 + dx, cz + dz)
            if axis == "z":
                return (cx + dx, y0 + dz, cz + dy)
            return (x, y, z)

        def pn(nx, ny, nz):
            if axis == "x":
                return (ny, nx, nz)
            if axis == "z":
                return (nx, nz, ny)
            return (nx, ny, nz)

        first = len(self.idx)
        slope = (r0 - r1) / h if h else 0
        circ = 2 * math.pi * max(r0, r1)
        for i in range(seg):
            a0, a1 = 2 * math.pi * i / seg, 2 * math.pi * (i + 1) / seg
            c0, s0, c1, s1 = math.cos(a0), math.sin(a0), math.cos(a1), math.sin(a1)
            am = (a0 + a1) / 2
            ln = math.sqrt(1 + slope * slope)
            n = pn(math.cos(am) / ln, slope / ln, math.sin(am) / ln)
            u0, u1 = circ * i / seg, circ * (i + 1) / seg
            self.quad(place(cx + c0 * r0, y0, cz + s0 * r0), place(cx + c1 * r0, y0, cz + s1 * r0),
                      place(cx + c1 * r1, y0 + h, cz + s1 * r1), place(cx + c0 * r1, y0 + h, cz + s0 * r1),
                      n, [(u0, 0), (u1, 0), (u1, -h), (u0, -h)], joint)
            # the quad above winds outward when seen from outside: flip it
            self.idx[-6:] = [self.idx[-6], self.idx[-4], self.idx[-5], self.idx[-3], self.idx[-1], self.idx[-2]]
        for top, on in ((False, caps[0]), (True, caps[1])):
            if not on:
                continue
            r, y = (r1, y0 + h) if top else (r0, y0)
            if r <= 0:
                continue
            base = len(self.pos)
            n = pn(0, 1 if top else -1, 0)
            self.pos.append(place(cx, y, cz))
            self.nrm.append(n)
            self.uv.append((0, 0))
            self.joint.append(joint)
            for i in range(seg):
                a = 2 * math.pi * i / seg
                self.pos.append(place(cx + math.cos(a) * r, y, cz + math.sin(a) * r))
                self.nrm.append(n)
                self.uv.append((math.cos(a) * r, math.sin(a) * r))
                self.joint.append(joint)
            for i in range(seg):
                a, b = base + 1 + i, base + 1 + (i + 1) % seg
                self.idx += [base, b, a] if top else [base, a, b]
        if axis != "y":
            for k in range(first, len(self.idx), 3):
                self.idx[k + 1], self.idx[k + 2] = self.idx[k + 2], self.idx[k + 1]

    def sphere(self, cx, cy, cz, rx, ry, rz, seg=8, rings=5, joint=0, uv_rect=None):
        """A UV sphere (ellipsoid); uv_rect (u0, v0, u1, v1) maps it onto part of an
        atlas (longitude across, latitude down), else UVs are in metres."""
        base = len(self.pos)
        for j in range(rings + 1):
            t = math.pi * j / rings
            for i in range(seg + 1):
                # longitude starts at the back (-Z), so the atlas seam is behind and u 0.5 is the face
                p = math.pi + 2 * math.pi * i / seg
                nx, ny, nz = math.sin(t) * math.sin(p), math.cos(t), math.sin(t) * math.cos(p)
                self.pos.append((cx + nx * rx, cy + ny * ry, cz + nz * rz))
                ln = math.sqrt((nx / rx) ** 2 + (ny / ry) ** 2 + (nz / rz) ** 2) or 1
                self.nrm.append((nx / rx / ln, ny / ry / ln, nz / rz / ln))
                if uv_rect:
                    u0, v0, u1, v1 = uv_rect
                    self.uv.append((u0 + (u1 - u0) * i / seg, v0 + (v1 - v0) * j / rings))
                else:
                    self.uv.append((p * rx, t * ry))
                self.joint.append(joint)
        for j in range(rings):
            for i in range(seg):
                a = base + j * (seg + 1) + i
                b = a + seg + 1
                if j > 0:
                    self.idx += [a, b, a + 1]
                if j < rings - 1:
                    self.idx += [a + 1, b, b + 1]

    def triangles(self):
        return len(self.idx) // 3


# ---------------------------------------------------------------- glTF writer -------


def q_axis(axis, degrees):
    a = math.radians(degrees) / 2
    s = math.sin(a)
    return [axis[0] * s, axis[1] * s, axis[2] * s, math.cos(a)]


def q_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return [aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz]


def euler(x=0, y=0, z=0):
    """Rotation of x degrees about X, then y about Y, then z about Z (applied in that order)."""
    return q_mul(q_axis((0, 0, 1), z), q_mul(q_axis((0, 1, 0), y), q_axis((1, 0, 0), x)))


class Gltf:
    def __init__(self):
        self.bin = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "Hushabye tools/gen_meshes.py"},
                    "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "materials": [],
                    "accessors": [], "bufferViews": [], "buffers": []}
        self.materials = {}

    def view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        v = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            v["target"] = target
        self.bin += data
        self.doc["bufferViews"].append(v)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, fmt, ctype, kind, values, target=None, minmax=False):
        n = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        flat = []
        for v in values:
            flat += list(v) if n > 1 else [v]
        data = struct.pack("<%d%s" % (len(flat), fmt), *flat)
        acc = {"bufferView": self.view(data, target), "componentType": ctype, "count": len(values), "type": kind}
        if minmax:
            rows = [struct.unpack("<%d%s" % (n, fmt), struct.pack("<%d%s" % (n, fmt), *(v if n > 1 else [v])))
                    for v in values]
            acc["min"] = [min(r[i] for r in rows) for i in range(n)]
            acc["max"] = [max(r[i] for r in rows) for i in range(n)]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def material(self, name):
        if name not in self.materials:
            color = MATERIAL_COLORS.get(name, (0.6, 0.6, 0.6))
            self.doc["materials"].append({
                "name": name,
                "pbrMetallicRoughness": {"baseColorFactor": [color[0], color[1], color[2], 1.0],
                                         "metallicFactor": 0.0, "roughnessFactor": 0.9},
                "extras": {"texture": name}})
            self.materials[name] = len(self.doc["materials"]) - 1
        return self.materials[name]

    def mesh(self, name, meshes, skinned=False, extras=None):
        prims = []
        for m in meshes:
            if not m.idx:
                continue
            attrs = {"POSITION": self.accessor("f", 5126, "VEC3", m.pos, 34962, True),
                     "NORMAL": self.accessor("f", 5126, "VEC3", m.nrm, 34962),
                     "TEXCOORD_0": self.accessor("f", 5126, "VEC2", m.uv, 34962)}
            if m.uv2:
                attrs["TEXCOORD_1"] = self.accessor("f", 5126, "VEC2", m.uv2, 34962)
            if skinned:
                attrs["JOINTS_0"] = self.accessor("B", 5121, "VEC4", [(j, 0, 0, 0) for j in m.joint], 34962)
                attrs["WEIGHTS_0"] = self.accessor("f", 5126, "VEC4", [(1.0, 0.0, 0.0, 0.0)] * len(m.joint), 34962)
            prims.append({"attributes": attrs, "indices": self.accessor("H", 5123, "SCALAR", m.idx, 34963),
                          "material": self.material(m.material), "mode": 4})
        self.doc["meshes"].append({"name": name, "primitives": prims})
        if extras:
            self.doc["meshes"][-1]["extras"] = extras
        return len(self.doc["meshes"]) - 1

    def node(self, name, mesh=None, translation=None, rotation=None, children=None, root=False, **extra):
        n = {"name": name}
        if mesh is not None:
            n["mesh"] = mesh
        if translation and any(translation):
            n["translation"] = [float(t) for t in translation]
        if rotation:
            n["rotation"] = rotation
        if children:
            n["children"] = children
        n.update(extra)
        self.doc["nodes"].append(n)
        i = len(self.doc["nodes"]) - 1
        if root:
            self.doc["scenes"][0]["nodes"].append(i)
        return i

    def write(self, path):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["buffers"] = [{"byteLength": len(self.bin)}]
        doc = {k: v for k, v in self.doc.items() if v != []}
        text = json.dumps(doc, sort_keys=True, separators=(",", ":")).encode()
        while len(text) % 4:
            text += b" "
        total = 12 + 8 + len(text) + 8 + len(self.bin)
        with open(path, "wb") as f:
            f.write(struct.pack("<4sII", b"glTF", 2, total))
            f.write(struct.pack("<I4s", len(text), b"JSON") + text)
            f.write(struct.pack("<I4s", len(self.bin), b"BIN\x00") + bytes(self.bin))


MATERIAL_COLORS = {
    "wood_floor": (0.42, 0.30, 0.20), "wallpaper_damask": (0.45, 0.48, 0.40),
    "wallpaper_stripes": (0.55, 0.45, 0.45), "bathroom_tiles": (0.75, 0.76, 0.72),
    "ceiling_plaster": (0.70, 0.69, 0.66), "fabric": (0.35, 0.38, 0.48),
}

# ---------------------------------------------------------------- the assets --------

WALL_W, WALL_H, WALL_T = 2.0, 2.6, 0.12
DOOR_W, DOOR_H = 0.9, 2.1
WIN_W, WIN_H, SILL = 1.0, 1.0, 0.9


def single(name, material, build, out):
    """A static object of one node and one mesh; returns its triangle count."""
    m = Mesh(material)
    build(m)
    g = Gltf()
    g.node(name, g.mesh(name, [m]), root=True)
    g.write(os.path.join(out, name + ".glb"))
    return m.triangles()


def multi(name, parts, out):
    """An object of several nodes; parts: (node name, [Mesh...], translation, parent name)."""
    g = Gltf()
    by_name = {p[0]: p for p in parts}

    def emit(node_name):
        _, meshes, t, _ = by_name[node_name]
        kids = [emit(p[0]) for p in parts if p[3] == node_name]
        return g.node(node_name, g.mesh(node_name, meshes), translation=t, children=kids or None)

    g.doc["scenes"][0]["nodes"] = [emit(p[0]) for p in parts if p[3] is None]
    g.write(os.path.join(out, name + ".glb"))
    return sum(m.triangles() for p in parts for m in p[1])


def wall(m):
    m.box(0, WALL_H / 2, 0, WALL_W, WALL_H, WALL_T)


def wall_door(m):
    side = (WALL_W - DOOR_W) / 2
    m.box(-(DOOR_W + side) / 2, WALL_H / 2, 0, side, WALL_H, WALL_T, faces="xyzZY")
    m.box((DOOR_W + side) / 2, WALL_H / 2, 0, side, WALL_H, WALL_T, faces="XyzZY")
    m.box(0, (WALL_H + DOOR_H) / 2, 0, DOOR_W, WALL_H - DOOR_H, WALL_T, faces="yzZY")
    # the jambs inside the opening
    m.box(-DOOR_W / 2 - 0.001, DOOR_H / 2, 0, 0.002, DOOR_H, WALL_T, faces="X")
    m.box(DOOR_W / 2 + 0.001, DOOR_H / 2, 0, 0.002, DOOR_H, WALL_T, faces="x")


def wall_window(m):
    side = (WALL_W - WIN_W) / 2
    top = WALL_H - SILL - WIN_H
    m.box(-(WIN_W + side) / 2, WALL_H / 2, 0, side, WALL_H, WALL_T, faces="xyzZY")
    m.box((WIN_W + side) / 2, WALL_H / 2, 0, side, WALL_H, WALL_T, faces="XyzZY")
    m.box(0, SILL / 2, 0, WIN_W, SILL, WALL_T, faces="zZY")
    m.box(0, WALL_H - top / 2, 0, WIN_W, top, WALL_T, faces="zZYy")
    m.box(-WIN_W / 2 - 0.001, SILL + WIN_H / 2, 0, 0.002, WIN_H, WALL_T, faces="X")
    m.box(WIN_W / 2 + 0.001, SILL + WIN_H / 2, 0, 0.002, WIN_H, WALL_T, faces="x")


def floor_tile(m):
    m.quad((-1, 0, 1), (1, 0, 1), (1, 0, -1), (-1, 0, -1), (0, 1, 0), [(-1, 1), (1, 1), (1, -1), (-1, -1)])


def ceiling_tile(m):
    # seen from below; its origin is on the ceiling plane
    m.quad((-1, 0, -1), (1, 0, -1), (1, 0, 1), (-1, 0, 1), (0, -1, 0), [(-1, -1), (1, -1), (1, 1), (-1, 1)])


def stairs(m):
    # 13 steps of 0.2 m up to the upper floor (2.6 m), 1 m wide, climbing towards -Z
    steps, run = 13, 0.26
    rise, length = WALL_H / steps, steps * run
    for i in range(steps):
        m.box(0, rise * (i + 0.5), -run * i / 2, 1.0, rise, length - run * i, faces="xXYZ")


def bed(m):
    m.box(0, 0.2, 0, 1.6, 0.25, 2.0)            # frame
    m.box(0, 0.4, 0.05, 1.5, 0.18, 1.9)          # mattress
    m.box(0, 0.6, -0.98, 1.6, 1.0, 0.06)         # headboard
    m.box(0, 0.52, -0.75, 1.2, 0.1, 0.35)        # pillows
    for x in (-0.75, 0.75):
        for z in (-0.95, 0.95):
            m.box(x, 0.05, z, 0.08, 0.1, 0.08, faces="xXzZ")


def crib(m):
    w, d, h = 0.7, 1.2, 0.95
    for x in (-w / 2, w / 2):
        for z in (-d / 2, d / 2):
            m.box(x, h / 2, z, 0.05, h, 0.05, faces="xXzZY")
    m.box(0, 0.35, 0, w, 0.1, d)                 # base with mattress
    for z in (-d / 2, d / 2):
        m.box(0, h - 0.03, z, w, 0.05, 0.04)
    for x in (-w / 2, w / 2):
        m.box(x, h - 0.03, 0, 0.04, 0.05, d)
    for i in range(1, 8):                        # bars along the long sides
        z = -d / 2 + d * i / 8
        for x in (-w / 2, w / 2):
            m.box(x, 0.65, z, 0.025, 0.55, 0.025, faces="xXzZ")


def table(m):
    m.box(0, 0.74, 0, 1.4, 0.05, 0.8)
    for x in (-0.62, 0.62):
        for z in (-0.32, 0.32):
            m.box(x, 0.36, z, 0.06, 0.72, 0.06, faces="xXzZ")


def chair(m):
    m.box(0, 0.45, 0, 0.45, 0.05, 0.45)
    m.box(0, 0.7, -0.2, 0.45, 0.5, 0.04)
    for x in (-0.19, 0.19):
        for z in (-0.19, 0.19):
            m.box(x, 0.21, z, 0.04, 0.42, 0.04, faces="xXzZ")


def sofa(m):
    m.box(0, 0.2, 0, 2.0, 0.4, 0.9)              # base
    m.box(0, 0.42, 0.05, 1.6, 0.12, 0.75)        # cushions
    m.box(0, 0.6, -0.38, 2.0, 0.6, 0.16)         # back
    for x in (-0.92, 0.92):
        m.box(x, 0.45, 0.02, 0.16, 0.35, 0.86)   # arms


def bathtub(m):
    w, d, h, t = 0.75, 1.7, 0.55, 0.06
    m.box(0, 0.05, 0, w - 2 * t, 0.1, d - 2 * t)  # bottom
    m.box(0, h / 2, d / 2 - t / 2, w, h, t)
    m.box(0, h / 2, -d / 2 + t / 2, w, h, t)
    m.box(w / 2 - t / 2, h / 2, 0, t, h, d - 2 * t, faces="xXY")
    m.box(-w / 2 + t / 2, h / 2, 0, t, h, d - 2 * t, faces="xXY")
    m.cylinder(0, h - 0.05, -d / 2 + 0.1, 0.02, 0.02, 0.25, seg=6)  # tap


def sink(m):
    m.cylinder(0, 0, 0, 0.09, 0.07, 0.7, seg=8, caps=(False, False))  # pedestal
    m.box(0, 0.78, 0, 0.55, 0.16, 0.42)           # basin
    m.cylinder(0, 0.86, -0.15, 0.015, 0.015, 0.15, seg=6)


def lamp(m):
    # a ceiling lamp: origin on the ceiling, hanging down
    m.cylinder(0, -0.02, 0, 0.06, 0.06, 0.02, seg=8)
    m.cylinder(0, -0.5, 0, 0.006, 0.006, 0.48, seg=4, caps=(False, False))
    m.cylinder(0, -0.7, 0, 0.22, 0.05, 0.2, seg=10, caps=(True, False))
    m.sphere(0, -0.66, 0, 0.05, 0.06, 0.05, seg=6, rings=4)


def radio(m):
    m.box(0, 0.1, 0, 0.32, 0.2, 0.12)
    m.cylinder(-0.07, 0.11, 0.06, 0.06, 0.06, 0.005, seg=10, axis="z")  # speaker
    m.cylinder(0.09, 0.15, 0.06, 0.015, 0.015, 0.01, seg=6, axis="z")   # dial
    m.cylinder(0.12, 0.21, -0.03, 0.004, 0.004, 0.3, seg=4)             # aerial
    m.box(0, 0.23, 0, 0.2, 0.02, 0.03)                                   # handle


def shelf(m):
    m.box(-0.48, 0.9, 0, 0.04, 1.8, 0.3)
    m.box(0.48, 0.9, 0, 0.04, 1.8, 0.3)
    for y in (0.05, 0.5, 0.95, 1.4, 1.78):
        m.box(0, y, 0, 0.92, 0.03, 0.3)


def hammer(m):
    # lying on the floor, handle along X
    m.cylinder(-0.16, 0.015, 0, 0.014, 0.012, 0.26, seg=6, axis="x")
    m.box(0.13, 0.02, 0, 0.04, 0.04, 0.12)
    m.cylinder(0.13, 0.02, 0.06, 0.016, 0.016, 0.03, seg=6, axis="z")


def feeding_bottle(m):
    m.cylinder(0, 0, 0, 0.032, 0.032, 0.13, seg=8)
    m.cylinder(0, 0.13, 0, 0.034, 0.034, 0.02, seg=8)
    m.cylinder(0, 0.15, 0, 0.014, 0.005, 0.035, seg=6, caps=(False, True))


def frock(m):
    # a folded little dress lying on a surface
    m.box(0, 0.015, 0, 0.3, 0.03, 0.25)
    m.box(0, 0.035, -0.08, 0.16, 0.02, 0.08)
    m.box(-0.11, 0.035, -0.06, 0.07, 0.015, 0.06)
    m.box(0.11, 0.035, -0.06, 0.07, 0.015, 0.06)


def nappy(m):
    m.box(0, 0.02, 0, 0.22, 0.04, 0.3)
    m.box(0, 0.045, -0.12, 0.24, 0.01, 0.05)


def key_card(m):
    m.box(0, 0.001, 0, 0.086, 0.002, 0.054)


def card_scanner(m):
    # wall mounted: origin where it meets the wall, at its bottom; front +Z
    m.box(0, 0.09, 0.02, 0.09, 0.18, 0.04)
    m.box(0, 0.13, 0.042, 0.06, 0.03, 0.005, faces="Z")  # the lamp window
    m.box(0, 0.055, 0.042, 0.07, 0.005, 0.01)             # the card slot


def cabinet(out):
    body = Mesh("wood_floor")
    w, h, d = 0.6, 0.9, 0.5
    body.box(0, h / 2, 0, w, h, d, faces="xXyYz")
    body.box(0, h / 2, d / 2 - 0.01, w - 0.04, h - 0.04, 0.02, faces="z")  # inside back of the front
    door = Mesh("wood_floor")
    door.box(w / 2 - 0.01 - (w - 0.02) / 2, 0, 0.01, w - 0.02, h - 0.02, 0.02)
    door.box(-w + 0.1, 0, 0.035, 0.02, 0.1, 0.03)  # handle
    return multi("cabinet", [("Cabinet", [body], None, None),
                             ("Door", [door], (w / 2 - 0.01, h / 2, d / 2), "Cabinet")], out)


def wardrobe(out):
    w, h, d = 1.2, 2.0, 0.6
    body = Mesh("wood_floor")
    body.box(0, h / 2, 0, w, h, d, faces="xXyYz")
    body.box(0, 1.7, 0, w - 0.04, 0.02, d - 0.04)   # hat shelf
    body.cylinder(-w / 2 + 0.02, 1.6, 0, 0.012, 0.012, w - 0.04, seg=4, axis="x", caps=(False, False))
    dw = w / 2 - 0.01
    left, right = Mesh("wood_floor"), Mesh("wood_floor")
    left.box(dw / 2, 0, 0.01, dw, h - 0.02, 0.02)
    left.box(dw - 0.05, 0, 0.035, 0.02, 0.15, 0.03)
    right.box(-dw / 2, 0, 0.01, dw, h - 0.02, 0.02)
    right.box(-dw + 0.05, 0, 0.035, 0.02, 0.15, 0.03)
    return multi("wardrobe", [("Wardrobe", [body], None, None),
                              ("DoorLeft", [left], (-w / 2 + 0.005, h / 2, d / 2), "Wardrobe"),
                              ("DoorRight", [right], (w / 2 - 0.005, h / 2, d / 2), "Wardrobe")], out)


def toilet(out):
    bowl = Mesh("bathroom_tiles")
    bowl.cylinder(0, 0, 0.05, 0.15, 0.19, 0.38, seg=10, caps=(False, False))
    bowl.box(0, 0.6, -0.27, 0.42, 0.42, 0.18)        # cistern
    bowl.box(0.12, 0.82, -0.2, 0.05, 0.02, 0.03)       # flush lever
    seat = Mesh("bathroom_tiles")
    seat.cylinder(0, 0, 0.2, 0.2, 0.2, 0.03, seg=10)  # hinged at the back: the seat lies towards +Z
    return multi("toilet", [("Toilet", [bowl], None, None),
                            ("Seat", [seat], (0, 0.38, -0.15), "Toilet")], out)


def door(out):
    # a door leaf for the wall opening: origin on its hinge side at the floor
    m = Mesh("wood_floor")
    m.box(DOOR_W / 2 - 0.01, (DOOR_H - 0.01) / 2, 0, DOOR_W - 0.02, DOOR_H - 0.01, 0.04)
    m.cylinder(DOOR_W - 0.1, 1.0, 0.02, 0.025, 0.025, 0.06, seg=6, axis="z")
    m.cylinder(DOOR_W - 0.1, 1.0, -0.08, 0.025, 0.025, 0.06, seg=6, axis="z")
    g = Gltf()
    g.node("Door", g.mesh("Door", [m]), root=True)
    g.write(os.path.join(out, "door.glb"))
    return m.triangles()


# ---------------------------------------------------------------- main --------------

STATIC = [
    ("wall", "wallpaper_damask", wall), ("wall_door", "wallpaper_damask", wall_door),
    ("wall_window", "wallpaper_damask", wall_window), ("floor_tile", "wood_floor", floor_tile),
    ("ceiling_tile", "ceiling_plaster", ceiling_tile), ("stairs", "wood_floor", stairs),
    ("bed", "fabric", bed), ("crib", "wood_floor", crib), ("table", "wood_floor", table),
    ("chair", "wood_floor", chair), ("sofa", "fabric", sofa), ("bathtub", "bathroom_tiles", bathtub),
    ("sink", "bathroom_tiles", sink), ("lamp", "ceiling_plaster", lamp), ("radio", "wood_floor", radio),
    ("shelf", "wood_floor", shelf), ("hammer", "wood_floor", hammer),
    ("feeding_bottle", "bathroom_tiles", feeding_bottle), ("frock", "fabric", frock),
    ("nappy", "fabric", nappy), ("key_card", "ceiling_plaster", key_card),
    ("card_scanner", "ceiling_plaster", card_scanner),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "content/meshes"
    os.makedirs(out, exist_ok=True)
    report = []
    for name, material, build in STATIC:
        report.append((name, single(name, material, build, out)))
    for name, fn in (("cabinet", cabinet), ("wardrobe", wardrobe), ("toilet", toilet), ("door", door)):
        report.append((name, fn(out)))
    for name, tris in report:
        print("  %-16s %5d triangles" % (name, tris))


if __name__ == "__main__":
    main()
