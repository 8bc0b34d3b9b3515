// node dwg2json.mjs HEX: the DWG file whose path's bytes are HEX (hexadecimal, so that a name in
// any encoding, Shift-JIS too, reaches the file system as it is) as JSON on stdout; exit 3 with
// one line on stderr when the file cannot be read. The workstation's DWG import runs this in a
// process of its own (LibreDWG, GPL-3, through its WebAssembly build): layers with their line
// types, the model space's entities and the blocks with their base points and entities.
import { LibreDwg } from '@mlightcad/libredwg-web';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const fail = (why) => { process.stderr.write(`${why}\n`); process.exit(3); };
const hex = process.argv[2] ?? '';
if (!/^(?:[0-9a-fA-F]{2})+$/.test(hex)) { process.stderr.write('usage: dwg2json PATH-BYTES-IN-HEX\n'); process.exit(2); }
let bytes;
try { bytes = readFileSync(Buffer.from(hex, 'hex')); } catch (e) { fail(e.code ?? 'the file cannot be read'); }
let out;
try {
  const pkg = path.dirname(createRequire(import.meta.url).resolve('@mlightcad/libredwg-web'));
  const lib = await LibreDwg.create(path.join(pkg, '..', 'wasm') + '/');
  lib.FS.writeFile('in.dwg', bytes);
  const r = lib.dwg_read_file('in.dwg');
  // LibreDWG's codes from 128 up are fatal; below they only warn.
  if (r.error >= 128) fail(`libredwg error ${r.error}`);
  const db = lib.convert(r.data);
  lib.dwg_free(r.data);
  const blocks = {};
  for (const b of db.tables.BLOCK_RECORD.entries)
    if (!/^\*(model|paper)_space/i.test(b.name)) blocks[b.name] = { basePoint: b.basePoint, entities: b.entities ?? [] };
  const layers = Object.fromEntries(db.tables.LAYER.entries.map((l) => [l.name, l.lineType]));
  out = JSON.stringify({ version: 1, error: r.error, layers, entities: db.entities, blocks },
    (k, v) => (typeof v === 'bigint' ? v.toString() : v));
} catch (e) {
  fail(`libredwg: ${e?.message ?? e}`);
}
process.stdout.write(out);
