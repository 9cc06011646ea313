#!/usr/bin/env node
// The project's local service for tests and for trying online play: the login provider and
// the game service on 127.0.0.1.
//   node main.js [--port N] [--exit-on-eof]
// --exit-on-eof ends the service when its standard input ends, so that a test that dies
// without stopping it does not leave it running.
import { startService } from './lib/server.js';

function parseArguments(args) {
  const options = { port: 0, exitOnEof: false };
  for (let i = 0; i < args.length; i += 1) {
    if (args[i] === '--exit-on-eof') {
      options.exitOnEof = true;
    } else if (args[i] === '--port' && /^\d{1,5}$/.test(args[i + 1] ?? '') && Number(args[i + 1]) <= 65535) {
      options.port = Number(args[i + 1]);
      i += 1;
    } else {
      process.stderr.write('usage: node main.js [--port N] [--exit-on-eof]\n');
      process.exit(2);
    }
  }
  return options;
}

const options = parseArguments(process.argv.slice(2));

// A reader that stopped reading (a test that took the ready line) must not end the service.
process.stdout.on('error', () => {});

const service = await startService({ port: options.port }).catch((error) => {
  process.stderr.write(`local-service: cannot listen: ${error.message}\n`);
  process.exit(1);
});

const users = service.users.map((u) => `${u.username} (${u.displayName})`).join(', ');
process.stdout.write(`local-service: issuer ${service.issuer}\n`);
process.stdout.write(`local-service: api ${service.api}\n`);
process.stdout.write(`local-service: users ${users}\n`);
process.stdout.write(`local-service: listening on http://127.0.0.1:${service.port}\n`);

let stopping = false;
function stop() {
  if (stopping) return;
  stopping = true;
  service.close().then(() => process.exit(0));
}
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
if (options.exitOnEof) {
  process.stdin.on('end', stop);
  process.stdin.on('error', stop);
  process.stdin.resume();
}
