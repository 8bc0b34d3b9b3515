# The wire-cut post of the command-line wire tests, written to the path given, its condition 1
# named as the second argument (default "wire"): block A "<SPEC>", "G21", "F100", "T1M6"; block G
# "M30"; ParmOfset, ParmG92, ParmFloat, three digits; stop length 1, start angle 0, automatic holes
# up to 10, ParmApDlt 5, over-cut 0.5, coreless hole 3, step 0.5, finish 0.1.
import struct, sys
b = bytearray(25132)
def put(o, s): b[o:o + len(s)] = s
put(0, b'ZRCUT POST V4.0\0'); put(16, (sys.argv[2] if len(sys.argv) > 2 else 'wire').encode() + b'\0')
for l, t in enumerate([b'<SPEC>', b'G21', b'F100', b'T1M6']): put(666 + 65 * l, t)
put(20166, b'M30')
for o in (25042, 25044, 25045): b[o] = 1
b[25127] = 3
struct.pack_into('<8d', b, 25052, 1, 0, 10, 5, 0.5, 3, 0.5, 0.1)
open(sys.argv[1], 'wb').write(b)
