#!/usr/bin/env node
// A scripted browser for tests: it opens an authorization URL, fills the provider's page with
// a user name, follows the redirects and delivers the final redirect to the game's loopback
// listener.
//
//   node browser.js URL --user NAME [--display-name NAME] [--cancel] [--no-callback]
//     Prints "browser: callback URL" when the provider sends the browser back, then (unless
//     --no-callback) requests that URL and prints "browser: callback answered STATUS".
//     Exit status 0 when the callback was reached (and, when delivered, answered).
//   node browser.js --tokens ISSUER --user NAME [--create] [--display-name NAME]
//     Logs in as the game would (code flow with PKCE) and prints the token answer as JSON.
import { createHash, randomBytes } from 'node:crypto';
import { pathToFileURL } from 'node:url';

const MAX_STEPS = 20;

class CookieJar {
  #cookies = new Map();

  store(url, response) {
    for (const line of response.headers.getSetCookie()) {
      const [pair, ...attributes] = line.split(';');
      const eq = pair.indexOf('=');
      if (eq < 0) continue;
      const name = pair.slice(0, eq).trim();
      const value = pair.slice(eq + 1).trim();
      let path = '/';
      let expired = false;
      for (const attribute of attributes) {
        const [key, val = ''] = attribute.split('=').map((s) => s.trim());
        if (key.toLowerCase() === 'path' && val.startsWith('/')) path = val;
        if (key.toLowerCase() === 'max-age' && Number(val) <= 0) expired = true;
        if (key.toLowerCase() === 'expires' && Date.parse(val) < Date.now()) expired = true;
      }
      const key = `${url.host} ${path} ${name}`;
      if (expired) this.#cookies.delete(key);
      else this.#cookies.set(key, { host: url.host, path, name, value });
    }
  }

