#!/usr/bin/python3
# The drawing made of a DXF file against ezdxf's world geometry of the same file:
#   dxf_world_check.py FIXTURE LIST PREVIEW [DUMP]
# LIST is zrcmd's "list" after "import dxf FIXTURE", PREVIEW the JSON of "zrdg preview FIXTURE",
# DUMP the JSON of "zrdg dump" of the imported drawing, read with the page names ("dxf-option
# PageCheck on"): in r2000_escapes.dxf a layer named by escapes names its page. Every entity of model space, and every entity an INSERT lays
# down (ezdxf's virtual entities, in every cell of a MINSERT), is expected in order in both, in
# world coordinates: points, lines by their ends, circles by centre and radius, arcs by centre,
# radius, their two ends and the point halfway between them, texts by the point they are aligned
# to (the insertion point of a left-aligned text, else the alignment point, for a text as wide as
# each draws it: the import one cell of the height per character, the preview half the height
# per byte), world direction, height and text. A polyface or polygon mesh gives the visible edges
# of its faces, each once; attributes follow their INSERT, invisible ones left out; a dimension gives the entities of
# its block, but in the import a rotated one at 0 or 90 degrees or an aligned one its own linear
# dimension. Lines, circles and arcs of the import carry the line type of their name, or of their
# layer's. An entity whose plane is not parallel to the drawing, or of paper space, is expected in
# neither.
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


# The shares of a text's width and height before its alignment point.
SHARES = {"LEFT": (0, 0), "ALIGNED": (0, 0), "FIT": (0, 0), "CENTER": (0.5, 0), "RIGHT": (1, 0),
          "MIDDLE": (0.5, 0.5), "BOTTOM_LEFT": (0, 0), "BOTTOM_CENTER": (0.5, 0), "BOTTOM_RIGHT": (1, 0),
          "MIDDLE_LEFT": (0, 0.5), "MIDDLE_CENTER": (0.5, 0.5), "MIDDLE_RIGHT": (1, 0.5), "TOP_LEFT": (0, 1),
          "TOP_CENTER": (0.5, 1), "TOP_RIGHT": (1, 1)}


def line_type(doc, entity):
    """The line type of a line, circle or arc as the import gives it: of its name, else its layer's."""
    name = entity.dxf.get("linetype", "BYLAYER")
    if name.upper() == "BYLAYER":
        layer = doc.layers.get(entity.dxf.layer) if doc.layers.has_entry(entity.dxf.layer) else None
        name = layer.dxf.linetype if layer else "CONTINUOUS"
    for codes, lt in ((("SOLID", "CONTINUOUS"), 0), (("HIDDEN", "DASHED"), 1), (("DASHDOT", "CENTER"), 3),
                      (("DOT",), 2), (("DIVIDE", "PHANTOM"), 4)):
        if any(c in name for c in codes):
            return lt
    return 0


def polyface_edges(entity):
    """The visible edges of a polyface or polygon mesh from ezdxf's faces, each once."""
    items, laid = [], set()
    for face in entity.virtual_entities():
        corners = [Vec3(face.dxf.get(n)) for n in ("vtx0", "vtx1", "vtx2", "vtx3")]
        if corners[3].isclose(corners[2]):  # a triangle: its third edge runs back to the first corner
            corners, bits = corners[:3], [1, 2, 4]
        else:
            bits = [1, 2, 4, 8]
        for i, a in enumerate(corners):
            b = corners[(i + 1) % len(corners)]
            key = frozenset([(a.x, a.y, a.z), (b.x, b.y, b.z)])
            if face.dxf.invisible & bits[i] or a.isclose(b) or key in laid:
                continue
            laid.add(key)
            items.append(("line", [a.x, a.y, b.x, b.y, line_type(entity.doc, entity)]))
    return items


def own_dimension(entity):
    """Whether the import makes a dimension of its own of a DIMENSION."""
    kind = entity.dxf.dimtype & 31
    return (kind == 0 and entity.dxf.get("angle", 0) in (0, 90)) or kind == 1


