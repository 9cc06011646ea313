// Faults that tests order through the control route: made-up answers, silences, held event
// polls and delays. Each rule applies to the next `count` matching requests (1 unless told),
// or to every one until a reset when `always` is set.
import { EventEmitter } from 'node:events';

// Checks a made-up answer {status, body, contentType, headers}; returns a reason text when
// it cannot be sent.
export function cannedProblem(value) {
  if (!Number.isInteger(value.status) || value.status < 100 || value.status > 599) return 'status must be an integer from 100 to 599';
  if (value.contentType !== undefined && typeof value.contentType !== 'string') return 'contentType must be a text';
  if (value.headers !== undefined) {
    if (value.headers === null || typeof value.headers !== 'object' || Array.isArray(value.headers)) return 'headers must be an object';
    if (Object.values(value.headers).some((v) => typeof v !== 'string')) return 'header values must be texts';
  }
  return undefined;
}

export function countProblem(value) {
  if (value.count !== undefined && (!Number.isInteger(value.count) || value.count < 1)) return 'count must be a positive integer';
  if (value.always !== undefined && typeof value.always !== 'boolean') return 'always must be true or false';
  return undefined;
}

class Rules {
  #rules = [];

  add(rule) {
    this.#rules.push({ ...rule, left: rule.always ? Infinity : (rule.count ?? 1) });
  }

  // The first rule that matches, used up by one.
  take(matches) {
    const index = this.#rules.findIndex(matches);
    if (index < 0) return undefined;
    const rule = this.#rules[index];
    rule.left -= 1;
    if (rule.left <= 0) this.#rules.splice(index, 1);
    return rule;
  }
}

export class Faults extends EventEmitter {
  constructor() {
    super();
    this.setMaxListeners(0);
    this.clear();
  }

  clear() {
    this.endpoints = new Rules();
    this.players = new Rules();
    this.moves = new Rules();
    this.eventAnswers = new Rules();
    this.delays = new Rules();
    this.eventsHeld = false;
    this.emit('events');
  }

  holdEvents(held) {
    this.eventsHeld = held;
    this.emit('events');
  }

  delayFor(method, path) {
    return this.delays.take((r) => path.startsWith(r.path) && (r.method === undefined || r.method === method))?.ms ?? 0;
  }

  endpointFault(endpoint) {
    return this.endpoints.take((r) => r.endpoint === endpoint);
  }

  playerFault(player, method, path) {
    return this.players.take((r) => r.player === player && (r.path === undefined || path.startsWith(r.path))
      && (r.method === undefined || r.method === method));
  }

  moveFault(player, game) {
    return this.moves.take((r) => (r.player === undefined || r.player === player) && (r.game === undefined || r.game === game));
  }

  eventsFault() {
    return this.eventAnswers.take(() => true);
  }
}
