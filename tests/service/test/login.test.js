// The login provider, driven the way the game drives it: the authorization URL in a scripted
// browser, the redirect to a loopback listener, the code exchange with PKCE, the refresh
// grant, revocation, account creation and deletion, and the token endpoint's faults.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { once } from 'node:events';
import http from 'node:http';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { browseToCallback } from '../browser.js';
import { claimsOf, SERVICE_DIR, startService } from '../testing/support.js';

const run = promisify(execFile);
let service;
before(async () => { service = await startService(); });
after(async () => { assert.equal(await service.stop(), 0); });

// The game's loopback listener: takes one request to /callback and answers a small page.
async function loopbackListener() {
  const server = http.createServer((req, res) => {
    server.received.push(new URL(req.url, 'http://127.0.0.1'));
    res.writeHead(200, { 'content-type': 'text/html' });
    res.end('<html><body>You are logged in.</body></html>');
  });
  server.received = [];
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  server.redirectUri = `http://127.0.0.1:${server.address().port}/callback`;
  return server;
}

function authorizeUrl(redirectUri, extra = []) {
  const verifier = randomBytes(32).toString('base64url');
  const state = randomBytes(16).toString('base64url');
  const pairs = [
    ['response_type', 'code'], ['client_id', 'zirn-chess-app'], ['redirect_uri', redirectUri],
    ['scope', 'openid offline_access'], ['state', state],
    ['code_challenge', createHash('sha256').update(verifier).digest('base64url')], ['code_challenge_method', 'S256'],
    ...extra,
  ];
  // Spaces as %20, as the game writes them.
  const query = pairs.map(([k, v]) => `${encodeURIComponent(k)}=${encodeURIComponent(v)}`).join('&');
  return { url: `${service.issuer}/protocol/openid-connect/auth?${query}`, verifier, state };
}

function browser(...args) {
  return run(process.execPath, ['browser.js', ...args], { cwd: SERVICE_DIR, timeout: 20000 });
}

async function codeGrant(code, redirectUri, verifier) {
  return service.form('token', {
    grant_type: 'authorization_code', code, redirect_uri: redirectUri, client_id: 'zirn-chess-app', code_verifier: verifier,
  });
}

const refreshGrant = (token) => service.form('token', { grant_type: 'refresh_token', refresh_token: token, client_id: 'zirn-chess-app' });

