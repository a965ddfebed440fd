// The missing-line query in DuckDB, for bench/compare.sh: every line of A that
// B lacks, in A's order, one per line on standard output. Prints the query's
// own time (without Node's and DuckDB's start-up) on standard error.
// Usage: node duckdb_missing.mjs A B
import { DuckDBInstance } from '@duckdb/node-api';
import { writeSync } from 'node:fs';

const [a, b] = process.argv.slice(2);
// Whole lines as one text column: a delimiter and no quoting that no list uses.
const lines = (path) =>
  `read_csv('${path}', columns = {'line': 'VARCHAR'}, header = false, delim = '\\x1f', ` +
  `quote = '', escape = '', auto_detect = false, null_padding = false)`;
const instance = await DuckDBInstance.create(':memory:');
const connection = await instance.connect();
const start = performance.now();
const reader = await connection.runAndReadAll(
  `SELECT line FROM (SELECT line, row_number() OVER () AS n FROM ${lines(a)}) ` +
  `WHERE line NOT IN (SELECT line FROM ${lines(b)} WHERE line IS NOT NULL) ORDER BY n`);
const rows = reader.getRows();
const query_seconds = (performance.now() - start) / 1000;
const out = rows.map((row) => row[0] + '\n').join('');
writeSync(1, out);
process.stderr.write(`duckdb query ${query_seconds.toFixed(4)} s\n`);
