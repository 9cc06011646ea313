// The game service's state, in memory, behind one class so that it could move to a database.
// Every operation takes the acting player's id and returns {status, body}; the HTTP routes
// only translate requests into these calls. Events are appended to per-player feeds and
// announced with the 'event' signal (the player's id), which the long polls listen for.
import { EventEmitter } from 'node:events';
import { Chess } from 'chess.js';
import { PlayerListings } from './player_listings.js';

const REPORT_REASONS = new Set(['offensive_name', 'harassment', 'cheating', 'other']);
const REPORT_WINDOW_MS = 24 * 60 * 60 * 1000;
// A heartbeat comes every 30 s; a player counts as online a while longer than that.
const ONLINE_MS = 90 * 1000;
const PAGE_LIMIT_DEFAULT = 50;
const PAGE_LIMIT_MAX = 100;

const ok = (body, status = 200) => ({ status, body });
const refuse = (status, error, extra = {}) => ({ status, body: { error, ...extra } });

export class GameStore extends EventEmitter {
  constructor(accounts, now = Date.now) {
    super();
    this.setMaxListeners(0);
    this.accounts = accounts;
    this.now = now;
    // Numbers are never reused, not even after a reset, so that a client holding an old id
    // or cursor cannot confuse it with a new one.
    this.counters = { challenge: 0, game: 0, report: 0 };
    // One numbering for all feeds. Cursor 1 stands for the feed's start in this run, so the
    // first event is 2: a client whose first poll (after=0) found nothing gets the cursor 1
    // back and is held on its next poll instead of being answered at once again.
    this.lastEvent = 1;
    // Open long polls are connections, not game state: a reset leaves them counted.
    this.polls = new Map();
    this.listings = new PlayerListings();
    this.clear();
  }

  clear() {
    this.challenges = new Map();
    this.games = new Map();
    this.feeds = new Map();
    this.blocks = new Map();
    this.reports = [];
    this.presence = new Map();
    this.listings.clear();
  }

