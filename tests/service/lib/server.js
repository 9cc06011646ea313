// The local service: one HTTP server on 127.0.0.1 that holds the login provider under the
// realm path, the game service under /api/v1 and the control route for tests under /control.
import http from 'node:http';
import { setTimeout as sleep } from 'node:timers/promises';
import { Accounts } from './accounts.js';
import { makeControl } from './control.js';
import { Faults } from './faults.js';
import { makeGameApi } from './game_api.js';
import { GameStore } from './game_store.js';
import { bearerOf, pathSegments, readBody, sendCanned, sendJson } from './http.js';
import { makeLoginPages } from './login_pages.js';
import { accountOfAccessToken, ENDPOINTS, LOGIN_PATH, makeProvider, REALM_PATH } from './provider.js';
import { RequestLog } from './request_log.js';

export const TEST_USERS = [
  { username: 'alice', displayName: 'Alice' },
  { username: 'bob', displayName: 'Bob' },
];
const API_PATH = '/api/v1';
const CONTROL_PATH = '/control/';

// Starts the service; resolves to {port, issuer, api, close()} once it listens.
export async function startService({ port = 0 } = {}) {
  const server = http.createServer();
  // The events long poll may be held longer than Node's default request limits allow.
  server.requestTimeout = 0;
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      resolve();
    });
  });
  const actualPort = server.address().port;
  const origin = `http://127.0.0.1:${actualPort}`;
  const issuer = `${origin}${REALM_PATH}`;

  const accounts = new Accounts(TEST_USERS);
  const store = new GameStore(accounts);
  const faults = new Faults();
  const log = new RequestLog();
  const provider = makeProvider(issuer, accounts);
  const providerHandler = provider.callback();
  const loginPage = makeLoginPages(provider, accounts, (id) => store.setPresence(id, false));
  const api = makeGameApi(store, faults, (token) => accountOfAccessToken(provider, accounts, token));
  const control = makeControl({ store, faults, log, accounts });
  const endpointNames = Object.fromEntries(Object.entries(ENDPOINTS).map(([name, path]) => [REALM_PATH + path, name]));

  async function endpointFault(name, res) {
    const fault = faults.endpointFault(name);
    if (!fault) return false;
    if (fault.silence === undefined) {
      sendCanned(res, fault);
      return true;
    }
    // No answer at all: the connection is dropped after the silence, or when the client leaves.
    const gone = new AbortController();
    res.once('close', () => gone.abort());
    await sleep(fault.silence * 1000, undefined, { signal: gone.signal }).catch(() => {});
    res.destroy();
    return true;
  }

  async function handle(req, res) {
    const [path, query = ''] = req.url.split(/\?(.*)/s);
    const bodyText = await readBody(req);
    if (bodyText === undefined) return sendJson(res, 413, { error: 'too_large' });
    const queryParams = new URLSearchParams(query);

    if (path.startsWith(CONTROL_PATH)) return control(req, res, path.slice(CONTROL_PATH.length), queryParams, bodyText);

    const segments = pathSegments(path);
    const entry = log.start(req, res, {
      method: req.method, path, segments: segments ?? null, query, bearer: bearerOf(req), body: bodyText,
    });
    if (!segments) return sendJson(res, 400, { error: 'bad_path' });

    const delay = faults.delayFor(req.method, path);
    if (delay > 0) await sleep(delay);
    if (res.destroyed) return undefined;

    if (path === API_PATH || path.startsWith(`${API_PATH}/`)) {
      return api(req, res, segments.slice(2), queryParams, bodyText, entry);
    }
    if (path.startsWith(`${LOGIN_PATH}/`)) return loginPage(req, res, bodyText, path);
    if (path === REALM_PATH || path.startsWith(`${REALM_PATH}/`)) {
      if (endpointNames[path] && await endpointFault(endpointNames[path], res)) return undefined;
      // Mounted below the realm path, as the issuer says.
      req.originalUrl = req.url;
      req.baseUrl = REALM_PATH;
      req.url = req.url.slice(REALM_PATH.length) || '/';
      req.body = bodyText;
      return providerHandler(req, res);
    }
    return sendJson(res, 404, { error: 'not_found' });
  }

  server.on('request', (req, res) => {
    handle(req, res).catch((error) => {
      process.stderr.write(`local-service: ${req.method} ${req.url}: ${error.stack ?? error}\n`);
      if (!res.headersSent) sendJson(res, 500, { error: 'server_error' });
      else res.destroy();
    });
  });

  return {
    port: actualPort,
    issuer,
    api: `${origin}${API_PATH}`,
    users: accounts.list(),
    close: () => new Promise((resolve) => {
      server.close(() => resolve());
      server.closeAllConnections();
    }),
  };
}