def expected(entity, preview=False, nested=False):
    """ezdxf's world geometry of an entity as (kind, values) items; the import's or the preview's.
    An INSERT inside a block (nested) lays down nothing."""
    t = entity.dxftype()
    if entity.dxf.get("paperspace", 0) or (nested and t == "INSERT"):
        return []
    doc = entity.doc
    if t == "LINE":
        s, e = entity.dxf.start, entity.dxf.end
        if math.hypot(e.x - s.x, e.y - s.y) <= 0.00005:  # a line of no length is left out
            return []
        return [("line", [s.x, s.y, e.x, e.y, line_type(doc, entity)])]
    if t == "POINT":
        p = entity.dxf.location
        return [("point", [p.x, p.y])]
    if t == "POLYLINE" and (entity.is_poly_face_mesh or entity.is_polygon_mesh):
        return polyface_edges(entity)
    if t == "DIMENSION":
        if own_dimension(entity) and not preview:
            return [("dimension", [])]
        return [item for v in entity.virtual_entities() for item in expected(v, preview, True)]
    if t in ("POLYLINE", "INSERT"):
        if not flat(entity):
            return []
        inserts = entity.multi_insert() if t == "INSERT" and entity.mcount > 1 else [entity]
        items = [item for i in inserts for v in i.virtual_entities() for item in expected(v, preview, t == "INSERT")]
        if t == "POLYLINE":  # its segments carry the polyline's line type
            items = [(k, v[:4] + [line_type(doc, entity)]) for k, v in items]
        if t == "INSERT":
            items += [item for a in entity.attribs if not a.is_invisible for item in expected(a, preview)]
        return items
    if not flat(entity):
        return []
    ocs = entity.ocs()
    if t == "CIRCLE":
        c = ocs.to_wcs(entity.dxf.center)
        return [("circle", [c.x, c.y, entity.dxf.radius, line_type(doc, entity)])]
    if t == "ARC":
        c = ocs.to_wcs(entity.dxf.center)
        start, mid, end = entity.vertices(entity.angles(3))
        return [("arc", [c.x, c.y, entity.dxf.radius, (start.x, start.y), (end.x, end.y), (mid.x, mid.y),
                         line_type(doc, entity)])]
    if t in ("TEXT", "ATTRIB"):
        align, p1, _ = entity.get_placement()
        p = ocs.to_wcs(p1)
        d = ocs.to_wcs(Vec3.from_deg_angle(entity.dxf.rotation))
        fx, fy = SHARES[align.name]
        return [("text", [p.x, p.y, math.atan2(d.y, d.x), entity.dxf.height, entity.dxf.text, fx, fy])]
    return []


def close(a, b, tol):
    return math.isclose(a, b, rel_tol=tol, abs_tol=tol)


def same_angle(a, b, tol):
    return close(math.remainder(a - b, 2 * math.pi), 0, tol)


def check_arc(got, want, tol):
    cx, cy, r, start, end = got[:5]
    wx, wy, wr, p, q, m = want[:6]
    if not (close(cx, wx, tol) and close(cy, wy, tol) and close(r, wr, tol)):
        return False
    at = lambda a: (cx + r * math.cos(a), cy + r * math.sin(a))
    near = lambda u, v: close(u[0], v[0], tol) and close(u[1], v[1], tol)
    ends = [at(start), at(end)]
    return ((near(ends[0], p) and near(ends[1], q)) or (near(ends[0], q) and near(ends[1], p))) and near(
        at((start + end) / 2), m)


def text_cells(text):
    """The characters of a Shift-JIS text."""
    n, i = 0, 0
    while i < len(text):
        i += 2 if (0x81 <= text[i] <= 0x9F or 0xE0 <= text[i] <= 0xFC) and i + 1 < len(text) else 1
        n += 1
    return n


