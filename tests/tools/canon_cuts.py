# The moves of a program as LinuxCNC's rs274 reports them (its canonical calls, one a line), for the
# milling command-line tests: read_cuts(PATH, PIECES) gives the cuts of tools 1 and 2 as
# {tool: [(lowest Z, shapely segment or point), ...]} and the faults seen on the way (a rapid move
# below the R point Z 5). An arc is cut into PIECES(sweep, radius) chords (close_chords: within
# 0.0002 mm of the arc). feed_paths(PATH, LEAST) gives every feed move of a program, whatever the
# tool, as a list of points in the plane (an arc in close_chords(sweep, radius, LEAST) chords).
import math, re
from shapely.geometry import Point, LineString


def close_chords(sweep, radius, least=8):
    """Chords for read_cuts that stray from their arc by no more than 0.0002 mm, so that a long arc
    on the edge of where the tool may go is judged as the control cuts it."""
    return max(least, math.ceil(abs(sweep) / (2 * math.acos(1 - 0.0002 / radius))))


def read_cuts(path, pieces):
    pos, tool, cut, bad = None, 0, {1: [], 2: []}, []
    for ln in open(path):
        m = re.search(r'(CHANGE_TOOL|STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED)\(([^)]*)\)', ln)
        if not m: continue
        k, v = m.group(1), [float(t) for t in m.group(2).split(',')]
        if k == 'CHANGE_TOOL': tool = int(v[0]); continue
        if pos is None: pos = tuple(v[:3]); continue  # rs274 starts at Z 0
        end, pts = tuple(v[:3]), [pos[:2], tuple(v[:2])]
        if k == 'ARC_FEED':
            end, (cx, cy), rr = (v[0], v[1], v[5]), v[2:4], math.hypot(pos[0] - v[2], pos[1] - v[3])
            a0, a1 = math.atan2(pos[1] - cy, pos[0] - cx), math.atan2(v[1] - cy, v[0] - cx)
            sw = ((a1 - a0) % (2 * math.pi) if v[4] > 0 else -((a0 - a1) % (2 * math.pi))) or math.copysign(2 * math.pi, v[4])
            n = pieces(sw, rr)
            pts = [(cx + rr * math.cos(a0 + sw * i / n), cy + rr * math.sin(a0 + sw * i / n)) for i in range(n + 1)]
        if k == 'STRAIGHT_TRAVERSE':
            if pts[0] != pts[1] and min(pos[2], end[2]) < 5 - 1e-9: bad.append('rapid below R: ' + ln.strip())
        elif tool in cut:
            cut[tool] += [(min(pos[2], end[2]), LineString(s) if s[0] != s[1] else Point(s[0])) for s in zip(pts, pts[1:])]
        pos = end
    return cut, bad


def feed_paths(path, least=8):
    paths, pos = [], None
    for ln in open(path):
        m = re.search(r'(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED)\(([^)]*)\)', ln)
        if not m:
            continue
        k, v = m.group(1), [float(t) for t in m.group(2).split(',')]
        end = (v[0], v[1])
        if pos is not None and k != 'STRAIGHT_TRAVERSE' and end != pos:
            if k == 'ARC_FEED':
                (cx, cy), rr = v[2:4], math.hypot(pos[0] - v[2], pos[1] - v[3])
                a0, a1 = math.atan2(pos[1] - cy, pos[0] - cx), math.atan2(v[1] - cy, v[0] - cx)
                sw = ((a1 - a0) % (2 * math.pi) if v[4] > 0 else -((a0 - a1) % (2 * math.pi))) or math.copysign(2 * math.pi, v[4])
                n = close_chords(sw, rr, least)
                paths.append([(cx + rr * math.cos(a0 + sw * i / n), cy + rr * math.sin(a0 + sw * i / n)) for i in range(n + 1)])
            else:
                paths.append([pos, end])
        elif pos is not None and k == 'ARC_FEED' and end == pos:
            (cx, cy), rr = v[2:4], math.hypot(pos[0] - v[2], pos[1] - v[3])
            a0, sw = math.atan2(pos[1] - cy, pos[0] - cx), math.copysign(2 * math.pi, v[4])
            n = close_chords(sw, rr, least)
            paths.append([(cx + rr * math.cos(a0 + sw * i / n), cy + rr * math.sin(a0 + sw * i / n)) for i in range(n + 1)])
        pos = end
    return paths
