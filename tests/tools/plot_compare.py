"""Plot against print: plot_compare.py GL PGM

The HP-GL plot file and the printed page (PGM of the PDF at 254 dots per inch, 10 pixels per
millimetre, A4 landscape) hold the same drawing: every point of every pen-down stroke of the plot,
sampled every 0.1 mm, lies within 2 pixels of ink of the print (plotter unit (u, v) at pixel
(u / 4, 2100 - v / 4)), and every ink pixel inside the paper box (5 mm from the lower left, to
292 x 205 mm) lies within 2 pixels of a sample. Prints what fails and exits 1.
"""
import math
import sys

from print_compare import read_netpbm


def strokes(path):
    """Sample points (plotter units) of every pen-down stroke: PD lines and AA arcs."""
    text = open(path, "rb").read().decode("latin-1")
    points, x, y = [], 0.0, 0.0
    step = 4.0  # 0.1 mm: an ink pixel between two samples still lies within 2 pixels of one
    for raw in text.replace("\r\n", "\n").replace("\n", ";").split(";"):
        c = raw.strip()
        if c.startswith("LB"):
            continue
        if c.startswith("PU") and len(c) > 2:
            x, y = (float(v) for v in c[2:].split(","))
        elif c.startswith("PD") and len(c) > 2:
            nx, ny = (float(v) for v in c[2:].split(","))
            n = max(1, int(math.hypot(nx - x, ny - y) / step))
            points += [(x + (nx - x) * k / n, y + (ny - y) * k / n) for k in range(n + 1)]
            x, y = nx, ny
        elif c.startswith("AA"):
            cx, cy, sweep = (float(v) for v in c[2:].split(","))
            r = math.hypot(x - cx, y - cy)
            a0 = math.atan2(y - cy, x - cx)
            a = math.radians(sweep)
            n = max(1, int(abs(a) * r / step))
            points += [(cx + r * math.cos(a0 + a * k / n), cy + r * math.sin(a0 + a * k / n)) for k in range(n + 1)]
            x, y = cx + r * math.cos(a0 + a), cy + r * math.sin(a0 + a)
    return points


def main():
    gl, pgm = sys.argv[1:3]
    _, w, h, pixels = read_netpbm(pgm)
    ink = {(px, py) for py in range(h) for px in range(w) if pixels[py * w + px] < 128}
    samples = {(round(u / 4), round(2100 - v / 4)) for u, v in strokes(gl)}
    near = lambda p, s: any((p[0] + dx, p[1] + dy) in s for dx in range(-2, 3) for dy in range(-2, 3))
    failures = 0
    missing = [p for p in samples if not near(p, ink)]
    if missing:
        print("FAIL: %d plotted samples without ink nearby, e.g. %s" % (len(missing), sorted(missing)[:5]))
        failures += 1
    inside = [p for p in ink if 50 + 2 < p[0] < 2920 - 2 and 2100 - 2050 + 2 < p[1] < 2100 - 50 - 2]
    extra = [p for p in inside if not near(p, samples)]
    if extra:
        print("FAIL: %d ink pixels not plotted, e.g. %s" % (len(extra), sorted(extra)[:5]))
        failures += 1
    if len(samples) < 1000:
        print("FAIL: only %d samples" % len(samples))
        failures += 1
    return 1 if failures else 0


sys.exit(main())
