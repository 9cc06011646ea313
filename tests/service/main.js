#!/usr/bin/env node
// The project's local service for tests and for trying online play: the login provider and
// the game service on 127.0.0.1. Usage: node main.js [--port N]
import { startService } from './lib/server.js';

function portArgument(args) {
  if (args.length === 0) return 0;
  if (args.length === 2 && args[0] === '--port' && /^\d{1,5}$/.test(args[1]) && Number(args[1]) <= 65535) return Number(args[1]);
  process.stderr.write('usage: node main.js [--port N]\n');
  process.exit(2);
}

// A reader that stopped reading (a test that took the ready line) must not end the service.
process.stdout.on('error', () => {});

const service = await startService({ port: portArgument(process.argv.slice(2)) }).catch((error) => {
  process.stderr.write(`local-service: cannot listen: ${error.message}\n`);
  process.exit(1);
});

const users = service.users.map((u) => `${u.username} (${u.displayName})`).join(', ');
process.stdout.write(`local-service: issuer ${service.issuer}\n`);
process.stdout.write(`local-service: api ${service.api}\n`);
process.stdout.write(`local-service: users ${users}\n`);
process.stdout.write(`local-service: listening on http://127.0.0.1:${service.port}\n`);

let stopping = false;
for (const signal of ['SIGTERM', 'SIGINT']) {
  process.on(signal, () => {
    if (stopping) return;
    stopping = true;
    service.close().then(() => process.exit(0));
  });
}
