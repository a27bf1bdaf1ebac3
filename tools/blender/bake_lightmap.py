"""Bakes the house's lightmap (content/textures/house_lightmap.png) in Blender's Cycles,
on the processor, in background mode:

    blender -b --factory-startup -noaudio -t 4 --python tools/blender/bake_lightmap.py -- CONTENT_DIR SIZE

The scene is the House template as the game places it (content/templates/House.json and
the meshes it names), rebuilt in the game's own coordinates: every mesh that the
template gives a lightmap is baked into its place of the atlas (its second texture
coordinates scaled and offset by its lightmapScaleOffset), and every other solid mesh
stands in the light as an occluder, so that furniture darkens the floor and the walls
behind it. A texel holds the scene's ambient light times the ambient occlusion there,
plus the light of the lit lamps that comes back off the room (their direct light stays
dynamic in the game, as does the moon's). Fixed seed and sample counts: the same bytes
on every run. SIZE is the atlas's side in texels (gen_house.py lays the atlas out).
"""
import json
import math
import os
import struct
import sys

import bpy
from mathutils import Euler, Matrix, Vector

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from gen_textures import write_png  # noqa: E402

AMBIENT = (0.212, 0.227, 0.259)  # the gameplay scene's ambient light
AO_DISTANCE = 0.9                # metres: how far a surface looks for what shades it
AO_SAMPLES, BOUNCE_SAMPLES = 64, 96
BOUNCE = 2.5                     # Blender's watts of a lamp's bounce to the game's units
LAMP_WATTS = 60.0                # a lit lamp of intensity 1
# drawn without light, or hung round a lamp's own light: no part of the bake
NOT_BAKED = {"HouseWindowMoon", "HouseBulb", "HouseBulbDead", "HouseLampShade"}
THREADS = 4


def read_glb(path):
    """The first mesh of a glTF binary in the game's frame (X mirrored, winding turned
    back): positions, first and second texture coordinates (None when absent), triangles."""
    with open(path, "rb") as f:
        data = f.read()
    n = struct.unpack("<I", data[12:16])[0]
    doc = json.loads(data[20:20 + n])
    binary = data[20 + n + 8:]
    kinds = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}
    fmts = {5126: "f", 5123: "H", 5125: "I", 5121: "B"}

    def read(i):
        acc = doc["accessors"][i]
        view = doc["bufferViews"][acc["bufferView"]]
        k, fmt = kinds[acc["type"]], fmts[acc["componentType"]]
        start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
        size = struct.calcsize("<" + fmt) * k
        stride = view.get("byteStride", size)
        out = []
        for j in range(acc["count"]):
            v = struct.unpack_from("<%d%s" % (k, fmt), binary, start + j * stride)
            out.append(v if k > 1 else v[0])
        return out

    pos, uv, uv2, tris = [], [], [], []
    for prim in doc["meshes"][0]["primitives"]:
        base = len(pos)
        a = prim["attributes"]
        p = read(a["POSITION"])
        pos += [(-x, y, z) for x, y, z in p]
        uv += read(a["TEXCOORD_0"]) if "TEXCOORD_0" in a else [(0.0, 0.0)] * len(p)
        uv2 += read(a["TEXCOORD_1"]) if "TEXCOORD_1" in a else [None] * len(p)
        idx = read(prim["indices"]) if "indices" in prim else list(range(len(p)))
        for k in range(0, len(idx), 3):
            tris.append((base + idx[k], base + idx[k + 2], base + idx[k + 1]))
    return pos, uv, uv2, tris


def local_matrix(o):
    """An object's local transform as the game composes it (Euler degrees applied Z,
    then X, then Y)."""
    p = o.get("position", [0, 0, 0])
    rx, ry, rz = (math.radians(a) for a in o.get("rotation", [0, 0, 0]))
    s = o.get("scale", [1, 1, 1])
    rot = Matrix.Rotation(ry, 4, "Y") @ Matrix.Rotation(rx, 4, "X") @ Matrix.Rotation(rz, 4, "Z")
    scale = Matrix.Diagonal((s[0], s[1], s[2], 1.0))
    return Matrix.Translation(Vector(p)) @ rot @ scale


def walk(o, parent, out):
    """(world matrix, components by type) of the template's object `o` and its children."""
    m = parent @ local_matrix(o)
    comps = {}
    for c in o.get("components", []):
        if c.get("enabled", True):
            comps.setdefault(c["type"], c.get("fields", {}))
    out.append((o.get("name", ""), m, comps))
    for child in o.get("children", []):
        walk(child, m, out)


def material_color(content, name, cache={}):
    if name not in cache:
        with open(os.path.join(content, "materials", name + ".json")) as f:
            cache[name] = json.load(f).get("color", [0.6, 0.6, 0.6, 1])[:3]
    return cache[name]