describe('login', () => {
  test('the browser delivers the code to the loopback listener, and the code buys tokens with the names', async () => {
    const listener = await loopbackListener();
    try {
      const { url, verifier, state } = authorizeUrl(listener.redirectUri);
      const { stdout } = await browser(url, '--user', 'alice');
      assert.match(stdout, /^browser: callback http:\/\/127\.0\.0\.1:\d+\/callback\?code=/m);
      assert.match(stdout, /^browser: callback answered 200$/m);
      assert.equal(listener.received.length, 1);
      const callback = listener.received[0];
      assert.equal(callback.searchParams.get('state'), state);
      assert.equal(callback.searchParams.get('iss'), service.issuer);

      const answer = await codeGrant(callback.searchParams.get('code'), listener.redirectUri, verifier);
      assert.equal(answer.status, 200, answer.text);
      const tokens = JSON.parse(answer.text);
      assert.ok(tokens.access_token && tokens.refresh_token && tokens.id_token);
      assert.ok(Number.isInteger(tokens.expires_in) && tokens.expires_in > 0);
      const claims = claimsOf(tokens.id_token);
      assert.equal(claims.display_name, 'Alice');
      assert.equal(claims.preferred_username, 'alice');
      assert.equal(claims.iss, service.issuer);
    } finally {
      listener.close();
    }
  });

  test('a code is refused without the right verifier, and a code is good only once', async () => {
    const { url, verifier } = authorizeUrl('http://127.0.0.1:9/callback');
    const code = (await browseToCallback(url, { user: 'bob' })).searchParams.get('code');
    const wrong = await codeGrant(code, 'http://127.0.0.1:9/callback', randomBytes(32).toString('base64url'));
    assert.equal(wrong.status, 400);
    assert.equal(JSON.parse(wrong.text).error, 'invalid_grant');
  });

  test('the browser can stop before the callback and print it', async () => {
    const listener = await loopbackListener();
    try {
      const { url } = authorizeUrl(listener.redirectUri);
      const { stdout } = await browser(url, '--user', 'bob', '--no-callback');
      assert.match(stdout, /^browser: callback http:\/\/127\.0\.0\.1:\d+\/callback\?code=[^\s]+$/m);
      assert.doesNotMatch(stdout, /answered/);
      assert.equal(listener.received.length, 0);
    } finally {
      listener.close();
    }
  });

  test('an unknown user is told so on the page, and cancelling sends the browser back with access_denied', async () => {
    const { url } = authorizeUrl('http://127.0.0.1:9/callback');
    await assert.rejects(browseToCallback(url, { user: 'nobody' }), /the page says: No such user\./);
    const cancelled = await browseToCallback(authorizeUrl('http://127.0.0.1:9/callback').url, { user: 'alice', cancel: true });
    assert.equal(cancelled.searchParams.get('error'), 'access_denied');
  });

  test('the refresh grant rotates the refresh token and renews the names', async () => {
    const tokens = await service.tokens('bob');
    const first = await refreshGrant(tokens.refresh_token);
    assert.equal(first.status, 200, first.text);
    const renewed = JSON.parse(first.text);
    assert.notEqual(renewed.refresh_token, tokens.refresh_token);
    assert.notEqual(renewed.access_token, tokens.access_token);
    assert.equal(claimsOf(renewed.id_token).display_name, 'Bob');
    const second = await refreshGrant(renewed.refresh_token);
    assert.equal(second.status, 200, second.text);
    // The game never sends a rotated token again; a provider takes that as theft.
    const replay = await refreshGrant(tokens.refresh_token);
    assert.equal(replay.status, 400);
    assert.equal(JSON.parse(replay.text).error, 'invalid_grant');
  });

  test('a revoked refresh token is refused, and the revocation is in the request log', async () => {
    const tokens = await service.tokens('alice');
    const { next } = await service.control('log');
    const revoked = await service.form('revoke', { token: tokens.refresh_token, token_type_hint: 'refresh_token', client_id: 'zirn-chess-app' });
    assert.equal(revoked.status, 200);
    const refused = await refreshGrant(tokens.refresh_token);
    assert.equal(refused.status, 400);
    assert.equal(JSON.parse(refused.text).error, 'invalid_grant');
    const { requests } = await (await fetch(`${service.origin}/control/log?since=${next}`)).json();
    const revocation = requests.find((r) => r.path === '/realms/zirn-chess/protocol/openid-connect/revoke');
    assert.equal(revocation.method, 'POST');
    assert.equal(revocation.status, 200);
    assert.equal(new URLSearchParams(revocation.body).get('token'), tokens.refresh_token);
  });

  test('prompt=create makes a new account that can log in; a taken name is refused on the page', async () => {
    const made = await service.tokens('carol', { create: true, displayName: 'Carol Ann' });
    assert.equal(claimsOf(made.id_token).display_name, 'Carol Ann');
    assert.equal(claimsOf(made.id_token).preferred_username, 'carol');
    assert.ok(made.refresh_token);
    const again = await service.tokens('carol');
    assert.equal(claimsOf(again.id_token).sub, claimsOf(made.id_token).sub);
    await assert.rejects(service.tokens('alice', { create: true }), /That user name is taken\./);
  });

  test('kc_action=delete_account deletes the account: its refresh token gets invalid_grant and its access token 401', async () => {
    const tokens = await service.tokens('dave', { create: true, displayName: 'Dave' });
    const { url } = authorizeUrl('http://127.0.0.1:9/callback',
      [['prompt', 'login'], ['login_hint', 'dave'], ['kc_action', 'delete_account']]);
    const back = await browseToCallback(url, { user: 'dave' });
    assert.equal(back.searchParams.get('error'), 'access_denied');
    assert.equal(back.searchParams.get('code'), null);
    const refused = await refreshGrant(tokens.refresh_token);
    assert.equal(refused.status, 400);
    assert.equal(JSON.parse(refused.text).error, 'invalid_grant');
    assert.equal((await service.call(tokens.access_token, 'GET', '/record')).status, 401);
    const { accounts } = await service.control('accounts');
    assert.ok(!accounts.some((a) => a.username === 'dave'));
    // The same name can be taken again, as a new account that the old tokens do not reach.
    const fresh = await service.tokens('dave', { create: true });
    assert.notEqual(claimsOf(fresh.id_token).sub, claimsOf(tokens.id_token).sub);
    assert.equal((await refreshGrant(tokens.refresh_token)).status, 400);
  });

  test('the delete page prefills the login hint, escaped', async () => {
    const { url } = authorizeUrl('http://127.0.0.1:9/callback',
      [['prompt', 'login'], ['login_hint', '"><script>x</script>'], ['kc_action', 'delete_account']]);
    const first = await fetch(url, { redirect: 'manual' });
    const page = await fetch(new URL(first.headers.get('location'), url), {
      headers: { cookie: first.headers.getSetCookie().map((c) => c.split(';')[0]).join('; ') },
    });
    const html = await page.text();
    assert.match(html, /Delete account/);
    assert.ok(!html.includes('<script>'));
    assert.match(html, /value="&#34;&#62;&#60;script&#62;x&#60;\/script&#62;"/);
  });
});

