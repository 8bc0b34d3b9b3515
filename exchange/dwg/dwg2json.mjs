// node dwg2json.mjs FILE: the DWG as JSON on stdout; exit 1 with one line on stderr when it fails.
// The workstation's DWG import runs this in a process of its own (LibreDWG, GPL-3, through its
// WebAssembly build): layers with their line types, the model space's entities and the blocks
// with their base points and entities.
import { LibreDwg } from '@mlightcad/libredwg-web';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const file = process.argv[2];
if (!file) { process.stderr.write('usage: dwg2json FILE\n'); process.exit(2); }
let bytes;
try { bytes = readFileSync(file); } catch (e) { process.stderr.write(`${e.code}\n`); process.exit(1); }
const pkg = path.dirname(createRequire(import.meta.url).resolve('@mlightcad/libredwg-web'));
const lib = await LibreDwg.create(path.join(pkg, '..', 'wasm') + '/');
lib.FS.writeFile('in.dwg', bytes);
const r = lib.dwg_read_file('in.dwg');
// LibreDWG's codes from 128 up are fatal; below they only warn.
if (r.error >= 128) { process.stderr.write(`libredwg error ${r.error}\n`); process.exit(1); }
const db = lib.convert(r.data);
lib.dwg_free(r.data);
const blocks = {};
for (const b of db.tables.BLOCK_RECORD.entries)
  if (!/^\*(model|paper)_space/i.test(b.name)) blocks[b.name] = { basePoint: b.basePoint, entities: b.entities ?? [] };
const layers = Object.fromEntries(db.tables.LAYER.entries.map((l) => [l.name, l.lineType]));
process.stdout.write(JSON.stringify({ version: 1, error: r.error, layers, entities: db.entities, blocks },
  (k, v) => (typeof v === 'bigint' ? v.toString() : v)));
