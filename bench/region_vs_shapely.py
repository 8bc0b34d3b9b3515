#!/usr/bin/python3
"""The region kernel beside shapely (GEOS) on the same polygons, in one run.

usage: bench/region_vs_shapely.py BUILD_DIR [--repetitions N] [--timeout S] [--only REGEX] [--cpu C]

Runs BUILD_DIR/bench/region_scale_bench, which writes its shapes out (--write-inputs), times
shapely on the polygons read back from those files and the kernel on its own copies, and prints
for every operation and size both times and their ratio, and each side's growth from 10,000 to
50,000 edges beside that of N log N. Times are in milliseconds, the best of N repetitions on each
side (the benchmark's CPU time per iteration, shapely's wall time per run), both after a first run
that is not timed; both sides run on one core (--cpu, default 2). An operation that takes longer than a second is run once; a kernel
benchmark still running after --timeout seconds (default 300) is stopped and shown as '>'.
--only runs the rows whose benchmark name matches the expression.

Every row names a benchmark of region_scale_bench and says what shapely does beside it: to add
one, register the benchmark there and append a Row to ROWS here.
"""
import argparse
import json
import math
import os
import re
import subprocess
import tempfile
import time
import warnings

warnings.simplefilter('ignore')
from shapely.geometry import LineString, Polygon  # noqa: E402
from shapely.ops import polygonize  # noqa: E402

SIZES = (1000, 10000, 50000)
GROWTH = (10000, 50000)
MITRE = dict(join_style=2, mitre_limit=100.0)  # sharp corners: mitred as far as the kernel's
# The kernel runs each operation this many seconds before it is timed, as shapely's side is timed in
# a process that has already run it: the first operation of a fresh process pays for having the pages
# of its heap mapped, which on this kind of machine takes several times the operation itself.
WARMUP = 0.3


class Row:
    """One operation: the benchmark's name, a label, its cases (edges, islands) and shapely's work
    for a case, a function of the inputs and the case that returns what to time."""

    def __init__(self, name, label, cases, shapely):
        self.name = name
        self.label = label
        self.cases = cases
        self.shapely = shapely


def every_shape():
    return [(n, islands) for n in SIZES for islands in (0, 1)]


# What shapely does beside each benchmark: a function of the inputs and the case (edges or teeth,
# islands) that reads what it needs and returns the work to time.

def regions_from_lines(inputs, n, islands):
    lines = inputs.lines(n, islands)
    return lambda: list(polygonize(lines))


def union(inputs, n, islands):
    a, b = inputs.shape(n, islands, 'a'), inputs.shape(n, islands, 'b')
    return lambda: a.union(b)


def difference(inputs, n, islands):
    a, b = inputs.shape(n, islands, 'a'), inputs.shape(n, islands, 'b')
    return lambda: a.difference(b)


def comb_difference(inputs, k, _):
    a, b = inputs.comb(k, 'a'), inputs.comb(k, 'b')
    return lambda: a.difference(b)


def offset(d, **style):
    def work(inputs, n, islands):
        a = inputs.shape(n, islands, 'a')
        return lambda: a.buffer(d, **style)
    return work


def circle_offset(d, **style):
    def work(inputs, n, _):
        a = inputs.circle(n)
        return lambda: a.buffer(d, **style)
    return work


def arcs_offset(d):
    def work(inputs, n, _):
        a = inputs.arcs(n)
        return lambda: a.buffer(d)
    return work


def plate_offset(d):
    def work(inputs, n, _):
        a = inputs.plate(n)
        return lambda: a.buffer(d)
    return work


def pocket_levels(inputs, n, islands):
    """The contour-parallel levels of the pocket: the shape shrunk by the tool radius 2, then by
    every further step-over of 1.5 until nothing is left."""
    shape = inputs.shape(n, islands, 'a')

    def levels():
        d = 2.0
        while not shape.buffer(-d).is_empty:
            d += 1.5
    return levels


ROWS = [
    Row('RegionsFromCurves', 'regions from curves', every_shape(), regions_from_lines),
    Row('Union', 'union A + B', every_shape(), union),
    Row('Difference', 'difference A - B', every_shape(), difference),
    Row('CombDifference', 'difference of two combs (teeth)', [(70, 0)], comb_difference),
    Row('OffsetInRound', 'offset by -1, round', every_shape(), offset(-1.0)),
    Row('OffsetInSharp', 'offset by -1, sharp', every_shape(), offset(-1.0, **MITRE)),
    Row('OffsetOutRound', 'offset by +1, round', every_shape(), offset(1.0)),
    Row('OffsetOutSharp', 'offset by +1, sharp', every_shape(), offset(1.0, **MITRE)),
    Row('CircleOutRound', 'dense circle by +1, round', [(50000, 0)], circle_offset(1.0)),
    Row('CircleOutSharp', 'dense circle by +1, sharp', [(50000, 0)], circle_offset(1.0, **MITRE)),
    Row('ArcOutlineOutRound', 'arc outline by +1, round', [(1000, 0), (10000, 0), (100000, 0)], arcs_offset(1.0)),
    Row('PlateOutRound', 'plate of N holes by +1, round', [(500, 1), (2000, 1), (8000, 1)], plate_offset(1.0)),
    Row('PlateInRound', 'plate of N holes by -1, round', [(500, 1), (2000, 1), (8000, 1)], plate_offset(-1.0)),
    Row('ParallelPocket', 'parallel pocket (shapely: its levels)', [(2000, 1), (10000, 1)], pocket_levels),
]