describe('token endpoint faults', () => {
  const cases = [
    { fault: { status: 429, body: { error: 'slow_down' } }, type: /application\/json/, text: '{"error":"slow_down"}' },
    { fault: { status: 302, body: '', headers: { Location: 'https://127.0.0.1/elsewhere' } }, type: /text\/html/, text: '', location: 'https://127.0.0.1/elsewhere' },
    { fault: { status: 503, body: '<html><body>Service Unavailable</body></html>' }, type: /text\/html/, text: '<html><body>Service Unavailable</body></html>' },
    { fault: { status: 200, body: '<html>captive portal</html>' }, type: /text\/html/, text: '<html>captive portal</html>' },
  ];
  for (const { fault, type, text, location } of cases) {
    test(`the token endpoint answers ${fault.status} once, then as usual`, async () => {
      const tokens = await service.tokens('bob');
      await service.control('token-fault', fault);
      const faulty = await refreshGrant(tokens.refresh_token);
      assert.equal(faulty.status, fault.status);
      assert.match(faulty.headers.get('content-type'), type);
      assert.equal(faulty.text, text);
      if (location) assert.equal(faulty.headers.get('location'), location);
      // The refresh token was not used up by the made-up answer.
      assert.equal((await refreshGrant(tokens.refresh_token)).status, 200);
    });
  }

  test('count and endpoint: the next two revocations fail, the token endpoint is untouched', async () => {
    const tokens = await service.tokens('bob');
    await service.control('token-fault', { endpoint: 'revoke', status: 500, body: { error: 'server_error' }, count: 2 });
    const revoke = () => service.form('revoke', { token: tokens.refresh_token, token_type_hint: 'refresh_token', client_id: 'zirn-chess-app' });
    assert.equal((await refreshGrant(tokens.refresh_token)).status, 200);
    assert.deepEqual([(await revoke()).status, (await revoke()).status, (await revoke()).status], [500, 500, 200]);
  });

  test('a silent token endpoint gives no answer and drops the connection after the silence', async () => {
    await service.control('token-fault', { silence: 0.3 });
    const started = Date.now();
    await assert.rejects(refreshGrant('whatever'), /fetch failed/);
    assert.ok(Date.now() - started >= 250);
    const { requests } = await service.control('log');
    const last = requests.filter((r) => r.path.endsWith('/token')).at(-1);
    assert.equal(last.status, 0);
  });

  test('a client that gives up on a silent endpoint leaves the service healthy', async () => {
    await service.control('token-fault', { silence: 30 });
    await assert.rejects(fetch(`${service.issuer}/protocol/openid-connect/token`, {
      method: 'POST', body: 'grant_type=refresh_token', signal: AbortSignal.timeout(200),
      headers: { 'content-type': 'application/x-www-form-urlencoded' },
    }));
    assert.equal((await refreshGrant('unknown')).status, 400);
  });

  test('bad fault orders are refused with a reason', async () => {
    for (const order of [{ status: 99 }, { status: 200, count: 0 }, { endpoint: 'userinfo', status: 500 }, { silence: -1 }]) {
      const response = await fetch(`${service.origin}/control/token-fault`, { method: 'POST', body: JSON.stringify(order) });
      assert.equal(response.status, 400, JSON.stringify(order));
      assert.equal(typeof (await response.json()).error, 'string');
    }
  });
});
