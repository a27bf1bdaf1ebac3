#!/usr/bin/python3
"""The layout of the house's lightmap atlas (content/textures/house_lightmap.png, baked
in Blender by tools/blender/bake_lightmap.py).

Every quad of a shell mesh gets its own rectangle of texels (two border texels round it,
so that filtering never reaches a neighbour and the bake's margin has room) in that
mesh's chart; each chart has a place in the atlas, which the template gives its renderer
as lightmapScaleOffset. Used by gen_house.py; standard library only, the same layout on
every run.
"""
import math

TEXELS_PER_METRE = 12
CHART_WIDTH = 192           # texels; charts grow downwards
BORDER = 2                  # texels round every quad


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
    width = max(CHART_WIDTH, max(w for _, w, _ in sized) + 2 * BORDER)
    for q, w, h in sized:
        if x + w + 2 * BORDER > width:
            x, y, shelf = 0, y + shelf, 0
        rects.append((q, x + BORDER, y + BORDER, w, h))
        x += w + 2 * BORDER
        shelf = max(shelf, h + 2 * BORDER)
    height = y + shelf
    shape.uv2 = [None] * len(shape.pos)
    for q, rx, ry, w, h in rects:
        corners = [(rx, ry), (rx + w, ry), (rx + w, ry + h), (rx, ry + h)]
        for k, (u, v) in enumerate(corners):
            shape.uv2[q + k] = (u / width, v / height)
    return width, height, rects


def place_charts(charts):
    """Packs the charts ({key: (width, height)}) into one square atlas: returns
    ({key: lightmapScaleOffset}, the atlas's side in texels), offsets from the bottom
    left, as the renderer reads them."""
    order = sorted(charts, key=lambda k: (-charts[k][1], k))
    size = 64
    while True:
        places, x, y, shelf, fits = {}, 0, 0, 0, True
        for key in order:
            w, h = charts[key]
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
    return {key: [round(w / size, 6), round(h / size, 6), round(x0 / size, 6), round(1 - (y0 + h) / size, 6)]
            for key, (x0, y0) in places.items() for w, h in [charts[key]]}, size