def build_scene(content, size):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.seed = 0
    scene.cycles.use_animated_seed = False
    scene.cycles.use_denoising = False
    scene.cycles.max_bounces = 3
    scene.cycles.diffuse_bounces = 3
    scene.render.threads_mode = "FIXED"
    scene.render.threads = THREADS
    world = bpy.data.worlds.new("Night")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0, 0, 0, 1)
    world.light_settings.distance = AO_DISTANCE
    scene.world = world

    with open(os.path.join(content, "templates", "House.json")) as f:
        template = json.load(f)
    placed = []
    walk(template["object"], Matrix.Identity(4), placed)

    atlas = bpy.data.images.new("house_lightmap", size, size, float_buffer=True)
    atlas.colorspace_settings.name = "Non-Color"
    meshes, materials, targets = {}, {}, []
    for name, matrix, comps in placed:
        if "Light" in comps and comps["Light"].get("type") == "Point":
            light = comps["Light"]
            data = bpy.data.lights.new(name, "POINT")
            data.color = light.get("color", [1, 1, 1])[:3]
            data.energy = LAMP_WATTS * light.get("intensity", 1)
            data.shadow_soft_size = 0.05
            lamp = bpy.data.objects.new(name, data)
            lamp.location = matrix.to_translation()
            scene.collection.objects.link(lamp)
        if "MeshFilter" not in comps or "MeshRenderer" not in comps:
            continue
        mesh_name = comps["MeshFilter"]["mesh"]
        renderer = comps["MeshRenderer"]
        material = renderer.get("materials", ["HousePlaster"])[0]
        if material in NOT_BAKED:
            continue
        lit = renderer.get("lightmap") == "house_lightmap"
        key = (mesh_name, tuple(renderer.get("lightmapScaleOffset", [])) if lit else None)
        if key not in meshes:
            pos, _, uv2, tris = read_glb(os.path.join(content, "meshes", mesh_name + ".glb"))
            me = bpy.data.meshes.new(mesh_name)
            me.from_pydata(pos, [], tris)
            if lit:
                sx, sy, ox, oy = renderer["lightmapScaleOffset"]
                layer = me.uv_layers.new(name="Atlas")
                for loop in me.loops:
                    u, v = uv2[loop.vertex_index]
                    # glTF's v runs down the chart; the atlas's (and Blender's) up
                    layer.data[loop.index].uv = (u * sx + ox, (1 - v) * sy + oy)
            me.update()
            meshes[key] = me
        me = meshes[key]
        if material not in materials:
            mat = bpy.data.materials.new(material)
            mat.use_nodes = True
            bsdf = mat.node_tree.nodes["Principled BSDF"]
            bsdf.inputs["Base Color"].default_value = (*material_color(content, material), 1)
            bsdf.inputs["Specular"].default_value = 0.0
            bsdf.inputs["Roughness"].default_value = 1.0
            node = mat.node_tree.nodes.new("ShaderNodeTexImage")
            node.image = atlas
            mat.node_tree.nodes.active = node
            materials[material] = mat
        if not me.materials:
            me.materials.append(materials[material])
        ob = bpy.data.objects.new(name, me)
        ob.matrix_world = matrix
        scene.collection.objects.link(ob)
        if lit:
            targets.append(ob)
    return scene, atlas, targets


def bake(scene, targets, kind, samples, passes=None):
    bpy.ops.object.select_all(action="DESELECT")
    for ob in targets:
        ob.select_set(True)
    bpy.context.view_layer.objects.active = targets[0]
    scene.cycles.samples = samples
    scene.cycles.bake_type = kind
    settings = scene.render.bake
    settings.margin = 2
    settings.margin_type = "EXTEND"
    settings.use_clear = True
    if passes is not None:
        settings.use_pass_direct = "DIRECT" in passes
        settings.use_pass_indirect = "INDIRECT" in passes
        settings.use_pass_color = False
    bpy.ops.object.bake(type=kind)


def main():
    args = sys.argv[sys.argv.index("--") + 1:]
    content, size = args[0], int(args[1])
    scene, atlas, targets = build_scene(content, size)
    bake(scene, targets, "AO", AO_SAMPLES)
    ao = list(atlas.pixels)
    bake(scene, targets, "DIFFUSE", BOUNCE_SAMPLES, {"INDIRECT"})
    bounce = list(atlas.pixels)
    rgb = bytearray(size * size * 3)
    for y in range(size):
        row = (size - 1 - y) * size    # Blender's rows run up, the picture's down
        for x in range(size):
            i = (row + x) * 4
            o = (y * size + x) * 3
            occlusion = ao[i]
            for c in range(3):
                v = AMBIENT[c] * occlusion + BOUNCE * bounce[i + c]
                rgb[o + c] = max(0, min(255, int(v * 255 + 0.5)))
    write_png(os.path.join(content, "textures", "house_lightmap.png"), size, size, rgb)
    brightest = BOUNCE * max(bounce[k] for k in range(0, len(bounce), 4))
    print("bake_lightmap: %d texels square, %d meshes baked; the lamps' bounce at most %.3f" % (
        size, len(targets), brightest))


if __name__ == "__main__":
    main()
