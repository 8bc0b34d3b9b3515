#!/usr/bin/env bash
# Compensated milling jobs once refused though a program fits, from the command line:
# zrcmd_comp_refusals.sh ZRCMD FIXTURES
# Each program goes through LinuxCNC's rs274 (which works out the compensated tool centre) and is
# measured against the drawing (python3-shapely, comp_jobs.py judge): no cut within the tool radius
# of the part (of the chain), the whole of a closed part's offset run, or refused with a message,
# no move, and no program that fits by the geometry (comp_fit.py).
# - FIXTURES/comp-refusals/comp_tip_of_turned_chain.zrc: a tip of two arcs smaller than the tool
#   whose joint turns 0.001 rad, inside: cut; the same turned through 0.7 and 2.9 rad, and mirrored.
# - FIXTURES/comp-refusals/comp_open_u_legs_r.zrc: an open U whose legs are r - 0.001, r, r + 0.005
#   and r + 0.01 long: each cut by the same moves, which keep exactly r from the legs and reach both
#   corners as far as the way in lets the tool.
# - FIXTURES/comp-refusals/comp_small_concave_arc.zrc: refused, the tool resting on two corners.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_comp_refusals.sh ZRCMD FIXTURES}
fixtures=${2:?usage: zrcmd_comp_refusals.sh ZRCMD FIXTURES}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/milltest_env.sh"
cp "$fixtures/post/M.MIL" "$ZRCAD_HOME/POST/"
review=$fixtures/comp-refusals
moves() { grep -E 'STRAIGHT_FEED|ARC_FEED|STRAIGHT_TRAVERSE' "$work/$1/canon.txt"; }

# variant SCRIPT NAME ANGLE MIRROR: the script with every drawn and clicked point turned about the
# origin by ANGLE (and mirrored in the y axis first where MIRROR is 1), writing NAME.NC; and
# NAME.json, the job for comp_jobs.py judge (tool, radius, approach and the elements drawn).
variant() {
  /usr/bin/python3 - "$@" "$work" <<'PY'
import json, math, sys
script, name, angle, mirror, work = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4] == '1', sys.argv[5]
c, s = math.cos(angle), math.sin(angle)
def at(x, y):
    x = -x if mirror else x
    return c * x - s * y, s * x + c * y
out, elements, job = [], [], {}
for line in open(script):
    w = line.split()
    if w[:2] == ['add', 'line']:
        p, q = at(*map(float, w[2:4])), at(*map(float, w[4:6]))
        elements.append(['line', p, q])
        line = 'add line %r %r %r %r\n' % (*p, *q)
    elif w[:2] == ['add', 'arc']:
        cx, cy, r, a0, a1 = map(float, w[2:7])
        centre = at(cx, cy)
        if mirror:
            a0, a1 = math.pi - a1, math.pi - a0
        a0, a1 = a0 + angle, a1 + angle
        elements.append(['arc', centre, r, a0, a1])
        line = 'add arc %r %r %r %r %r\n' % (*centre, r, a0, a1)
    elif w and w[0] in ('pick', 'rclick') and not (w[0] == 'rclick' and 'approach' not in job and 'origin' not in job):
        xy = at(float(w[-2]), float(w[-1]))
        line = ' '.join(w[:-2] + ['%r' % xy[0], '%r' % xy[1]]) + '\n'
        if w[0] == 'rclick':
            job['approach'] = xy
    elif w and w[0] == 'rclick':
        job['origin'] = True
    elif w[:1] == ['type'] and 'tool' not in job:
        job['tool'] = int(w[1])
    elif w[:1] == ['file']:
        line = 'file %s.NC\n' % name
    out.append(line)
open('%s/%s.zrc' % (work, name), 'w').write(''.join(out))
job.pop('origin', None)
job.update(elements=elements, r={1: 3.0, 2: 5.0}[job['tool']], left=True, g41=True, joints=True)
json.dump(job, open('%s/%s.json' % (work, name), 'w'))
PY
}