def read_polygons(path):
    """The polygons of a curve file as written by --write-inputs: '#' starts a polygon, every
    'L x0 y0 x1 y1' line is one edge."""
    polygons = []
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == '#':
                polygons.append([])
            elif words[0] == 'L':
                polygons[-1].append((float(words[1]), float(words[2])))
    return polygons


class Inputs:
    """The shapes region_scale_bench wrote, read as shapely geometry."""

    def __init__(self, folder):
        self.folder = folder

    def polygons(self, name):
        return read_polygons(os.path.join(self.folder, name))

    def shape(self, n, islands, which):
        p = self.polygons('shape-%d-%d-%s.txt' % (n, islands, which))
        return Polygon(p[0], p[1:])

    def lines(self, n, islands):
        return [LineString([p[i], p[(i + 1) % len(p)]]) for p in self.polygons('shape-%d-%d-a.txt' % (n, islands))
                for i in range(len(p))]

    def comb(self, k, which):
        return Polygon(self.polygons('comb-%d-%s.txt' % (k, which))[0])

    def circle(self, n):
        return Polygon(self.polygons('circle-%d.txt' % n)[0])

    def arcs(self, n):
        return Polygon(self.polygons('arcs-%d.txt' % n)[0])

    def plate(self, n):
        p = self.polygons('plate-%d.txt' % n)
        return Polygon(p[0], p[1:])


def best_time(work, repetitions):
    """Milliseconds, the best of the repetitions; once only when one run takes over a second."""
    best = math.inf
    for _ in range(repetitions):
        start = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - start)
        if best > 1.0:
            break
    return best * 1000.0


def kernel_time(program, cpu, name, case, repetitions, timeout):
    """The benchmark's CPU time per iteration in milliseconds, the best of its repetitions (as
    shapely's best run: on a busy machine the best run is the one least disturbed); None when it
    did not end within the timeout, or failed."""
    def run(count):
        command = ['taskset', '-c', str(cpu), program, '--benchmark_format=json',
                   '--benchmark_filter=^%s/%d/%d$' % ((name,) + case), '--benchmark_repetitions=%d' % count,
                   '--benchmark_min_warmup_time=%g' % WARMUP]
        try:
            out = subprocess.run(command, check=True, capture_output=True, text=True, timeout=timeout).stdout
        except (subprocess.TimeoutExpired, subprocess.CalledProcessError):
            return None
        times = [b['cpu_time'] * {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}[b['time_unit']]
                 for b in json.loads(out)['benchmarks']
                 if b.get('run_type', 'iteration') == 'iteration' and 'error_occurred' not in b]
        return min(times) if times else None

    first = run(1)
    if first is None or first > 1000.0 or repetitions < 2:
        return first
    more = run(repetitions - 1)
    return first if more is None else min(first, more)


def number(ms, timeout):
    if ms is None:
        return '%11s' % ('> %d s' % timeout)
    return '%11.2f' % ms


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument('build')
    parser.add_argument('--repetitions', type=int, default=5)
    parser.add_argument('--timeout', type=int, default=300)
    parser.add_argument('--only', default='')
    parser.add_argument('--cpu', type=int, default=2)
    options = parser.parse_args()
    program = os.path.join(options.build, 'bench', 'region_scale_bench')
    rows = [row for row in ROWS if re.search(options.only, row.name)]
    nlogn = GROWTH[1] * math.log(GROWTH[1]) / (GROWTH[0] * math.log(GROWTH[0]))
    print('%-38s %6s %7s %11s %11s %8s' % ('operation', 'edges', 'islands', 'kernel ms', 'shapely ms', 'ratio'))
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([program, '--write-inputs', folder], check=True)
        inputs = Inputs(folder)
        os.sched_setaffinity(0, {options.cpu})
        for row in rows:
            times = {}
            for case in row.cases:
                s = best_time(row.shapely(inputs, *case), options.repetitions)
                k = kernel_time(program, options.cpu, row.name, case, options.repetitions, options.timeout)
                times[case] = (k, s)
                ratio = '%8.1f' % (k / s) if k is not None else '%8s' % '>'
                print('%-38s %6d %7s %s %s %s' % (row.label, case[0], 'yes' if case[1] else 'no',
                                                   number(k, options.timeout), number(s, None), ratio), flush=True)
            for islands in (0, 1):
                a = times.get((GROWTH[0], islands))
                b = times.get((GROWTH[1], islands))
                if a is None or b is None:
                    continue
                grow = '%11.1f' % (b[0] / a[0]) if a[0] is not None and b[0] is not None else '%11s' % '-'
                print('%-38s %6s %7s %s %11.1f   (N log N: %.1f)' % ('  growth 10,000 to 50,000', '',
                                                                      'yes' if islands else 'no', grow, b[1] / a[1], nlogn))


if __name__ == '__main__':
    main()
