// The web build's code generation, checked under Node: struct arguments of tail calls and the
// sequences' tail calls (tests/web/TailCallArguments.cpp, built with the game's options).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { BUILD, scaled } from '../browser.mjs';

test('struct arguments of tail calls arrive intact, and sequences hand over in tail calls', () => {
  const check = path.join(BUILD, 'tilvara_codegen_check.js');
  const run = spawnSync(process.execPath, [check], { encoding: 'utf8', timeout: scaled(60000) });
  assert.equal(run.error, undefined, `${check} could not run`);
  assert.equal(run.status, 0, `the check failed:\n${run.stdout}${run.stderr}`);
});
