#!/usr/bin/python3
"""The house's baked light: one lightmap atlas for the shell (content/textures/
house_lightmap.png), computed here rather than rendered, until real bakes replace it.

Every quad of a shell mesh gets its own rectangle of texels (a border texel round it, so
that filtering never reaches a neighbour) in that mesh's chart; each chart has a place
in the atlas, which the template gives its renderer as lightmapScaleOffset. A texel's
light is the scene's ambient light darkened near the room's edges and corners (where
the walls, floor and ceiling meet: an occlusion-like falloff) plus a faint warm bounce
round the room's lit lamps, whose direct light stays dynamic. Used by gen_house.py;
standard library only, the same bytes on every run.
"""
import math

from gen_textures import write_png

TEXELS_PER_METRE = 6
CHART_WIDTH = 96            # texels; charts grow downwards
AMBIENT = (0.212, 0.227, 0.259)   # the gameplay scene's ambient light
EDGE_DARK, EDGE_REACH = 0.5, 0.45  # how dark a room's edge gets, and how far the darkening reaches (m)
BOUNCE = 0.1                # the share of a lit lamp's light that comes back off the room


def quads(shape):
    """The shell is built of quads only: four vertices each, in order round the quad."""
    assert len(shape.pos) % 4 == 0 and len(shape.idx) == len(shape.pos) // 4 * 6, shape.material
    return range(0, len(shape.pos), 4)


def _length(a, b):
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)))


def lay_out(shape):
    """Places every quad of `shape` in a chart: sets shape.uv2 (0..1 of the chart, v
    down, as glTF has it) and returns (width, height, rects), rects: (quad, x, y, w, h)
    with x, y the inner rectangle's corner in texels and w, h its size."""
    sized = []
    for q in quads(shape):
        a, b, c = shape.pos[q], shape.pos[q + 1], shape.pos[q + 2]
        w = max(2, int(math.ceil(_length(a, b) * TEXELS_PER_METRE)))
        h = max(2, int(math.ceil(_length(b, c) * TEXELS_PER_METRE)))
        sized.append((q, w, h))
    # shelves, tallest first (ties by order, so the layout never changes)
    sized.sort(key=lambda s: (-s[2], s[0]))
    rects, x, y, shelf = [], 0, 0, 0
    width = max(CHART_WIDTH, max(w for _, w, _ in sized) + 2)
    for q, w, h in sized:
        if x + w + 2 > width:
            x, y, shelf = 0, y + shelf, 0
        rects.append((q, x + 1, y + 1, w, h))
        x += w + 2
        shelf = max(shelf, h + 2)
    height = y + shelf
    shape.uv2 = [None] * len(shape.pos)
    for q, rx, ry, w, h in rects:
        corners = [(rx, ry), (rx + w, ry), (rx + w, ry + h), (rx, ry + h)]
        for k, (u, v) in enumerate(corners):
            shape.uv2[q + k] = (u / width, v / height)
    return width, height, rects


def light_at(p, n, room, lamps):
    """The baked light at point p with normal n in `room` (x0, x1, y0, y1, z0, z1)."""
    lo, hi = (room[0], room[2], room[4]), (room[1], room[3], room[5])
    k = 1.0
    for axis in range(3):
        if abs(n[axis]) > 0.5:
            continue  # the planes this surface lies along do not shade it
        for d in (p[axis] - lo[axis], hi[axis] - p[axis]):
            k *= 1 - EDGE_DARK * math.exp(-max(d, 0.0) / EDGE_REACH)
    out = [a * k for a in AMBIENT]
    for pos, color, intensity, reach in lamps:
        d = [pos[i] - p[i] for i in range(3)]
        dist = math.sqrt(sum(x * x for x in d)) or 1e-6
        fall = max(0.0, 1 - (dist / reach) ** 2) ** 2
        facing = 0.5 + 0.5 * sum(n[i] * d[i] for i in range(3)) / dist
        for i in range(3):
            out[i] += BOUNCE * color[i] * intensity * fall * facing * k
    return out


def bake(shape, chart, room, lamps):
    """The chart's texels (a list of rows of RGB floats)."""
    width, height, rects = chart
    texels = [[(0.0, 0.0, 0.0)] * width for _ in range(height)]
    for q, rx, ry, w, h in rects:
        a, b, c, d = (shape.pos[q + i] for i in range(4))
        n = shape.nrm[q]
        # the border texels repeat the edge: filtering at the quad's edge stays its own
        for j in range(ry - 1, ry + h + 1):
            t = min(1.0, max(0.0, (j + 0.5 - ry) / h))
            for i in range(rx - 1, rx + w + 1):
                s = min(1.0, max(0.0, (i + 0.5 - rx) / w))
                p = [(1 - t) * ((1 - s) * a[k] + s * b[k]) + t * ((1 - s) * d[k] + s * c[k]) for k in range(3)]
                texels[j][i] = light_at(p, n, room, lamps)
    return texels


def write_atlas(path, charts):
    """Packs the baked charts ({key: (width, height, texels)}) into one square atlas,
    writes it and returns {key: lightmapScaleOffset} (offsets from the bottom left, as
    the renderer reads them)."""
    order = sorted(charts, key=lambda k: (-charts[k][1], k))
    size = 64
    while True:
        places, x, y, shelf, fits = {}, 0, 0, 0, True
        for key in order:
            w, h, _ = charts[key]
            if x + w > size:
                x, y, shelf = 0, y + shelf, 0
            if w > size or y + h > size:
                fits = False
                break
            places[key] = (x, y)
            x += w
            shelf = max(shelf, h)
        if fits:
            break
        size *= 2
    rgb = bytearray(size * size * 3)
    for key, (x0, y0) in places.items():
        w, h, texels = charts[key]
        for j in range(h):
            for i in range(w):
                at = ((y0 + j) * size + x0 + i) * 3
                for c in range(3):
                    rgb[at + c] = max(0, min(255, int(texels[j][i][c] * 255 + 0.5)))
    write_png(path, size, size, rgb)
    return {key: [round(w / size, 6), round(h / size, 6), round(x0 / size, 6), round(1 - (y0 + h) / size, 6)]
            for key, (x0, y0) in places.items() for w, h, _ in [charts[key]]}, size
