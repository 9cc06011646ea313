// The game service's REST API under /api/v1. Each request is authenticated with an access
// token of the service's own provider; the routes hand the work to the game store.
import { pollEvents } from './events_poll.js';
import { jsonObject, sendCanned, sendEmpty, sendJson } from './http.js';

const ROUTES = [
  ['PUT', ['presence'], (s, me) => s.setPresence(me, true)],
  ['DELETE', ['presence'], (s, me) => s.setPresence(me, false)],
  ['GET', ['online'], (s, me) => s.online(me)],
  ['GET', ['players'], (s, me, _, q) => s.players(me, q.get('limit'), q.get('cursor'))],
  ['GET', ['challenges'], (s, me) => s.challengeLists(me)],
  ['POST', ['challenges'], (s, me, _, __, body) => s.challenge(me, body)],
  ['DELETE', ['challenges', ':id'], (s, me, id) => s.withdraw(me, id)],
  ['POST', ['challenges', ':id', 'accept'], (s, me, id) => s.accept(me, id)],
  ['POST', ['challenges', ':id', 'decline'], (s, me, id, _, body) => s.decline(me, id, body)],
  ['GET', ['games'], (s, me, _, q) => s.gameList(me, q.get('status'))],
  ['GET', ['games', ':id'], (s, me, id) => s.gameDetail(me, id)],
  ['POST', ['games', ':id', 'moves'], (s, me, id, _, body) => s.move(me, id, body)],
  ['POST', ['games', ':id', 'resign'], (s, me, id) => s.resign(me, id)],
  ['GET', ['record'], (s, me) => s.recordSummary(me)],
  ['GET', ['blocks'], (s, me) => s.blockList(me)],
  ['DELETE', ['blocks', ':id'], (s, me, id) => s.unblock(me, id)],
  ['POST', ['reports'], (s, me, _, __, body) => s.report(me, body)],
  ['GET', ['events'], 'events'],
];

function match(pattern, segments) {
  if (pattern.length !== segments.length) return undefined;
  let id;
  for (let i = 0; i < pattern.length; i += 1) {
    if (pattern[i] === ':id') {
      if (segments[i] === '') return undefined;
      id = segments[i];
    } else if (pattern[i] !== segments[i]) {
      return undefined;
    }
  }
  return { id };
}

export function makeGameApi(store, faults, authenticate) {
  // segments: the decoded path segments after /api/v1.
  return async function api(req, res, segments, query, bodyText, entry) {
    const account = await authenticate(entry.bearer);
    if (!account) {
      return sendJson(res, 401, { error: 'invalid_token' }, { 'WWW-Authenticate': 'Bearer error="invalid_token"' });
    }
    const me = account.id;
    entry.player = me;
    const injected = faults.playerFault(me, req.method, entry.path);
    if (injected) return sendCanned(res, injected);

    let found;
    let pathKnown = false;
    for (const [method, pattern, handler] of ROUTES) {
      const m = match(pattern, segments);
      if (!m) continue;
      pathKnown = true;
      if (method === req.method) {
        found = { handler, id: m.id };
        break;
      }
    }
    if (!found) return sendJson(res, pathKnown ? 405 : 404, { error: pathKnown ? 'method_not_allowed' : 'not_found' });
    if (found.handler === 'events') return pollEvents(store, faults, me, query, res);

    let body;
    if (bodyText !== '') {
      body = jsonObject(bodyText);
      if (!body) return sendJson(res, 400, { error: 'bad_request' });
    }
    if (segments[0] === 'games' && segments[2] === 'moves') {
      const refused = faults.moveFault(me, found.id);
      if (refused) return sendCanned(res, refused);
    }
    const { status, body: answer } = found.handler(store, me, found.id, query, body);
    if (answer === undefined) return sendEmpty(res, status);
    return sendJson(res, status, answer);
  };
}