  header(url) {
    return [...this.#cookies.values()]
      .filter((c) => c.host === url.host && (url.pathname === c.path || url.pathname.startsWith(c.path.endsWith('/') ? c.path : `${c.path}/`)))
      .map((c) => `${c.name}=${c.value}`).join('; ');
  }
}

function unescapeHtml(text) {
  return text.replace(/&#(\d+);/g, (_, n) => String.fromCharCode(Number(n)))
    .replace(/&quot;/g, '"').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
}

function attribute(tag, name) {
  const match = new RegExp(`\\s${name}="([^"]*)"`, 'i').exec(tag);
  return match ? unescapeHtml(match[1]) : undefined;
}

// The first form of a page: its action and its input fields.
function formOf(html) {
  const form = /<form\b[^>]*>/i.exec(html);
  if (!form) return undefined;
  const fields = new Map();
  for (const [input] of html.matchAll(/<input\b[^>]*>/gi)) {
    const name = attribute(input, 'name');
    if (name) fields.set(name, attribute(input, 'value') ?? '');
  }
  return { action: attribute(form[0], 'action') ?? '', fields };
}

function isCallback(url) {
  return url.pathname === '/callback';
}

// Walks from the URL to the redirect to "/callback" and returns that redirect's URL.
export async function browseToCallback(startUrl, { user, displayName, cancel = false }) {
  const jar = new CookieJar();
  let url = new URL(startUrl);
  let method = 'GET';
  let body;
  for (let step = 0; step < MAX_STEPS; step += 1) {
    const headers = { cookie: jar.header(url) };
    if (body !== undefined) headers['content-type'] = 'application/x-www-form-urlencoded';
    const response = await fetch(url, { method, body, headers, redirect: 'manual' });
    jar.store(url, response);
    if (response.status >= 300 && response.status < 400) {
      await response.arrayBuffer();
      const next = new URL(response.headers.get('location'), url);
      if (isCallback(next)) return next;
      url = next;
      method = 'GET';
      body = undefined;
      continue;
    }
    const html = await response.text();
    // A page that answers the last form with a complaint would only come back again.
    const complaint = body !== undefined && /<p class="error">([^<]*)<\/p>/.exec(html);
    if (complaint) throw new Error(`the page says: ${unescapeHtml(complaint[1])}`);
    const form = response.status === 200 ? formOf(html) : undefined;
    if (!form) throw new Error(`stopped at ${response.status} ${url.href}: ${html.replace(/<[^>]*>/g, ' ').replace(/\s+/g, ' ').trim().slice(0, 200)}`);
    if (form.fields.has('username')) form.fields.set('username', user);
    if (form.fields.has('display_name') && displayName !== undefined) form.fields.set('display_name', displayName);
    form.fields.set('action', cancel ? 'cancel' : 'submit');
    url = new URL(form.action, url);
    method = 'POST';
    body = new URLSearchParams([...form.fields]).toString();
  }
  throw new Error(`more than ${MAX_STEPS} steps`);
}

// The game's login, done by the script: code flow with PKCE, then the code exchange.
export async function loginTokens(issuer, { user, displayName, create = false }) {
  const verifier = randomBytes(32).toString('base64url');
  const state = randomBytes(16).toString('base64url');
  const redirectUri = 'http://127.0.0.1:9/callback';
  const query = new URLSearchParams({
    response_type: 'code',
    client_id: 'zirn-chess-app',
    redirect_uri: redirectUri,
    scope: 'openid offline_access',
    state,
    code_challenge: createHash('sha256').update(verifier).digest('base64url'),
    code_challenge_method: 'S256',
  });
  if (create) query.append('prompt', 'create');
  const callback = await browseToCallback(`${issuer}/protocol/openid-connect/auth?${query}`, { user, displayName });
  if (callback.searchParams.get('state') !== state) throw new Error(`the callback carries another state: ${callback.href}`);
  const code = callback.searchParams.get('code');
  if (!code) throw new Error(`no code in ${callback.href}`);
  const response = await fetch(`${issuer}/protocol/openid-connect/token`, {
    method: 'POST',
    headers: { 'content-type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({
      grant_type: 'authorization_code', code, redirect_uri: redirectUri, client_id: 'zirn-chess-app', code_verifier: verifier,
    }).toString(),
  });
  const answer = await response.json();
  if (response.status !== 200) throw new Error(`token request answered ${response.status}: ${JSON.stringify(answer)}`);
  return answer;
}

function parseArguments(args) {
  const options = { positional: [] };
  for (let i = 0; i < args.length; i += 1) {
    const arg = args[i];
    if (arg === '--user' || arg === '--display-name' || arg === '--tokens') {
      if (i + 1 >= args.length) throw new Error(`${arg} needs a value`);
      options[arg.slice(2)] = args[i + 1];
      i += 1;
    } else if (arg === '--create' || arg === '--cancel' || arg === '--no-callback') {
      options[arg.slice(2)] = true;
    } else {
      options.positional.push(arg);
    }
  }
  return options;
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const user = options.user ?? 'alice';
  if (options.tokens !== undefined) {
    const tokens = await loginTokens(options.tokens, { user, displayName: options['display-name'], create: options.create });
    process.stdout.write(`${JSON.stringify(tokens)}\n`);
    return 0;
  }
  if (options.positional.length !== 1) throw new Error('usage: browser.js URL --user NAME [--display-name NAME] [--cancel] [--no-callback]');
  const callback = await browseToCallback(options.positional[0], { user, displayName: options['display-name'], cancel: options.cancel });
  process.stdout.write(`browser: callback ${callback.href}\n`);
  if (options['no-callback']) return 0;
  const response = await fetch(callback, { redirect: 'manual' });
  await response.arrayBuffer();
  process.stdout.write(`browser: callback answered ${response.status}\n`);
  return 0;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  main().then((code) => process.exit(code), (error) => {
    process.stderr.write(`browser: ${error.message}\n`);
    process.exit(1);
  });
}
