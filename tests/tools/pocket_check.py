# The cuts of the pocket programs of zrcmd_pockets.sh as rs274 reports them (CANON.TXT MODE): tool 1
# inside the pocket shrunk by r + a = 3.5, nothing left uncut, the levels -2 and -4 only, and for
# MODE parallel every wall followed at that distance; tool 2 clear of the wall and the island as
# rs274 compensates it, reaching every corner of the wall. Prints "ok" or the faults.
import sys, warnings; warnings.simplefilter('ignore')
from shapely.geometry import Point, Polygon, box
from shapely.prepared import prep
from shapely.strtree import STRtree
from canon_cuts import close_chords, read_cuts
wall = Polygon([(0, 0), (60, 0), (60, 40), (0, 40)]); island = Point(30, 20).buffer(6, 256)
P = wall.difference(island).buffer(-3.5, 256)
cut, bad = read_cuts(sys.argv[1], lambda sweep, radius: close_chords(sweep, radius, 32))
levels = sorted({round(z, 4) for z, g in cut[1] if z < 0 and g.length > 0})
bad += [] if levels == [-4.0, -2.0] else ['T1 levels %s' % levels]
inside = prep(P.buffer(0.002))
bad += ['T1 cuts outside: ' + g.wkt for z, g in cut[1] if z < 0 and not inside.contains(g)][:3]
tree = STRtree([g for z, g in cut[1] if z == -4.0])
near = lambda q, d: any(g.distance(q) <= d for g in tree.query(box(q.x - d, q.y - d, q.x + d, q.y + d)))
grid = (Point(i * 0.5, j * 0.5) for i in range(121) for j in range(81))
bad += ['T1 leaves material at ' + q.wkt for q in grid if P.contains(q) and not near(q, 3.01)][:3]
if sys.argv[2] == 'parallel':
    for ring in [P.exterior, *P.interiors]:
        bad += ['T1 misses the wall at ' + q.wkt for q in (ring.interpolate(i * 0.5)
                for i in range(int(ring.length / 0.5))) if not near(q, 0.01)][:3]
room = prep(wall.buffer(-4.998).difference(island.buffer(4.998)))
bad += ['T2 gouges: ' + g.wkt for z, g in cut[2] if z < 0 and not room.contains(g)][:3]
ends = {tuple(round(c, 3) for c in g.coords[-1]) for z, g in cut[2] if z == -4.0}
bad += ['T2 misses corner %s' % (c,) for c in [(55, 5), (55, 35), (5, 35), (5, 5), (15, 5)] if c not in ends]
print('\n'.join(bad) or 'ok'); sys.exit(1 if bad else 0)