def compare(source, items, wants, tol, width, line_types=False):
    """width(text bytes, height): how wide the source draws a text."""
    assert len(items) == len(wants), f"{source}: {len(items)} elements, ezdxf {len(wants)}:\n{items}\n{wants}"
    for got, (kind, want) in zip(items, wants):
        gkind, values = got
        assert gkind == kind, f"{source}: {got} where ezdxf has {kind} {want}"
        if kind == "arc":
            ok = check_arc(values, want, tol)
        elif kind == "text":
            x, y, a, h, text = values
            fx, fy = want[5:7]
            w = width(text, h)
            ax = x + fx * w * math.cos(a) - fy * h * math.sin(a)
            ay = y + fx * w * math.sin(a) + fy * h * math.cos(a)
            # The import keeps a note in floats: its point, angle and height each within a float's
            # step, so the alignment point within tol of the text's size and place.
            reach = tol * (1 + abs(want[0]) + abs(want[1]) + w + h)
            ok = abs(ax - want[0]) <= reach and abs(ay - want[1]) <= reach and close(h, want[3], tol)
            ok = ok and same_angle(a, want[2], tol) and text == want[4]
        else:
            ok = all(close(g, w, tol) for g, w in zip(values[:4], want[:4]))
        if line_types and kind in ("line", "circle", "arc"):
            ok = ok and values[-1] == want[-1]
        assert ok, f"{source}: {got} where ezdxf has {want}"


def main():
    fixture, listing, preview = sys.argv[1:4]
    doc = ezdxf.readfile(fixture)

    def wanted(preview):
        wants = [item for e in doc.modelspace() for item in expected(e, preview)]
        assert wants, fixture
        # Texts as the system keeps them, in Shift-JIS with "?" for what it lacks; those ezdxf wrote
        # with escapes as they were given to it.
        texts = [v[4] for k, v in wants if k == "text"]
        if os.path.basename(fixture) == "r2000_escapes.dxf":
            assert len(texts) == len(ezdxf_fixtures.MEANT_TEXTS), texts
            texts = list(ezdxf_fixtures.MEANT_TEXTS)
        if not preview:  # the import's control codes
            for code, meant in (("%%c", "φ"), ("%%d", "°"), ("%%p", "±"), ("%%o", ""), ("%%u", ""), ("%%%", "％")):
                texts = [t.replace(code, meant) for t in texts]
        texts.reverse()
        return [(k, v[:4] + [texts.pop().encode("cp932", errors="replace")] + v[5:]) if k == "text" else (k, v)
                for k, v in wants]

    # The import: "slot kind page linetype pen flags values" lines; texts in quotes, UTF-8.
    items = []
    kinds = {0: "point", 1: "line", 2: "circle", 3: "arc", 16: "dimension", 32: "text"}
    for line in open(listing, encoding="utf-8"):
        m = re.match(r'^\d+ (\d+) \d+ (\d+) \d+ \S+ (.*)$', line.rstrip("\n"))
        if not m:
            continue
        kind, lt, rest = kinds[int(m.group(1))], int(m.group(2)), m.group(3)
        if kind == "text":
            t = re.match(r'^(\S+) (\S+) (\S+) (\S+) "(.*)"$', rest)
            items.append((kind, [float(t.group(i)) for i in range(1, 5)] + [t.group(5).encode("cp932")]))
        elif kind == "dimension":
            items.append((kind, []))
        else:
            values = [float(v) for v in rest.split()]
            items.append((kind, (values[:3] if kind == "circle" else values) + [lt]))
    compare("import", items, wanted(False), 1e-6, lambda text, h: text_cells(text) * h, line_types=True)

    # The preview: records with points, values and the text's bytes in hex.
    records = json.load(open(preview))["records"]
    items = []
    for r in records:
        p, v = r["points"], r["values"]
        if r["kind"] == "etPoint":
            items.append(("point", p[0]))
        elif r["kind"] == "etLine":
            items.append(("line", p[0] + p[1]))
        elif r["kind"] == "etCircle":
            items.append(("circle", p[0] + v))
        elif r["kind"] == "etArc":
            items.append(("arc", p[0] + v))
        elif r["kind"] == "etText":
            items.append(("text", p[0] + v + [bytes.fromhex(r["text"])]))
    compare("preview", items, wanted(True), 1e-9, lambda text, h: len(text) * h / 2)

    # The layer named by escapes names its page.
    if len(sys.argv) > 4 and os.path.basename(fixture) == "r2000_escapes.dxf":
        pages = json.load(open(sys.argv[4]))["pages"]
        names = [bytes.fromhex(p["name"]) for p in pages if p["name"]]
        assert ezdxf_fixtures.ESCAPED_LAYER.encode("cp932") in names, names


if __name__ == "__main__":
    main()
