#!/usr/bin/python3
"""Writes every texture of the game as PNG into content/textures/.

Our own generator, standard library only (zlib + struct). Every surface texture tiles:
its noise lives on a lattice that wraps at the picture's edge. Colours are dark and worn,
for a house at night. The baby's two skins are atlases of the doll mesh: the face in the
top half, skin and romper below. The walls' and floors' normal maps (NORMAL_MAPS) give the
lit materials their relief. Fixed seeds: the same bytes on every run.

Usage: gen_textures.py OUT_DIR
"""
import math
import os
import struct
import sys
import zlib

SIZE = 256


def write_png(path, w, h, rgb):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        rows += rgb[y * w * 3:(y + 1) * w * 3]

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def hash2(x, y, seed):
    """A fixed integer hash in 0..1."""
    n = (x * 374761393 + y * 668265263 + seed * 144269504) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, period_x, period_y, seed):
    """Smooth noise on a lattice of period_x × period_y cells that wraps (tiles)."""
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - x0, y - y0
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def h(i, j):
        return hash2(i % period_x, j % period_y, seed)

    a = h(x0, y0) + (h(x0 + 1, y0) - h(x0, y0)) * sx
    b = h(x0, y0 + 1) + (h(x0 + 1, y0 + 1) - h(x0, y0 + 1)) * sx
    return a + (b - a) * sy


def fbm(u, v, cells, seed, octaves=4, stretch=(1, 1)):
    """Fractal noise in 0..1 at (u, v) in 0..1 of the tile; cells = lattice cells across."""
    total, amp, norm = 0.0, 1.0, 0.0
    cx, cy = max(1, round(cells * stretch[0])), max(1, round(cells * stretch[1]))
    for o in range(octaves):
        total += amp * value_noise(u * cx, v * cy, cx, cy, seed + o * 31)
        norm += amp
        amp *= 0.5
        cx, cy = cx * 2, cy * 2
    return total / norm


def clamp(c):
    return max(0, min(255, int(c + 0.5)))


def render(shade, size=SIZE):
    out = bytearray(size * size * 3)
    for y in range(size):
        for x in range(size):
            r, g, b = shade(x / size, y / size, x, y)
            i = (y * size + x) * 3
            out[i], out[i + 1], out[i + 2] = clamp(r), clamp(g), clamp(b)
    return out


def grime(u, v, seed):
    """Darkening of old dirt and damp stains, 0.55..1."""
    n = fbm(u, v, 3, seed, 4)
    return 0.55 + 0.45 * min(1.0, max(0.0, (n - 0.25) * 1.6))


def wood_floor(u, v, x, y):
    plank = int(v * 4)
    offset = (0.0, 0.5, 0.25, 0.75)[plank]
    along = (u + offset) % 1.0
    grain = fbm(along, v, 2, 11 + plank, 4, stretch=(1, 16))
    ring = 0.5 + 0.5 * math.sin((v * 4 - plank) * 40 + grain * 9)
    tone = 0.75 + 0.2 * hash2(plank, 0, 5)
    seam = 0.35 if (y % 64) < 2 or abs(along - 0.5) < 0.004 else 1.0
    k = tone * (0.7 + 0.2 * ring + 0.2 * grain) * seam * grime(u, v, 3)
    return 92 * k, 62 * k, 40 * k


def wallpaper_damask(u, v, x, y):
    # a repeated motif: diamonds with a rounded bloom, 4 × 4 a tile
    mu, mv = (u * 4) % 1.0 - 0.5, (v * 4) % 1.0 - 0.5
    d = abs(mu) + abs(mv)
    bloom = math.cos(mu * 6.3) * math.cos(mv * 6.3)
    motif = 1.0 if (0.28 < d < 0.34 or bloom > 0.82) else 0.0
    paper = 0.8 + 0.2 * fbm(u, v, 16, 21, 2)
    k = paper * grime(u, v, 23) * (1 - 0.35 * max(0.0, fbm(u, v, 2, 29, 3) - 0.55))
    r, g, b = (58, 70, 56) if not motif else (96, 104, 78)
    return r * k, g * k, b * k