# ---- The tip of a chain whose joints turn 0.001 rad: cut like the tangent chain ----
for v in "tip 0 0" "tip_turned 0.7 0" "tip_across 2.9 0" "tip_mirrored 0 1"; do
  set -- $v
  variant "$review/comp_tip_of_turned_chain.zrc" "$1" "$2" "$3"
  replay "$1" "$work/$1.zrc" || continue
  grep -q '^warning: ' "$work/$1/t.txt" && { fail "$1: refused: $(grep '^warning: ' "$work/$1/t.txt")"; continue; }
  problems=$(/usr/bin/python3 "$here/comp_jobs.py" judge "$work/$1.json" "$work/$1/canon.txt" "$work/$1/t.txt") ||
    fail "$1: $problems"
done

# ---- An open U whose legs are about the tool radius long: cut by the same moves ----
first=
for leg in 4.999 5.0 5.005 5.01; do
  name=u_$leg
  sed -e "s/^add line 0.0 5.0 0.0 0.0$/add line 0.0 $leg 0.0 0.0/; s/^add line 40.0 0.0 40.0 5.0$/add line 40.0 0.0 40.0 $leg/" \
      -e "s/^file U.NC$/file $name.NC/" "$review/comp_open_u_legs_r.zrc" > "$work/$name.zrc"
  replay "$name" "$work/$name.zrc" || continue
  grep -q '^warning: ' "$work/$name/t.txt" && { fail "$name: refused: $(grep '^warning: ' "$work/$name/t.txt")"; continue; }
  [ -n "$first" ] || first=$name
  [ "$(moves "$name")" = "$(moves "$first")" ] || fail "$name: other moves than $first: $(moves "$name" | head -4)"
  /usr/bin/python3 - "$here" "$work/$name/canon.txt" "$leg" <<'PY' || fail "$name: the cuts"
import sys
sys.path.insert(0, sys.argv[1])
from canon_cuts import read_cuts
from shapely.geometry import MultiLineString, Point
leg = float(sys.argv[3])
cut, bad = read_cuts(sys.argv[2], lambda sweep, radius: max(4, int(abs(sweep) * radius / 0.1)))
cuts = [g for z, g in cut[2] if z < 0]
chain = MultiLineString([[(0, leg), (0, 0)], [(0, 0), (40, 0)], [(40, 0), (40, leg)]])
near = min(chain.distance(g) for g in cuts)
# Exactly the radius from the legs (their tops, or the floor), and into the far corner.
far = min(g.distance(Point(35, 5)) for g in cuts)
if bad or abs(near - 5) > 1e-3 or far > 1e-3:
    sys.exit('%s nearest %.6f, far corner %.6f off' % (bad, near, far))
PY
done

# ---- A concave arc smaller than the tool whose neighbours cannot be written meeting ----
variant "$review/comp_small_concave_arc.zrc" small_arc 0 0
mkdir -p "$work/small_arc"
(cd "$work/small_arc" && "$zrcmd" "$work/small_arc.zrc" small_arc.DG4 > t.txt 2> err.txt) || fail "small_arc: zrcmd exits $?"
grep -q '^warning: 工具半径より小さい円弧があります。$' "$work/small_arc/t.txt" ||
  fail "small_arc: not refused for its arc: $(grep -E '^(warning|beep)' "$work/small_arc/t.txt")"
/usr/bin/python3 - "$here" "$work/small_arc.json" <<'PY' || fail "small_arc: a program fits, yet the job is refused"
import json, sys
sys.path.insert(0, sys.argv[1])
from comp_fit import tool_fits
job = json.load(open(sys.argv[2]))
loop = [('L', tuple(e[1]), tuple(e[2])) if e[0] == 'line' else ('A', tuple(e[1]), e[2], e[3], e[4] - e[3]) for e in job['elements']]
sys.exit(1 if tool_fits(loop, 5.0, False, least=0.01, digit=0.001) else 0)
PY

[ "$failures" -eq 0 ] && echo "zrcmd_comp_refusals: all passed"
exit $((failures > 0))
