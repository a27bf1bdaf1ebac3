"""Small builders for the objects and components of the scene files, shared by the
generators of the levels (levels.py) and of the house's life (house_life.py)."""

TRIGGER_LAYER = "Ignore Raycast"  # volumes the look ray and the carry test must not meet


def obj(name, components=(), children=(), id=None, **kw):
    o = {}
    if id:
        o["id"] = id
    o["name"] = name
    o.update(kw)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(type_, enabled=True, **fields):
    c = {"type": type_}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def box(size, center=None, trigger=False):
    f = {"size": list(size)}
    if center:
        f["center"] = list(center)
    if trigger:
        f["isTrigger"] = True
    return comp("BoxCollider", **f)


def looks(mesh, material):
    return [comp("MeshFilter", mesh=mesh), comp("MeshRenderer", materials=[material])]


def volume(name, position, size, components, id=None, tag=None, active=True):
    kw = {"layer": TRIGGER_LAYER, "position": list(position)}
    if tag:
        kw["tag"] = tag
    if not active:
        kw["active"] = False
    return obj(name, [box(size, trigger=True)] + list(components), id=id, **kw)
