# The common part of the seeded command-line suites that write one drawing script per case and then
# judge each case's canonical moves (pocket_uncut.py, coreless_pieces.py, wire_circle_slivers.py):
#   write_cases(folder, cases, script)  DIR/NAME.zrc (script(case, folder)) for each case, a folder
#                                       DIR/NAME for its run, and DIR/cases.txt (one case a line)
#   seeded(rnd, count, make)            count cases of make(rnd, index) for index 0, 1, ..., those
#                                       it gives None for left out
#   judge(argv, check, describe)        the cases named after the folder in argv judged by
#                                       check(folder, case) (a list of faults), each failing one
#                                       printed as NAME (describe(case)): faults; the exit status
#   thickness(piece, lo, hi)            the diameter of the largest disk in a shapely piece
import json, os, sys


def write_cases(folder, cases, script):
    for case in cases:
        os.makedirs(os.path.join(folder, case['name']), exist_ok=True)
        with open(os.path.join(folder, case['name'] + '.zrc'), 'w') as f:
            f.write(script(case, folder))
    with open(os.path.join(folder, 'cases.txt'), 'w') as f:
        f.write('\n'.join(json.dumps(c) for c in cases) + '\n')


def seeded(rnd, count, make):
    cases, index = [], 0
    while len(cases) < count:
        case = make(rnd, index)
        index += 1
        if case:
            cases.append(case)
    return cases


def judge(argv, check, describe):
    folder = argv[0]
    cases = {c['name']: c for c in (json.loads(t) for t in open(os.path.join(folder, 'cases.txt')))}
    failed = 0
    for name in argv[1:]:
        bad = check(folder, cases[name])
        if bad:
            failed += 1
            print('%s (%s): %s' % (name, describe(cases[name]), '; '.join(bad[:3])))
    return 1 if failed else 0


def thickness(piece, lo, hi, within=0.001):
    """The diameter of the largest disk in the piece, to `within`, between lo and hi."""
    while hi - lo > within:
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if not piece.buffer(-mid / 2, 16).is_empty else (lo, mid)
    return lo
