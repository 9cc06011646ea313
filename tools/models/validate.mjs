// Runs the Khronos glTF validator over the given model files; exits 1 when any of them has
// an error (or cannot be checked). Install the validator with scripts/install-deps.sh.
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const severities = ['error', 'warning', 'info', 'hint'];

let validator;
try {
  validator = require('gltf-validator');
} catch {
  console.error('gltf-validator is not installed: run scripts/install-deps.sh');
  process.exit(1);
}

let failed = process.argv.length < 3;
for (const path of process.argv.slice(2)) {
  try {
    const report = await validator.validateBytes(new Uint8Array(await readFile(path)), { uri: path, maxIssues: 50 });
    const { numErrors, numWarnings, numInfos, numHints, messages } = report.issues;
    console.log(`${path}: ${numErrors} errors, ${numWarnings} warnings, ${numInfos} infos, ${numHints} hints`);
    for (const m of messages) console.log(`  ${severities[m.severity]} ${m.code} ${m.pointer ?? ''}: ${m.message}`);
    if (numErrors > 0) failed = true;
  } catch (error) {
    console.log(`${path}: cannot be checked: ${error.message ?? error}`);
    failed = true;
  }
}
process.exit(failed ? 1 : 0);
