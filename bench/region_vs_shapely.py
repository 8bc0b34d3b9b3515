#!/usr/bin/python3
"""The region kernel beside shapely (GEOS) on the same polygons, in one run.

usage: bench/region_vs_shapely.py BUILD_DIR [--repetitions N]

Runs BUILD_DIR/bench/region_scale_bench, which writes its polygons out (--write-inputs) and times
the kernel; times shapely on the polygons read back from those files; prints, for each operation
at 1,000 and 10,000 outline edges, both times, their ratio, and each side's growth from 1,000 to
10,000 edges beside N log N (13.3). Times are in milliseconds, the best of N repetitions on each
side (the benchmark's CPU time per iteration, shapely's wall time per run); both sides run on one
core.
"""
import json
import math
import os
import subprocess
import sys
import tempfile
import time
import warnings

warnings.simplefilter('ignore')
from shapely.geometry import LineString, Polygon  # noqa: E402
from shapely.ops import polygonize  # noqa: E402

SIZES = (1000, 10000)
POCKET_SIZES = (1000, 2000)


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


def shape(polygons):
    return Polygon(polygons[0], polygons[1:])


def best_time(work, repetitions):
    best = math.inf
    for _ in range(repetitions):
        start = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - start)
    return best * 1000.0


def shapely_times(folder, repetitions):
    times = {}
    for n in sorted(set(SIZES + POCKET_SIZES)):
        a_polygons = read_polygons(os.path.join(folder, 'a%d.txt' % n))
        a = shape(a_polygons)
        b = shape(read_polygons(os.path.join(folder, 'b%d.txt' % n)))
        lines = [LineString([p[i], p[(i + 1) % len(p)]]) for p in a_polygons for i in range(len(p))]
        outline = Polygon(read_polygons(os.path.join(folder, 'outline%d.txt' % n))[0])

        def levels():
            # The contour-parallel levels of the pocket: the outline shrunk by the tool radius 2,
            # then by every further step-over of 1.5 until nothing is left.
            d = 2.0
            while not outline.buffer(-d).is_empty:
                d += 1.5

        if n in POCKET_SIZES:
            times[('ParallelPocket', n)] = best_time(levels, repetitions)
        if n not in SIZES:
            continue
        times[('RegionsFromCurves', n)] = best_time(lambda: list(polygonize(lines)), repetitions)
        times[('Union', n)] = best_time(lambda: a.union(b), repetitions)
        times[('Difference', n)] = best_time(lambda: a.difference(b), repetitions)
        times[('Offset', n)] = best_time(lambda: a.buffer(-1.0), repetitions)
    return times


def kernel_times(program, repetitions):
    """The benchmark's CPU time per iteration, the best of its repetitions (as shapely's best run:
    on a busy machine the best run is the one least disturbed)."""
    out = subprocess.run(['taskset', '-c', '2', program, '--benchmark_format=json',
                          '--benchmark_repetitions=%d' % repetitions], check=True, capture_output=True,
                         text=True).stdout
    times = {}
    for b in json.loads(out)['benchmarks']:
        if b.get('run_type', 'iteration') != 'iteration':
            continue
        name, size = b['name'].split('/')[:2]
        scale = {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}[b['time_unit']]
        key = (name, int(size))
        times[key] = min(times.get(key, math.inf), b['cpu_time'] * scale)
    return times


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = os.path.join(sys.argv[1], 'bench', 'region_scale_bench')
    repetitions = int(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[2] == '--repetitions' else 5
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([program, '--write-inputs', folder], check=True)
        os.sched_setaffinity(0, {2})
        shapely = shapely_times(folder, repetitions)
    kernel = kernel_times(program, repetitions)
    labels = {'RegionsFromCurves': 'regions from curves', 'Union': 'union A + B', 'Difference': 'difference A - B',
              'Offset': 'offset A by -1', 'ParallelPocket': 'parallel pocket (shapely: its levels)'}
    print('%-38s %6s %11s %11s %8s' % ('operation', 'edges', 'kernel ms', 'shapely ms', 'ratio'))
    for name, label in labels.items():
        sizes = POCKET_SIZES if name == 'ParallelPocket' else SIZES
        for n in sizes:
            k = kernel.get((name, n))
            s = shapely.get((name, n))
            if k is not None and s is not None:
                print('%-38s %6d %11.2f %11.2f %8.1f' % (label, n, k, s, k / s))
        if sizes == SIZES and all((name, n) in kernel for n in SIZES):
            print('%-38s %6s %11.1f %11.1f   (N log N: %.1f)' %
                  ('  growth 1,000 to 10,000', '', kernel[(name, SIZES[1])] / kernel[(name, SIZES[0])],
                   shapely[(name, SIZES[1])] / shapely[(name, SIZES[0])],
                   SIZES[1] * math.log(SIZES[1]) / (SIZES[0] * math.log(SIZES[0]))))


if __name__ == '__main__':
    main()
