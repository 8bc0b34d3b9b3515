"""Print against screen: print_compare.py PGM PPM.

The printed page (PGM of the PDF at 10 pixels per millimetre) and the screen picture (PPM at the
same scale) hold the same drawing: every ink pixel of either, outside a 3-pixel border and rows
1290-1310, lies within 2 pixels of an ink pixel of the other; along row 1300 or 1299 of the print,
from column 200 (± 1) to column 900, runs of 23 ± 1 ink pixels alternate with gaps of 12 ± 1.
Prints what fails and exits 1.
"""
import sys


def read_netpbm(path):
    data = open(path, "rb").read()
    fields, i = [], 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] != b"\n":
                i += 1
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    magic, w, h = fields[0].decode(), int(fields[1]), int(fields[2])
    return magic, w, h, data[i + 1:]


def ink_sets(pgm, ppm):
    _, pw, ph, pbytes = read_netpbm(pgm)
    _, sw, sh, sbytes = read_netpbm(ppm)
    printed = {(x, y) for y in range(ph) for x in range(pw) if pbytes[y * pw + x] < 128}
    screen = set()
    for y in range(sh):
        row = y * sw * 3
        for x in range(sw):
            k = row + 3 * x
            if sbytes[k] != 255 or sbytes[k + 1] != 255 or sbytes[k + 2] != 255:
                screen.add((x, y))
    return printed, pbytes, pw, screen, min(pw, sw), min(ph, sh)


def unmatched(a, b, w, h):
    out = []
    for (x, y) in a:
        if x < 3 or y < 3 or x >= w - 3 or y >= h - 3 or 1290 <= y <= 1310:
            continue
        if not any((x + dx, y + dy) in b for dx in range(-2, 3) for dy in range(-2, 3)):
            out.append((x, y))
    return out


def runs_ok(pbytes, pw, row):
    ink = [pbytes[row * pw + x] < 128 for x in range(pw)]
    start = next((x for x in range(199, 202) if ink[x] and not ink[x - 1]), None)
    if start is None:
        return False
    x, on = start, True
    while x < 900:
        n = 0
        while x < pw and ink[x] == on:
            n += 1
            x += 1
        if x >= 900:
            break
        want = 23 if on else 12
        if abs(n - want) > 1:
            return False
        on = not on
    return True


def main():
    printed, pbytes, pw, screen, w, h = ink_sets(sys.argv[1], sys.argv[2])
    failures = []
    if not printed or not screen:
        failures.append("a picture is blank")
    a = unmatched(printed, screen, w, h)
    b = unmatched(screen, printed, w, h)
    if a:
        failures.append("printed pixels far from the screen: %d, e.g. %s" % (len(a), sorted(a)[:5]))
    if b:
        failures.append("screen pixels far from the print: %d, e.g. %s" % (len(b), sorted(b)[:5]))
    if not (runs_ok(pbytes, pw, 1300) or runs_ok(pbytes, pw, 1299)):
        failures.append("the dashed line is not 23 on, 12 off along row 1300/1299")
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
