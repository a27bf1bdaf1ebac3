#!/usr/bin/env python3
"""Writes the crib's mobile (content/meshes/mobile.glb): a hook and a thread from the
ceiling, a turned wooden hoop on three strings, and five felt shapes hanging from it at
different heights: a crescent moon, two stars, a cloud and a little bird. Two primitives,
the wood (material slot 0) and the felt (slot 1). The origin is the hook, at the top:
the title scene hangs it from the ceiling and turns it about its vertical axis. Standard
library only (the glTF writer of gen_meshes.py); the same bytes on every run.

Usage: tools/gen_mobile.py MESHES_DIR
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import gen_meshes as gm  # noqa: E402

HOOP_Y = -0.42  # the hoop, under the hook
HOOP_R = 0.21
THREAD = 0.0025


def extrude(m, outline, depth, centre, yaw):
    """A flat shape of `outline` (x, y points, counter-clockwise, a simple polygon)
    extruded `depth` along its normal, stood upright at `centre`
    and turned by `yaw` degrees about the vertical."""
    cx, cy, cz = centre
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))

    def place(x, y, z):
        return (cx + x * c + z * s, cy + y, cz - x * s + z * c)

    def turn(nx, ny, nz):
        return (nx * c + nz * s, ny, -nx * s + nz * c)

    tris = ear_clip(outline)
    h = depth / 2
    for side in (1, -1):
        base = len(m.pos)
        for x, y in outline:
            m.pos.append(place(x, y, side * h))
            m.nrm.append(turn(0, 0, side))
            m.uv.append((x * 4, -y * 4))
            m.joint.append(0)
        for a, b, c2 in tris:
            m.idx += [base + a, base + b, base + c2] if side > 0 else [base + a, base + c2, base + b]
    n = len(outline)
    for i in range(n):
        (x0, y0), (x1, y1) = outline[i], outline[(i + 1) % n]
        ex, ey = x1 - x0, y1 - y0
        ln = math.hypot(ex, ey) or 1
        nrm = turn(ey / ln, -ex / ln, 0)
        m.quad(place(x0, y0, h), place(x0, y0, -h), place(x1, y1, -h), place(x1, y1, h), nrm,
               [(0, 0), (0, depth), (ln, depth), (ln, 0)])


def ear_clip(outline):
    """Triangles (index triples, counter-clockwise) covering a simple polygon given
    counter-clockwise: ears cut off one at a time."""
    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    def inside(p, a, b, c):
        return cross(a, b, p) > 0 and cross(b, c, p) > 0 and cross(c, a, p) > 0

    left, tris = list(range(len(outline))), []
    while len(left) > 3:
        for k in range(len(left)):
            i, j, l = left[k - 1], left[k], left[(k + 1) % len(left)]
            a, b, c = outline[i], outline[j], outline[l]
            if cross(a, b, c) <= 1e-12:
                continue
            if any(inside(outline[q], a, b, c) for q in left if q not in (i, j, l)):
                continue
            tris.append((i, j, l))
            left.pop(k)
            break
        else:
            break  # not simple: stop rather than loop
    if len(left) == 3:
        tris.append(tuple(left))
    return tris


def star(r_out, r_in, points=5):
    return [((r_out if i % 2 == 0 else r_in) * math.sin(math.pi * i / points),
             (r_out if i % 2 == 0 else r_in) * math.cos(math.pi * i / points)) for i in range(2 * points)][::-1]


def crescent(r, steps=14):
    """The outer arc of a circle of radius r, then back along a smaller circle set off
    to the side: a moon two days from new."""
    outer = [(r * math.cos(a), r * math.sin(a)) for a in
             [math.radians(60 + 240 * i / steps) for i in range(steps + 1)]]
    inner = []
    r2, off = r * 0.82, r * 0.42
    for i in range(steps + 1):
        a = math.radians(255 - 150 * i / steps)
        inner.append((-off + r2 * math.cos(a) + r * 0.55, r2 * math.sin(a)))
    return outer + inner[1:-1]


def cloud(r):
    pts = []
    bumps = [(-1.0, 0.0, 0.55), (-0.45, 0.35, 0.6), (0.25, 0.4, 0.62), (0.9, 0.05, 0.5)]
    for i in range(36):
        a = 2 * math.pi * i / 36
        d = (math.cos(a), math.sin(a) * 0.55)
        best = 0.0
        for bx, by, br in bumps:
            # the farthest point of each bump along this direction from the centre
            t = bx * d[0] + by * d[1]
            disc = t * t - (bx * bx + by * by - br * br)
            if disc >= 0:
                best = max(best, t + math.sqrt(disc))
        best = best or 0.4
        pts.append((d[0] * best * r, max(-0.3 * r, d[1] * best * r)))
    return pts


def bird(r):
    body = [(r * 1.1 * math.cos(a), r * 0.55 * math.sin(a)) for a in
            [2 * math.pi * i / 20 for i in range(20)]]
    return body[:5] + [(r * 0.2, r * 1.0), (-r * 0.3, r * 0.45)] + body[7:]


def torus(m, y, r, tube, seg=28, sides=6):
    """A ring about the vertical axis at height y: radius r, its tube `tube` thick."""
    base = len(m.pos)
    for i in range(seg + 1):
        a = 2 * math.pi * i / seg
        for j in range(sides + 1):
            b = 2 * math.pi * j / sides
            n = (math.cos(b) * math.cos(a), math.sin(b), math.cos(b) * math.sin(a))
            m.pos.append(((r + tube * math.cos(b)) * math.cos(a), y + tube * math.sin(b),
                          (r + tube * math.cos(b)) * math.sin(a)))
            m.nrm.append(n)
            m.uv.append((a * r, b * tube))
            m.joint.append(0)
    for i in range(seg):
        for j in range(sides):
            p0 = base + i * (sides + 1) + j
            p1 = p0 + sides + 1
            m.idx += [p0, p0 + 1, p1, p1, p0 + 1, p1 + 1]


def build():
    # the materials name the textures they fall back to; the scene gives them the house's
    wood, felt = gm.Mesh("wood_floor"), gm.Mesh("fabric")
    # the hook and the thread to the hoop's strings
    wood.cylinder(0, -0.04, 0, 0.018, 0.018, 0.04, seg=10)
    wood.cylinder(0, -0.30, 0, THREAD, THREAD, 0.26, seg=4, caps=(False, False))
    wood.sphere(0, -0.305, 0, 0.014, 0.014, 0.014, seg=8, rings=5)
    # the hoop, and three strings up to the knot
    torus(wood, HOOP_Y, HOOP_R, 0.011)
    for k in range(3):
        a = 2 * math.pi * k / 3
        x, z = HOOP_R * math.cos(a), HOOP_R * math.sin(a)
        steps = 4
        for i in range(steps):
            t0, t1 = i / steps, (i + 1) / steps
            wood.box(x * (t0 + t1) / 2, -0.305 + (HOOP_Y + 0.305) * (t0 + t1) / 2, z * (t0 + t1) / 2,
                     THREAD * 2, abs(HOOP_Y + 0.305) / steps + 0.002, THREAD * 2)
    # the shapes, each on its thread from the hoop
    shapes = [(crescent(0.075), 0.16, 0), (star(0.055, 0.024), 0.10, 72), (cloud(0.07), 0.20, 144),
              (star(0.045, 0.02), 0.13, 216), (bird(0.05), 0.18, 288)]
    for outline, drop, deg in shapes:
        a = math.radians(deg)
        x, z = HOOP_R * math.cos(a), HOOP_R * math.sin(a)
        wood.cylinder(x, HOOP_Y - drop, z, THREAD, THREAD, drop, seg=4, caps=(False, False))
        top = max(p[1] for p in outline)
        extrude(felt, outline, 0.018, (x, HOOP_Y - drop - top, z), deg + 90)
    return wood, felt


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "content/meshes"
    wood, felt = build()
    g = gm.Gltf()
    g.node("mobile", g.mesh("mobile", [wood, felt]), root=True)
    g.write(os.path.join(out, "mobile.glb"))
    print("  %-16s %5d triangles" % ("mobile", wood.triangles() + felt.triangles()))


if __name__ == "__main__":
    main()
