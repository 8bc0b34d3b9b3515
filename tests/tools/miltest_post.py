# The milling post of the command-line milling tests, written to the path given:
# MILTEST.MIL: start code "%" "G21", end code "M30" "%", tool start code "M06" "TOOL", tool end code
# "M05"; InitZ 100, ApHight 5, finish allowance 0.5; decimal point, 3 digits, lead-out arcs; tool 1
# EMR-6 (S 2000, F 300, XY 3, Z 2), tool 2 EMF-10 (S 1500, F 200, XY 5, Z 4), ZOver 50.
import struct, sys
b = bytearray(111288); put = lambda o, s: b.__setitem__(slice(o, o + len(s)), s)
put(0, b'ZRMIL POST V4.0\0')
for blk, ls in ((16, [b'%', b'G21']), (341, [b'M30', b'%']), (666, [b'M06', b'TOOL']), (991, [b'M05']),
                (1316, [b'SS410', b'SKD11', b'SUS304', b'AL', b'FC250'])):
    for k, t in enumerate(ls): put(blk + 65 * k, t)
struct.pack_into('<3d', b, 1644, 100, 5, 0.5)
b[1708:1717] = bytes([1, 1, 1, 0, 0, 0, 0, 3, 1])
for i in range(256): b[1720 + 128 * i] = 255
for i, (ty, d, t, s, f, xy, z) in enumerate(((8, 6, 1, 2000, 300, 3, 2), (9, 10, 2, 1500, 200, 5, 4))):
    struct.pack_into('<B3x4d2x6h2x2d5H5H2d2hB', b, 1720 + 128 * i, ty, d, 50, 0, 0, t, t, t, 0, 0, 0,
                     0, 0, *[s] * 5, *[f] * 5, xy, z, 100, 50, 0)
open(sys.argv[1], 'wb').write(b)
