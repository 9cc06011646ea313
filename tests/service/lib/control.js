// The control route for tests, beside the API under /control: made-up answers, delays,
// held event polls, injected events, the request log and a reset.
import { cannedProblem, countProblem } from './faults.js';
import { jsonObject, sendJson } from './http.js';

const ENDPOINTS = new Set(['auth', 'token', 'revoke']);

function problemOf(body, checks) {
  for (const check of checks) {
    const problem = check(body);
    if (problem) return problem;
  }
  return undefined;
}

const optionalText = (name) => (b) => (b[name] !== undefined && typeof b[name] !== 'string' ? `${name} must be a text` : undefined);
const requiredText = (name) => (b) => (typeof b[name] !== 'string' || b[name] === '' ? `${name} must be a text` : undefined);

export function makeControl({ store, faults, log, accounts }) {
  const actions = {
    // {endpoint: "token"|"revoke"|"auth", status, body, contentType, headers} or
    // {endpoint, silence: seconds}: the provider's endpoint answers that, or nothing.
    'POST token-fault': (b) => {
      const endpoint = b.endpoint ?? 'token';
      if (!ENDPOINTS.has(endpoint)) return 'endpoint must be auth, token or revoke';
      const silent = b.silence !== undefined;
      if (silent && (typeof b.silence !== 'number' || !(b.silence > 0) || b.silence > 3600)) return 'silence must be a number of seconds';
      const problem = problemOf(b, [countProblem, ...(silent ? [] : [cannedProblem])]);
      if (problem) return problem;
      faults.endpoints.add({ ...b, endpoint });
      return undefined;
    },
    // {player, path?, method?, status, body, ...}: the player's next API requests (whose path
    // starts with that, of that method) get that answer.
    'POST fail': (b) => {
      if (b.path !== undefined && (typeof b.path !== 'string' || !b.path.startsWith('/'))) return 'path must begin with /';
      const problem = problemOf(b, [requiredText('player'), optionalText('method'), cannedProblem, countProblem]);
      if (problem) return problem;
      faults.players.add(b);
      return undefined;
    },
    // {player?, game?, status?, body?}: the next move (of that player or game) is refused.
    'POST refuse-move': (b) => {
      const rule = { status: 409, body: { error: 'refused' }, ...b };
      const problem = problemOf(rule, [optionalText('player'), optionalText('game'), cannedProblem, countProblem]);
      if (problem) return problem;
      faults.moves.add(rule);
      return undefined;
    },
    // {mode: "hold"} keeps every events poll open until {mode: "normal"};
    // {mode: "answer", status, body} answers the next polls with that at once.
    'POST events': (b) => {
      if (b.mode === 'hold' || b.mode === 'normal') {
        faults.holdEvents(b.mode === 'hold');
        return undefined;
      }
      if (b.mode !== 'answer') return 'mode must be hold, normal or answer';
      const problem = problemOf(b, [cannedProblem, countProblem]);
      if (problem) return problem;
      faults.eventAnswers.add(b);
      faults.emit('events');
      return undefined;
    },
    // {path, method?, ms}: requests whose path starts with that wait before they are served.
    'POST delay': (b) => {
      if (typeof b.path !== 'string' || !b.path.startsWith('/')) return 'path must begin with /';
      if (!Number.isInteger(b.ms) || b.ms < 0 || b.ms > 600000) return 'ms must be an integer from 0 to 600000';
      const problem = problemOf(b, [optionalText('method'), countProblem]);
      if (problem) return problem;
      faults.delays.add(b);
      return undefined;
    },
    // {player, event}: the event goes into the player's feed, numbered like the others.
    'POST event': (b) => {
      const problem = requiredText('player')(b);
      if (problem) return problem;
      if (b.event === null || typeof b.event !== 'object' || Array.isArray(b.event)) return 'event must be an object';
      store.push(b.player, b.event);
      return undefined;
    },
    // {username, display_name}: a new account with that display name, taken as it is: the
    // login's own page cannot give one that holds, say, half of a surrogate pair.
    'POST account': (b) => {
      const problem = problemOf(b, [requiredText('username'), requiredText('display_name')]);
      if (problem) return problem;
      const made = accounts.create(b.username, b.display_name);
      return typeof made === 'string' ? made : undefined;
    },
    'POST reset': () => {
      store.clear();
      faults.clear();
      log.clear();
      return undefined;
    },
  };

  return function control(req, res, name, query, bodyText) {
    if (req.method === 'GET' && name === 'log') {
      const since = Number(query.get('since') ?? '0');
      return sendJson(res, 200, { requests: log.since(Number.isFinite(since) ? since : 0), next: log.count });
    }
    if (req.method === 'GET' && name === 'state') {
      return sendJson(res, 200, { polls: store.openPolls(), listeners: store.listenerCount('event') });
    }
    if (req.method === 'GET' && name === 'accounts') {
      return sendJson(res, 200, {
        accounts: accounts.list().map((a) => ({ player: a.id, username: a.username, display_name: a.displayName })),
      });
    }
    const action = actions[`${req.method} ${name}`];
    if (!action) return sendJson(res, 404, { error: 'not_found' });
    const body = bodyText === '' ? {} : jsonObject(bodyText);
    if (!body) return sendJson(res, 400, { error: 'the body must be a JSON object' });
    const problem = action(body);
    if (problem) return sendJson(res, 400, { error: problem });
    return sendJson(res, 200, { ok: true });
  };
}
