#!/usr/bin/python3
# The drawing made of a DXF file against ezdxf's world geometry of the same file:
#   dxf_world_check.py FIXTURE LIST PREVIEW [DUMP]
# LIST is zrcmd's "list" after "import dxf FIXTURE", PREVIEW the JSON of "zrdg preview FIXTURE",
# DUMP the JSON of "zrdg dump" of the imported drawing, read with the page names ("dxf-option
# PageCheck on"): in r2000_escapes.dxf a layer named by escapes names its page. Every entity of model space, and every entity an INSERT lays
# down (ezdxf's virtual entities), is expected in order in both, in world coordinates: lines by
# their ends, circles by centre and radius, arcs by centre, radius, their two ends and the point
# halfway between them, texts by insertion point, world direction, height and text. An entity
# whose plane is not parallel to the drawing is expected in neither.
import json
import math
import os
import re
import sys

import ezdxf
from ezdxf.math import Vec3

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "dxf"))
import ezdxf_fixtures  # noqa: E402


def flat(entity):
    n = Vec3(entity.dxf.get("extrusion", (0, 0, 1))).normalize()
    return math.hypot(n.x, n.y) < 1e-9


def expected(entity):
    """ezdxf's world geometry of an entity as (kind, values) items."""
    t = entity.dxftype()
    if t == "LINE":
        s, e = entity.dxf.start, entity.dxf.end
        return [("line", [s.x, s.y, e.x, e.y])]
    if t in ("POLYLINE", "INSERT"):
        if not flat(entity):
            return []
        return [item for v in entity.virtual_entities() for item in expected(v)]
    if not flat(entity):
        return []
    ocs = entity.ocs()
    if t == "CIRCLE":
        c = ocs.to_wcs(entity.dxf.center)
        return [("circle", [c.x, c.y, entity.dxf.radius])]
    if t == "ARC":
        c = ocs.to_wcs(entity.dxf.center)
        start, mid, end = entity.vertices(entity.angles(3))
        return [("arc", [c.x, c.y, entity.dxf.radius, (start.x, start.y), (end.x, end.y), (mid.x, mid.y)])]
    if t == "TEXT":
        p = ocs.to_wcs(entity.dxf.insert)
        d = ocs.to_wcs(Vec3.from_deg_angle(entity.dxf.rotation))
        return [("text", [p.x, p.y, math.atan2(d.y, d.x), entity.dxf.height, entity.dxf.text])]
    return []


def close(a, b, tol):
    return math.isclose(a, b, rel_tol=tol, abs_tol=tol)


def same_angle(a, b, tol):
    return close(math.remainder(a - b, 2 * math.pi), 0, tol)


def check_arc(got, want, tol):
    cx, cy, r, start, end = got
    wx, wy, wr, p, q, m = want
    if not (close(cx, wx, tol) and close(cy, wy, tol) and close(r, wr, tol)):
        return False
    at = lambda a: (cx + r * math.cos(a), cy + r * math.sin(a))
    near = lambda u, v: close(u[0], v[0], tol) and close(u[1], v[1], tol)
    ends = [at(start), at(end)]
    return ((near(ends[0], p) and near(ends[1], q)) or (near(ends[0], q) and near(ends[1], p))) and near(
        at((start + end) / 2), m)


def compare(source, items, wants, tol):
    assert len(items) == len(wants), f"{source}: {len(items)} elements, ezdxf {len(wants)}:\n{items}\n{wants}"
    for got, (kind, want) in zip(items, wants):
        gkind, values = got
        assert gkind == kind, f"{source}: {got} where ezdxf has {kind} {want}"
        if kind == "arc":
            ok = check_arc(values, want, tol)
        elif kind == "text":
            ok = all(close(values[i], want[i], tol) for i in (0, 1, 3)) and same_angle(values[2], want[2], tol)
            ok = ok and values[4] == want[4]
        else:
            ok = all(close(g, w, tol) for g, w in zip(values, want))
        assert ok, f"{source}: {got} where ezdxf has {want}"


def main():
    fixture, listing, preview = sys.argv[1:4]
    doc = ezdxf.readfile(fixture)
    wants = [item for e in doc.modelspace() for item in expected(e)]
    assert wants, fixture
    # Texts as the system keeps them, in Shift-JIS with "?" for what it lacks; those ezdxf wrote
    # with escapes as they were given to it.
    texts = [v[4] for k, v in wants if k == "text"]
    if os.path.basename(fixture) == "r2000_escapes.dxf":
        assert len(texts) == len(ezdxf_fixtures.MEANT_TEXTS), texts
        texts = list(ezdxf_fixtures.MEANT_TEXTS)
    texts.reverse()
    wants = [(k, v[:4] + [texts.pop().encode("cp932", errors="replace")]) if k == "text" else (k, v) for k, v in wants]

    # The import: "slot kind page linetype pen flags values" lines; texts in quotes, UTF-8.
    items = []
    kinds = {1: "line", 2: "circle", 3: "arc", 32: "text"}
    for line in open(listing, encoding="utf-8"):
        m = re.match(r'^\d+ (\d+) \d+ \d+ \d+ \S+ (.*)$', line.rstrip("\n"))
        if not m:
            continue
        kind, rest = kinds[int(m.group(1))], m.group(2)
        if kind == "text":
            t = re.match(r'^(\S+) (\S+) (\S+) (\S+) "(.*)"$', rest)
            items.append((kind, [float(t.group(i)) for i in range(1, 5)] + [t.group(5).encode("cp932")]))
        else:
            values = [float(v) for v in rest.split()]
            items.append((kind, values[:3] if kind == "circle" else values))
    compare("import", items, wants, 1e-6)

    # The preview: records with points, values and the text's bytes in hex.
    records = json.load(open(preview))["records"]
    items = []
    for r in records:
        p, v = r["points"], r["values"]
        if r["kind"] == "etLine":
            items.append(("line", p[0] + p[1]))
        elif r["kind"] == "etCircle":
            items.append(("circle", p[0] + v))
        elif r["kind"] == "etArc":
            items.append(("arc", p[0] + v))
        elif r["kind"] == "etText":
            items.append(("text", p[0] + v + [bytes.fromhex(r["text"])]))
    compare("preview", items, wants, 1e-9)

    # The layer named by escapes names its page.
    if len(sys.argv) > 4 and os.path.basename(fixture) == "r2000_escapes.dxf":
        pages = json.load(open(sys.argv[4]))["pages"]
        names = [bytes.fromhex(p["name"]) for p in pages if p["name"]]
        assert ezdxf_fixtures.ESCAPED_LAYER.encode("cp932") in names, names


if __name__ == "__main__":
    main()