def wallpaper_stripes(u, v, x, y):
    stripe = (x // 16) % 2
    pin = 1.0 if x % 16 in (7, 8) else 0.0
    paper = 0.85 + 0.15 * fbm(u, v, 16, 41, 2)
    # water damage running down from the top
    damp = fbm(u, v, 4, 43, 4, stretch=(1, 0.5))
    k = paper * grime(u, v, 47) * (0.6 if damp > 0.7 else 1.0)
    r, g, b = (104, 76, 78) if stripe else (84, 64, 66)
    if pin:
        r, g, b = 120, 100, 84
    return r * k, g * k, b * k


def bathroom_tiles(u, v, x, y):
    grout = x % 64 < 3 or y % 64 < 3
    tile = hash2(x // 64, y // 64, 61)
    n = fbm(u, v, 8, 67, 3)
    if grout:
        k = 0.35 + 0.25 * n
        return 90 * k, 88 * k, 80 * k
    glaze = 0.82 + 0.08 * tile + 0.1 * n
    k = glaze * grime(u, v, 71)
    return 176 * k, 180 * k, 170 * k


def ceiling_plaster(u, v, x, y):
    n = fbm(u, v, 8, 81, 5)
    crack = fbm(u, v, 3, 83, 4)
    k = (0.75 + 0.25 * n) * grime(u, v, 89)
    if abs(crack - 0.5) < 0.008:
        k *= 0.55
    return 150 * k, 146 * k, 138 * k


def fabric(u, v, x, y):
    weave = 0.85 + 0.15 * ((x + (y // 2) % 2) % 2 if (y // 2) % 2 else (y + (x // 2) % 2) % 2)
    n = fbm(u, v, 8, 91, 3)
    k = weave * (0.7 + 0.3 * n) * grime(u, v, 97)
    return 62 * k, 66 * k, 88 * k


def baby_skin(menacing):
    # The regions are the ones tools/blender/baby.py lays the doll's parts on.
    def region(u, v, rect):
        return (u - rect[0]) / (rect[2] - rect[0]), (v - rect[1]) / (rect[3] - rect[1])

    def eye(s, t, k):
        # a glass eye seen from the front: white, iris, pupil, and the window of light on it
        d = math.hypot(s - 0.5, t - 0.5) * 2
        if math.hypot(s - 0.38, t - 0.36) < 0.09 or math.hypot(s - 0.6, t - 0.6) < 0.035:
            return 255, 255, 250
        if menacing:
            if d < 0.2:
                return 10, 4, 4
            return (170 * k, 24, 14) if d < 0.62 else (150 * k, 120 * k, 104 * k)
        if d < 0.22:
            return 8, 8, 12
        if d < 0.62:
            ring = 0.75 + 0.25 * math.cos(math.atan2(t - 0.5, s - 0.5) * 9) * (d - 0.22)
            return 52 * ring * k, 78 * ring * k, 118 * ring * k
        return 236 * k, 232 * k, 226 * k

    def shade(u, v, x, y):
        n = fbm(u, v, 8, 101, 3)
        skin = (236, 214, 204) if not menacing else (120, 96, 92)
        k = 0.9 + 0.1 * n
        if menacing:
            k *= 0.7 + 0.3 * fbm(u, v, 4, 107, 4)  # mottled, bruised
        if v >= 0.5:
            if u < 0.5:
                # the romper (booties included)
                stripe = (x // 8) % 2
                base = (176, 160, 140) if not menacing else (82, 66, 58)  # an old cream gown
                kr = (0.85 + 0.15 * n) * (0.92 if stripe else 1.0) * grime(u, v, 103)
                return base[0] * kr, base[1] * kr, base[2] * kr
            if v < 0.75:
                if u < 0.745:  # bare skin: hands, neck, ears, nose
                    return skin[0] * k, skin[1] * k, skin[2] * k
                return eye(*region(u, v, (0.76, 0.51, 0.99, 0.74)), 0.9 + 0.1 * n)
            if u < 0.745:  # the mouth's inside
                s, t = region(u, v, (0.52, 0.77, 0.73, 0.98))
                depth = min(1.0, math.hypot(s - 0.5, (t - 0.5) * 1.6) * 2)
                return (60 * depth + 8, 12 * depth + 4, 14 * depth + 4) if not menacing else (20 * depth, 4, 4)
            lip = (196, 118, 118) if not menacing else (70, 30, 32)  # the lips
            return lip[0] * k, lip[1] * k, lip[2] * k
        # top half: the head, longitude across (u 0.5 is the face), latitude down
        r, g, b = skin[0] * k, skin[1] * k, skin[2] * k
        lat = v * 2  # 0 top of the head .. 1 chin
        if lat < 0.26 + 0.05 * fbm(u, v, 16, 109, 2) or (lat < 0.36 and abs(u - 0.5) > 0.2):  # hair
            return 52 * k, 38 * k, 30 * k
        for ex in (0.44, 0.56):  # painted brows over the glass eyes
            if abs(lat - 0.455 + 0.25 * (u - ex) ** 2 * 40) < 0.008 and abs(u - ex) < 0.03:
                return 90 * k, 64 * k, 52 * k
        for cx in (0.42, 0.58):  # painted cheeks
            if math.hypot((u - cx) * 2.2, lat - 0.66) < 0.05 and not menacing:
                return r * 0.95, g * 0.8, b * 0.8
        if menacing and abs(u - 0.47) < 0.003 and 0.3 < lat < 0.55:  # a crack across the porcelain
            return 20, 12, 12
        return r, g, b
    return shade


TEXTURES = [
    ("wood_floor", wood_floor), ("wallpaper_damask", wallpaper_damask),
    ("wallpaper_stripes", wallpaper_stripes), ("bathroom_tiles", bathroom_tiles),
    ("ceiling_plaster", ceiling_plaster), ("fabric", fabric),
    ("baby_skin_pale", baby_skin(False)), ("baby_skin_dark", baby_skin(True)),
]


# ---------------------------------------------------------------- normal maps -------
# The relief of the walls and floors for the lit materials' "_BumpMap": a height per
# texel, tiling as the picture it goes with, turned into tangent-space normals (+x along
# u, +y up the picture, +z out of the surface) by differences across the wrapping edge.


def wood_floor_height(u, v, x, y):
    plank = int(v * 4)
    along = (u + (0.0, 0.5, 0.25, 0.75)[plank]) % 1.0
    if (y % 64) < 2 or abs(along - 0.5) < 0.004:
        return -1.0
    return 0.25 * fbm(along, v, 2, 11 + plank, 4, stretch=(1, 16))


def tiles_height(u, v, x, y):
    if x % 64 < 3 or y % 64 < 3:
        return -1.0
    return 0.08 * fbm(u, v, 8, 67, 3)


def wallpaper_height(u, v, x, y):
    return fbm(u, v, 16, 21, 2)


def plaster_height(u, v, x, y):
    return fbm(u, v, 8, 81, 5)


def normal_map(height, strength, size=SIZE):
    h = [[height(x / size, y / size, x, y) for x in range(size)] for y in range(size)]
    out = bytearray(size * size * 3)
    for y in range(size):
        for x in range(size):
            nx = -(h[y][(x + 1) % size] - h[y][(x - 1) % size]) * 0.5 * strength
            ny = -(h[(y - 1) % size][x] - h[(y + 1) % size][x]) * 0.5 * strength
            k = 1.0 / math.sqrt(nx * nx + ny * ny + 1.0)
            i = (y * size + x) * 3
            out[i], out[i + 1], out[i + 2] = (clamp((c * k * 0.5 + 0.5) * 255) for c in (nx, ny, 1.0))
    return out


NORMAL_MAPS = [
    ("wood_floor_normal", wood_floor_height, 2.0), ("bathroom_tiles_normal", tiles_height, 2.0),
    ("wallpaper_normal", wallpaper_height, 2.0), ("ceiling_plaster_normal", plaster_height, 8.0),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "content/textures"
    os.makedirs(out, exist_ok=True)
    only = set(sys.argv[2:])
    for name, shade in TEXTURES:
        if only and name not in only:
            continue
        write_png(os.path.join(out, name + ".png"), SIZE, SIZE, render(shade))
        print("  %s.png %dx%d" % (name, SIZE, SIZE))
    for name, height, strength in NORMAL_MAPS:
        if only and name not in only:
            continue
        write_png(os.path.join(out, name + ".png"), SIZE, SIZE, normal_map(height, strength))
        print("  %s.png %dx%d" % (name, SIZE, SIZE))


if __name__ == "__main__":
    main()