  #nextId(kind, prefix) {
    this.counters[kind] += 1;
    return `${prefix}${this.counters[kind]}`;
  }

  opponent(id) {
    return { player: id, display_name: this.accounts.displayName(id) };
  }

  // Events -----------------------------------------------------------------------------------

  push(player, event) {
    this.lastEvent += 1;
    if (!this.feeds.has(player)) this.feeds.set(player, []);
    this.feeds.get(player).push({ ...event, id: this.lastEvent });
    this.emit('event', player);
  }

  // The player's events after the cursor, and the cursor for the next request: the newest
  // number given to any event, since every event of this player up to it is in the answer.
  eventsAfter(player, after) {
    const feed = this.feeds.get(player) ?? [];
    return { events: feed.filter((event) => event.id > after), next: this.lastEvent };
  }

  // The events poll checks in for the player, so it counts as online while one is open.
  pollStarted(player) {
    this.polls.set(player, (this.polls.get(player) ?? 0) + 1);
  }

  pollEnded(player) {
    const left = (this.polls.get(player) ?? 1) - 1;
    if (left > 0) this.polls.set(player, left);
    else this.polls.delete(player);
    this.presence.set(player, this.now());
  }

  openPolls() {
    let open = 0;
    for (const count of this.polls.values()) open += count;
    return open;
  }

  // Presence ---------------------------------------------------------------------------------

  setPresence(player, online) {
    if (online) this.presence.set(player, this.now());
    else this.presence.delete(player);
    return { status: 204 };
  }

  isOnline(player) {
    if (this.polls.has(player)) return true;
    const seen = this.presence.get(player);
    return seen !== undefined && this.now() - seen < ONLINE_MS;
  }

  online(me) {
    const players = this.accounts.list().filter((a) => this.isOnline(a.id))
      .map((a) => ({ player: a.id, display_name: a.displayName, you: a.id === me }));
    return ok({ players });
  }

  // Players ----------------------------------------------------------------------------------

  players(me, limitText, cursorText) {
    let limit = PAGE_LIMIT_DEFAULT;
    if (limitText !== null) {
      if (!/^\d{1,9}$/.test(limitText) || Number(limitText) < 1) return refuse(400, 'bad_limit');
      limit = Math.min(Number(limitText), PAGE_LIMIT_MAX);
    }
    // Online players first, each group in account order: the players page heads the online
    // ones once and the others once, so it needs them apart. Later pages keep the order of
    // the first (see PlayerListings); each entry says whether the player is online now.
    const listed = this.accounts.list().map((a) => ({ a, online: this.isOnline(a.id) }));
    const all = [...listed.filter((p) => p.online), ...listed.filter((p) => !p.online)];
    const read = this.listings.read(all.map(({ a }) => a.id), limit, cursorText);
    if (read.error) return refuse(read.status, read.error);
    const byId = new Map(listed.map((p) => [p.a.id, p]));
    const page = read.ids.map((id) => byId.get(id)).map(({ a, online }) => ({
      player: a.id,
      display_name: a.displayName,
      online,
      you: a.id === me,
      record: this.#totals(a.id),
    }));
    return ok({ players: page, next: read.next });
  }

  // Challenges -------------------------------------------------------------------------------

  #openChallengeBetween(a, b) {
    for (const c of this.challenges.values()) {
      if (c.state === 'open' && ((c.from === a && c.to === b) || (c.from === b && c.to === a))) return c;
    }
    return undefined;
  }

  #openGameBetween(a, b) {
    for (const g of this.games.values()) {
      if (g.status === 'open' && ((g.white === a && g.black === b) || (g.white === b && g.black === a))) return g;
    }
    return undefined;
  }

  #hasBlocked(player, other) {
    return this.blocks.get(player)?.has(other) ?? false;
  }

  #challengeView(c, me) {
    return { challenge: c.id, opponent: this.opponent(c.from === me ? c.to : c.from) };
  }

  challengeLists(me) {
    const open = [...this.challenges.values()].filter((c) => c.state === 'open');
    return ok({
      incoming: open.filter((c) => c.to === me).map((c) => this.#challengeView(c, me)),
      outgoing: open.filter((c) => c.from === me).map((c) => this.#challengeView(c, me)),
    });
  }

  challenge(me, body) {
    if (typeof body?.player !== 'string' || body.player === '') return refuse(400, 'bad_request');
    const target = body.player;
    if (!this.accounts.get(target)) return refuse(404, 'unknown_player');
    if (target === me) return refuse(400, 'cannot_challenge_yourself');
    if (this.#hasBlocked(target, me)) return refuse(403, 'blocked');
    const game = this.#openGameBetween(me, target);
    if (game) return refuse(409, 'open_game', { game: game.id });
    const pending = this.#openChallengeBetween(me, target);
    if (pending) return refuse(409, 'already_challenged', { challenge: pending.id });
    const c = { id: this.#nextId('challenge', 'c'), from: me, to: target, state: 'open' };
    this.challenges.set(c.id, c);
    this.push(target, { kind: 'challenge_received', challenge: c.id, opponent: this.opponent(me) });
    return ok(this.#challengeView(c, me), 201);
  }

  // A challenge that the player may see: sent by it or to it.
  #visibleChallenge(me, id) {
    const c = this.challenges.get(id);
    return c && (c.from === me || c.to === me) ? c : undefined;
  }

  withdraw(me, id) {
    const c = this.#visibleChallenge(me, id);
    if (!c) return refuse(404, 'no_challenge');
    if (c.from !== me) return refuse(403, 'not_your_challenge');
    if (c.state !== 'open') return refuse(409, 'challenge_over', { challenge: c.id });
    c.state = 'withdrawn';
    this.push(c.to, { kind: 'challenge_withdrawn', challenge: c.id, opponent: this.opponent(me) });
    return ok({ challenge: c.id });
  }

  accept(me, id) {
    const c = this.#visibleChallenge(me, id);
    if (!c) return refuse(404, 'no_challenge');
    if (c.to !== me) return refuse(403, 'not_your_challenge');
    if (c.state !== 'open') return refuse(409, 'challenge_over', { challenge: c.id });
    const existing = this.#openGameBetween(c.from, c.to);
    if (existing) return refuse(409, 'open_game', { game: existing.id, challenge: c.id });
    c.state = 'accepted';
    // The challenger plays White.
    const game = {
      id: this.#nextId('game', 'g'), white: c.from, black: c.to, challenge: c.id,
      chess: new Chess(), moves: [], status: 'open', result: '', reason: '',
    };
    this.games.set(game.id, game);
    this.push(game.white, { kind: 'game_started', game: game.id, challenge: c.id, opponent: this.opponent(game.black), you: 'white' });
    this.push(game.black, { kind: 'game_started', game: game.id, challenge: c.id, opponent: this.opponent(game.white), you: 'black' });
    return ok({ challenge: c.id, game: game.id }, 201);
  }

  decline(me, id, body) {
    const c = this.#visibleChallenge(me, id);
    if (!c) return refuse(404, 'no_challenge');
    if (c.to !== me) return refuse(403, 'not_your_challenge');
    if (c.state !== 'open') return refuse(409, 'challenge_over', { challenge: c.id });
    c.state = 'declined';
    if (body?.block === true) this.#block(me, c.from);
    this.push(c.from, { kind: 'challenge_declined', challenge: c.id, opponent: this.opponent(me) });
    return ok({ challenge: c.id, blocked: body?.block === true });
  }

  // Blocks -----------------------------------------------------------------------------------

  #block(me, other) {
    if (!this.blocks.has(me)) this.blocks.set(me, new Map());
    this.blocks.get(me).set(other, this.now());
  }

  blockList(me) {
    const blocked = [...(this.blocks.get(me)?.keys() ?? [])];
    return ok({ blocks: blocked.map((id) => this.opponent(id)) });
  }

  unblock(me, id) {
    if (!this.blocks.get(me)?.delete(id)) return refuse(404, 'not_blocked');
    return ok({ player: id });
  }

  // Games ------------------------------------------------------------------------------------

  #colourOf(game, me) {
    return game.white === me ? 'white' : 'black';
  }

  #toMove(game) {
    return game.moves.length % 2 === 0 ? 'white' : 'black';
  }

  #summary(game, me) {
    return {
      game: game.id,
      you: this.#colourOf(game, me),
      opponent: this.opponent(game.white === me ? game.black : game.white),
      status: game.status,
      result: game.result,
      reason: game.reason,
      your_turn: game.status === 'open' && this.#toMove(game) === this.#colourOf(game, me),
      seq: game.moves.length,
    };
  }

  #visibleGame(me, id) {
    const g = this.games.get(id);
    return g && (g.white === me || g.black === me) ? g : undefined;
  }

  gameList(me, statusText) {
    if (statusText !== null && statusText !== 'open' && statusText !== 'finished') return refuse(400, 'bad_status');
    const games = [...this.games.values()]
      .filter((g) => g.white === me || g.black === me)
      .filter((g) => statusText === null || (statusText === 'open') === (g.status === 'open'))
      .map((g) => this.#summary(g, me));
    return ok({ games });
  }

  gameDetail(me, id) {
    const g = this.#visibleGame(me, id);
    if (!g) return refuse(404, 'no_game');
    const { your_turn: _, ...summary } = this.#summary(g, me);
    return ok({ ...summary, moves: [...g.moves] });
  }

  #finish(game, result, reason) {
    game.status = 'finished';
    game.result = result;
    game.reason = reason;
    for (const player of [game.white, game.black]) {
      this.push(player, { kind: 'game_over', game: game.id, result, reason, opponent: this.opponent(player === game.white ? game.black : game.white) });
    }
  }

  // The game ends by itself on checkmate and on the draws that need no claim.
  #automaticEnd(game) {
    const { chess } = game;
    if (chess.isCheckmate()) return [this.#toMove(game) === 'white' ? '0-1' : '1-0', 'checkmate'];
    if (chess.isStalemate()) return ['1/2-1/2', 'stalemate'];
    if (chess.isInsufficientMaterial()) return ['1/2-1/2', 'insufficient_material'];
    if (chess.isThreefoldRepetition()) return ['1/2-1/2', 'threefold_repetition'];
    if (chess.isDrawByFiftyMoves()) return ['1/2-1/2', 'fifty_move_rule'];
    return undefined;
  }

  move(me, id, body) {
    const g = this.#visibleGame(me, id);
    if (!g) return refuse(404, 'no_game');
    if (typeof body?.move !== 'string' || !Number.isInteger(body?.seq)) return refuse(400, 'bad_request');
    if (g.status !== 'open') return refuse(409, 'game_over', { game: g.id, seq: g.moves.length });
    if (body.seq !== g.moves.length) return refuse(409, 'stale_seq', { game: g.id, seq: g.moves.length });
    if (this.#toMove(g) !== this.#colourOf(g, me)) return refuse(409, 'not_your_turn', { game: g.id, seq: g.moves.length });
    const legal = g.chess.moves({ verbose: true }).find((m) => m.lan === body.move);
    if (!legal) return refuse(422, 'illegal_move', { game: g.id, seq: g.moves.length });
    g.chess.move({ from: legal.from, to: legal.to, promotion: legal.promotion });
    g.moves.push(legal.lan);
    const by = this.#colourOf(g, me);
    for (const player of [g.white, g.black]) {
      this.push(player, { kind: 'move', game: g.id, move: legal.lan, by, seq: g.moves.length });
    }
    const end = this.#automaticEnd(g);
    if (end) this.#finish(g, ...end);
    return ok({ game: g.id, move: legal.lan, seq: g.moves.length, status: g.status, result: g.result, reason: g.reason });
  }

  resign(me, id) {
    const g = this.#visibleGame(me, id);
    if (!g) return refuse(404, 'no_game');
    if (g.status !== 'open') return refuse(409, 'game_over', { game: g.id });
    this.#finish(g, g.white === me ? '0-1' : '1-0', 'resignation');
    return ok({ game: g.id, status: g.status, result: g.result, reason: g.reason });
  }

  // Record -----------------------------------------------------------------------------------

  #score(game, me) {
    if (game.result === '1/2-1/2') return 'draws';
    const winner = game.result === '1-0' ? game.white : game.result === '0-1' ? game.black : undefined;
    if (winner === undefined) return undefined;
    return winner === me ? 'wins' : 'losses';
  }

  #totals(me, opponent) {
    const record = { wins: 0, losses: 0, draws: 0 };
    for (const g of this.games.values()) {
      if (g.status === 'open' || (g.white !== me && g.black !== me)) continue;
      if (opponent !== undefined && g.white !== opponent && g.black !== opponent) continue;
      const score = this.#score(g, me);
      if (score) record[score] += 1;
    }
    return record;
  }

  recordSummary(me) {
    const opponents = [];
    for (const g of this.games.values()) {
      if (g.status === 'open' || (g.white !== me && g.black !== me)) continue;
      const other = g.white === me ? g.black : g.white;
      if (!opponents.includes(other)) opponents.push(other);
    }
    return ok({
      record: this.#totals(me),
      opponents: opponents.map((other) => ({ opponent: this.opponent(other), record: this.#totals(me, other) })),
    });
  }

  // Reports ----------------------------------------------------------------------------------

  report(me, body) {
    if (typeof body?.player !== 'string' || typeof body?.reason !== 'string') return refuse(400, 'bad_request');
    if (!REPORT_REASONS.has(body.reason)) return refuse(400, 'bad_reason');
    if (body.game !== undefined && typeof body.game !== 'string') return refuse(400, 'bad_request');
    if (!this.accounts.get(body.player)) return refuse(404, 'unknown_player');
    if (body.player === me) return refuse(400, 'cannot_report_yourself');
    if (body.game !== undefined) {
      const g = this.#visibleGame(me, body.game);
      if (!g || (g.white !== body.player && g.black !== body.player)) return refuse(404, 'no_game');
    }
    const now = this.now();
    if (this.reports.some((r) => r.by === me && r.player === body.player && now - r.time < REPORT_WINDOW_MS)) {
      return refuse(429, 'already_reported');
    }
    const report = { id: this.#nextId('report', 'r'), by: me, player: body.player, reason: body.reason, game: body.game ?? '', time: now };
    this.reports.push(report);
    return ok({ report: report.id }, 201);
  }
}
