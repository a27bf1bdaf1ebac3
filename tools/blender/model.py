"""Modelling in Blender for the game's meshes: primitives with bevels, surfaces of
revolution and cloth-like grids, built straight in the frame the mesh is written in
(metres, y up, front towards +z), then evaluated with their modifiers and handed to our
glTF writer (gen_house.py's save_mesh, gen_meshes.py's Gltf), so that every mesh of the
game is the same kind of file for the same loader.

A Model gathers the Blender objects of one mesh; `shape()` evaluates them into one shape:
loop normals (smooth across bevels and round parts, hard where flat faces meet), texture
coordinates projected on the box round each face in metres (tileable textures repeat
once a metre, as the hand-built meshes have them), triangles. No randomness: the same
bytes on every run.
"""
import math

import bmesh
import bpy
from mathutils import Matrix, Vector

SMOOTH_ANGLE = math.radians(50)
ROUND_ANGLE = math.radians(65)  # round parts of six or more facets shade smooth


class Model:
    def __init__(self, name):
        self.name = name
        self.parts = []

    # ---------------------------------------------------------------- primitives ----

    def _object(self, bm, bevel=0.0, segments=2, smooth=True, angle=SMOOTH_ANGLE):
        me = bpy.data.meshes.new(self.name)
        bm.to_mesh(me)
        bm.free()
        for p in me.polygons:
            p.use_smooth = smooth
        me.use_auto_smooth = True
        me.auto_smooth_angle = angle
        ob = bpy.data.objects.new(self.name, me)
        bpy.context.scene.collection.objects.link(ob)
        if bevel > 0:
            mod = ob.modifiers.new("bevel", "BEVEL")
            mod.width = bevel
            mod.segments = segments
            mod.limit_method = "ANGLE"
            mod.angle_limit = math.radians(30)
            mod.harden_normals = True
        self.parts.append(ob)
        return ob

    def box(self, cx, cy, cz, sx, sy, sz, bevel=None, segments=None, soft=False, **_):
        """An axis-aligned box (centre, size) with its edges rounded; the bevel defaults
        to a fraction of its thinnest side, and a `soft` box (a cushion, a mattress) is
        rounded through a third of it."""
        bm = bmesh.new()
        bmesh.ops.create_cube(bm, size=1.0)
        for v in bm.verts:
            v.co = Vector((cx + v.co.x * sx, cy + v.co.y * sy, cz + v.co.z * sz))
        thin = min(sx, sy, sz)
        if soft:
            bevel, segments = thin * 0.35, 2
        if bevel is None:
            bevel = min(0.012, thin * 0.2)
        if thin < 0.04 and not soft:
            bevel = 0.0  # the thin parts of a piece stay plain: their edges are too small to see
        if segments is None:
            segments = 1
        return self._object(bm, bevel, segments)

    def cylinder(self, cx, y0, cz, r0, r1, h, seg=12, caps=(True, True), axis="y", bevel=0.0, **_):
        """A (tapered) cylinder as gen_meshes.py lays it: standing on (cx, y0, cz) along
        y, or starting at cx (axis "x") or cz (axis "z") with its centre line through
        the other two."""
        bm = bmesh.new()
        bmesh.ops.create_cone(bm, cap_ends=caps[0] or caps[1], cap_tris=False, segments=max(seg, 6),
                              radius1=r0, radius2=r1, depth=h)
        # create_cone stands on z from -h/2 to h/2: turn it onto the wanted axis
        if axis == "y":
            m = Matrix.Translation((cx, y0 + h / 2, cz)) @ Matrix.Rotation(-math.pi / 2, 4, "X")
        elif axis == "x":
            m = Matrix.Translation((cx + h / 2, y0, cz)) @ Matrix.Rotation(math.pi / 2, 4, "Y")
        else:
            m = Matrix.Translation((cx, y0, cz + h / 2))
        bmesh.ops.transform(bm, matrix=m, verts=bm.verts)
        return self._object(bm, bevel, 2, angle=ROUND_ANGLE)

    def sphere(self, cx, cy, cz, rx, ry, rz, seg=8, rings=6, **_):
        """An ellipsoid of `seg` meridians and `rings` bands, built vertex by vertex
        (Blender's own sphere welds its seam in an order that changes from run to run)."""
        bm = bmesh.new()
        top = bm.verts.new((cx, cy + ry, cz))
        bottom = bm.verts.new((cx, cy - ry, cz))
        rows = []
        for j in range(1, rings):
            t = math.pi * j / rings
            rows.append([bm.verts.new((cx + rx * math.sin(t) * math.cos(2 * math.pi * i / seg), cy + ry * math.cos(t),
                                       cz + rz * math.sin(t) * math.sin(2 * math.pi * i / seg))) for i in range(seg)])
        for i in range(seg):
            k = (i + 1) % seg
            bm.faces.new((top, rows[0][k], rows[0][i]))
            bm.faces.new((bottom, rows[-1][i], rows[-1][k]))
            for j in range(len(rows) - 1):
                bm.faces.new((rows[j][i], rows[j][k], rows[j + 1][k], rows[j + 1][i]))
        bmesh.ops.recalc_face_normals(bm, faces=bm.faces[:])
        return self._object(bm, angle=ROUND_ANGLE)

    def grid(self, nx, ny, point, solidify=0.0):
        """A sheet of (nx x ny) quads whose vertices are point(s, t), s and t in 0..1
        (cloth: curtains, blankets); given thickness when `solidify` is not 0."""
        bm = bmesh.new()
        rows = []
        for j in range(ny + 1):
            rows.append([bm.verts.new(point(i / nx, j / ny)) for i in range(nx + 1)])
        for j in range(ny):
            for i in range(nx):
                bm.faces.new((rows[j][i], rows[j][i + 1], rows[j + 1][i + 1], rows[j + 1][i]))
        bmesh.ops.recalc_face_normals(bm, faces=bm.faces[:])
        ob = self._object(bm)
        if solidify:
            mod = ob.modifiers.new("solidify", "SOLIDIFY")
            mod.thickness = solidify
            mod.offset = 0
        return ob

    def lathe(self, profile, seg=16, centre=(0, 0, 0)):
        """A surface of revolution about the vertical line through `centre`; profile:
        (radius, height) points from bottom to top."""
        bm = bmesh.new()
        rings = []
        for r, y in profile:
            ring = []
            for i in range(seg):
                a = 2 * math.pi * i / seg
                ring.append(bm.verts.new((centre[0] + r * math.cos(a), centre[1] + y, centre[2] + r * math.sin(a))))
            rings.append(ring)
        for j in range(len(rings) - 1):
            for i in range(seg):
                k = (i + 1) % seg
                bm.faces.new((rings[j][i], rings[j][k], rings[j + 1][k], rings[j + 1][i]))
        bmesh.ops.recalc_face_normals(bm, faces=bm.faces[:])
        return self._object(bm, angle=ROUND_ANGLE)

    # ---------------------------------------------------------------- output --------

    def shape(self, shape):
        """Appends every part, evaluated, to `shape` (gen_house.Shape); returns it. Blender
        may hand out a mesh's vertices and faces in another order from run to run (its
        welds hash by address): the triangles are sorted by their rounded corners, each
        turned to start at its least, so that the file is the same on every run."""
        depsgraph = bpy.context.evaluated_depsgraph_get()
        triangles = []
        for ob in self.parts:
            ev = ob.evaluated_get(depsgraph)
            me = ev.to_mesh()
            me.calc_normals_split()
            me.calc_loop_triangles()
            for tri in me.loop_triangles:
                n = tri.normal
                axis = max(range(3), key=lambda a: abs(n[a]))
                corners = []
                for loop_index in tri.loops:
                    loop = me.loops[loop_index]
                    p = me.vertices[loop.vertex_index].co
                    ln = loop.normal
                    x, y, z = p.x, p.y, p.z
                    if axis == 0:
                        uv = (-z if n[0] > 0 else z, -y)
                    elif axis == 1:
                        uv = (x, z)
                    else:
                        uv = (x if n[2] > 0 else -x, -y)
                    corners.append((round(x, 5), round(y, 5), round(z, 5), round(ln.x, 4), round(ln.y, 4),
                                    round(ln.z, 4), round(uv[0], 4), round(uv[1], 4)))
                k = corners.index(min(corners))
                triangles.append(tuple(corners[k:] + corners[:k]))
            ev.to_mesh_clear()
        seen = {}
        for tri in sorted(triangles):
            for key in tri:
                if key not in seen:
                    seen[key] = len(shape.pos)
                    shape.pos.append(key[0:3])
                    shape.nrm.append(key[3:6])
                    shape.uv.append(key[6:8])
                    shape.joint.append(0)
                shape.idx.append(seen[key])
        for ob in self.parts:
            bpy.data.objects.remove(ob)
        self.parts = []
        return shape
