// Starts the local service as its own process, as the game's tests do, and talks to it.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { loginTokens } from '../browser.js';

export const SERVICE_DIR = fileURLToPath(new URL('..', import.meta.url));

export async function startService() {
  // The service ends with its input, so it does not outlive a test run that dies.
  const child = spawn(process.execPath, ['main.js', '--exit-on-eof'], { cwd: SERVICE_DIR, stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout });
  let origin;
  for await (const line of lines) {
    const ready = /^local-service: listening on (http:\/\/127\.0\.0\.1:\d+)$/.exec(line);
    if (ready) {
      origin = ready[1];
      break;
    }
  }
  if (!origin) throw new Error('the service ended before it was ready');
  const service = {
    origin,
    issuer: `${origin}/realms/zirn-chess`,
    api: `${origin}/api/v1`,
    child,
    async stop() {
      if (child.exitCode !== null) return child.exitCode;
      child.kill('SIGTERM');
      const [code] = await once(child, 'exit');
      return code;
    },
    tokens: (user, options = {}) => loginTokens(service.issuer, { user, ...options }),
    async call(token, method, path, body) {
      const headers = {};
      if (token) headers.authorization = `Bearer ${token}`;
      if (body !== undefined) headers['content-type'] = 'application/json';
      const response = await fetch(`${service.api}${path}`, {
        method, headers, body: body === undefined ? undefined : JSON.stringify(body),
      });
      const text = await response.text();
      return { status: response.status, body: text ? JSON.parse(text) : undefined, headers: response.headers };
    },
    async control(name, body) {
      const response = await fetch(`${origin}/control/${name}`, body === undefined ? {} : { method: 'POST', body: JSON.stringify(body) });
      const answer = await response.json();
      if (response.status !== 200) throw new Error(`control ${name}: ${response.status} ${JSON.stringify(answer)}`);
      return answer;
    },
    async form(endpoint, fields) {
      const response = await fetch(`${service.issuer}/protocol/openid-connect/${endpoint}`, {
        method: 'POST',
        headers: { 'content-type': 'application/x-www-form-urlencoded' },
        body: new URLSearchParams(fields).toString(),
        redirect: 'manual',
      });
      return { status: response.status, text: await response.text(), headers: response.headers };
    },
  };
  return service;
}

// A player of the game service: its tokens and API calls with its access token.
export async function player(service, user, options) {
  const tokens = await service.tokens(user, options);
  return {
    tokens,
    call: (method, path, body) => service.call(tokens.access_token, method, path, body),
  };
}

export function claimsOf(idToken) {
  return JSON.parse(Buffer.from(idToken.split('.')[1], 'base64url').toString('utf8'));
}
