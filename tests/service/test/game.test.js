// The game service over HTTP: two players challenge, accept, play and resign; the events
// feed; refusals; blocks; and the control route's faults.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { player, startService } from '../testing/support.js';

let service;
let alice;
let bob;
before(async () => {
  service = await startService();
  [alice, bob] = await Promise.all([player(service, 'alice'), player(service, 'bob')]);
});
after(async () => { assert.equal(await service.stop(), 0); });
beforeEach(() => service.control('reset', {}));

const ALICE = { player: 'alice', display_name: 'Alice' };
const BOB = { player: 'bob', display_name: 'Bob' };

async function startGame(white = alice, black = bob, blackId = 'bob') {
  const challenged = await white.call('POST', '/challenges', { player: blackId });
  assert.equal(challenged.status, 201, JSON.stringify(challenged.body));
  const accepted = await black.call('POST', `/challenges/${challenged.body.challenge}/accept`);
  assert.equal(accepted.status, 201, JSON.stringify(accepted.body));
  return { challenge: challenged.body.challenge, game: accepted.body.game };
}

async function play(game, moves) {
  for (const [i, move] of moves.entries()) {
    const mover = i % 2 === 0 ? alice : bob;
    const answer = await mover.call('POST', `/games/${game}/moves`, { move, seq: i });
    assert.equal(answer.status, 200, `${move}: ${JSON.stringify(answer.body)}`);
  }
}

// Waits until the service holds that many events polls.
async function untilPolls(count) {
  for (let tries = 0; (await service.control('state')).polls !== count; tries += 1) {
    assert.ok(tries < 2000, `the service never held ${count} polls`);
  }
}

const events = async (who, after, wait = 0) => (await who.call('GET', `/events?after=${after}&wait=${wait}`)).body;
const kinds = (page) => page.events.map((e) => e.kind);

describe('a game between two players', () => {
  test('challenge, accept, moves both ways, resignation, and what each player reads', async () => {
    const challenged = await alice.call('POST', '/challenges', { player: 'bob' });
    assert.equal(challenged.status, 201);
    const c = challenged.body.challenge;
    assert.deepEqual(challenged.body, { challenge: c, opponent: BOB });
    assert.deepEqual((await bob.call('GET', '/challenges')).body, { incoming: [{ challenge: c, opponent: ALICE }], outgoing: [] });
    assert.deepEqual((await alice.call('GET', '/challenges')).body, { incoming: [], outgoing: [{ challenge: c, opponent: BOB }] });

    const accepted = await bob.call('POST', `/challenges/${c}/accept`);
    const g = accepted.body.game;
    assert.deepEqual(accepted.body, { challenge: c, game: g });
    assert.deepEqual((await bob.call('GET', '/challenges')).body, { incoming: [], outgoing: [] });

    await play(g, ['e2e4', 'e7e5', 'g1f3']);
    const seen = (await bob.call('GET', `/games/${g}`)).body;
    assert.deepEqual(seen, {
      game: g, you: 'black', opponent: ALICE, status: 'open', result: '', reason: '', seq: 3, moves: ['e2e4', 'e7e5', 'g1f3'],
    });
    assert.deepEqual((await alice.call('GET', '/games?status=open')).body, {
      games: [{ game: g, you: 'white', opponent: BOB, status: 'open', result: '', reason: '', your_turn: false, seq: 3 }],
    });
    assert.equal((await bob.call('GET', '/games?status=open')).body.games[0].your_turn, true);

    const resigned = await bob.call('POST', `/games/${g}/resign`);
    assert.deepEqual(resigned, { ...resigned, status: 200, body: { game: g, status: 'finished', result: '1-0', reason: 'resignation' } });
    assert.deepEqual((await alice.call('GET', '/games?status=open')).body, { games: [] });
    const finished = (await alice.call('GET', '/games?status=finished')).body.games;
    assert.deepEqual(finished, [{ game: g, you: 'white', opponent: BOB, status: 'finished', result: '1-0', reason: 'resignation', your_turn: false, seq: 3 }]);
    assert.deepEqual((await alice.call('GET', '/record')).body, {
      record: { wins: 1, losses: 0, draws: 0 }, opponents: [{ opponent: BOB, record: { wins: 1, losses: 0, draws: 0 } }],
    });
    assert.deepEqual((await bob.call('GET', '/record')).body.record, { wins: 0, losses: 1, draws: 0 });
    assert.equal((await alice.call('POST', `/games/${g}/resign`)).body.error, 'game_over');
  });

  test('the feed gives each player its own events in order, with a rising cursor', async () => {
    const { challenge, game } = await startGame();
    await play(game, ['d2d4']);
    const forAlice = await events(alice, 0);
    const forBob = await events(bob, 0);
    assert.deepEqual(kinds(forBob), ['challenge_received', 'game_started', 'move']);
    assert.deepEqual(kinds(forAlice), ['game_started', 'move']);
    assert.deepEqual(forBob.events[0], { kind: 'challenge_received', challenge, opponent: ALICE, id: forBob.events[0].id });
    assert.deepEqual(forAlice.events[0], { kind: 'game_started', game, challenge, opponent: BOB, you: 'white', id: forAlice.events[0].id });
    assert.equal(forBob.events[1].you, 'black');
    assert.deepEqual(forBob.events[2], { kind: 'move', game, move: 'd2d4', by: 'white', seq: 1, id: forBob.events[2].id });
    for (const page of [forAlice, forBob]) {
      const ids = page.events.map((e) => e.id);
      assert.ok(ids.every((id, i) => i === 0 || id > ids[i - 1]));
      assert.ok(page.next >= ids.at(-1));
    }
    // Only what came after the cursor, and the cursor stays where it was when nothing did.
    const later = await events(bob, forBob.events[1].id);
    assert.deepEqual(kinds(later), ['move']);
    assert.deepEqual(await events(bob, forBob.next), { events: [], next: forBob.next });
  });

  test('the long poll answers as soon as an event arrives for its player', async () => {
    const { next } = await events(bob, 0);
    const polling = bob.call('GET', `/events?after=${next}&wait=20`);
    const alicePolling = alice.call('GET', `/events?after=${(await events(alice, 0)).next}&wait=1`);
    await alice.call('POST', '/challenges', { player: 'bob' });
    const answered = await polling;
    assert.equal(answered.status, 200);
    assert.deepEqual(kinds(answered.body), ['challenge_received']);
    assert.ok(answered.body.next > next);
    // Alice's poll saw nothing of Bob's event and ends empty after its wait.
    assert.deepEqual((await alicePolling).body.events, []);
  });

  test('the first poll of a feed is answered at once with a cursor that holds the next poll', async () => {
    const first = await events(alice, 0, 30);
    assert.deepEqual(first.events, []);
    assert.ok(first.next >= 1);
    let settled = false;
    const second = alice.call('GET', `/events?after=${first.next}&wait=30`).then((answer) => { settled = true; return answer; });
    await untilPolls(1);
    assert.equal((await bob.call('GET', '/record')).status, 200);
    assert.equal(settled, false);
    await startGame();
    assert.deepEqual(kinds((await second).body), ['game_started']);
    assert.deepEqual(kinds(await events(alice, 0, 30)), ['game_started']);
  });

  test('a checkmate ends the game with the result and reason, and both players hear of it', async () => {
    const { game } = await startGame();
    await play(game, ['f2f3', 'e7e5', 'g2g4', 'd8h4']);
    const detail = (await alice.call('GET', `/games/${game}`)).body;
    assert.deepEqual([detail.status, detail.result, detail.reason, detail.seq], ['finished', '0-1', 'checkmate', 4]);
    for (const who of [alice, bob]) {
      const last = (await events(who, 0)).events.at(-1);
      assert.deepEqual(last, { kind: 'game_over', game, result: '0-1', reason: 'checkmate', opponent: last.opponent, id: last.id });
    }
    assert.deepEqual((await bob.call('GET', '/record')).body.record, { wins: 1, losses: 0, draws: 0 });
  });

  test('a promotion is written with its letter and needs it', async () => {
    const { game } = await startGame();
    await play(game, ['h2h4', 'g7g5', 'h4g5', 'g8f6', 'g5g6', 'f6e4', 'g6g7', 'e4c5']);
    assert.equal((await alice.call('POST', `/games/${game}/moves`, { move: 'g7h8', seq: 8 })).body.error, 'illegal_move');
    const promoted = await alice.call('POST', `/games/${game}/moves`, { move: 'g7h8n', seq: 8 });
    assert.deepEqual(promoted.body, { game, move: 'g7h8n', seq: 9, status: 'open', result: '', reason: '' });
  });
});

describe('refusals', () => {
  test('moves: stale seq, wrong turn, illegal text, unknown game and bad bodies', async () => {
    const { game } = await startGame();
    await play(game, ['e2e4']);
    const cases = [
      [bob, { move: 'e7e5', seq: 0 }, 409, { error: 'stale_seq', game, seq: 1 }],
      [bob, { move: 'e7e5', seq: 2 }, 409, { error: 'stale_seq', game, seq: 1 }],
      [alice, { move: 'd2d4', seq: 1 }, 409, { error: 'not_your_turn', game, seq: 1 }],
      [bob, { move: 'e7e4', seq: 1 }, 422, { error: 'illegal_move', game, seq: 1 }],
      [bob, { move: 'E7E5', seq: 1 }, 422, { error: 'illegal_move', game, seq: 1 }],
      [bob, { move: 'e7e5q', seq: 1 }, 422, { error: 'illegal_move', game, seq: 1 }],
      [bob, { move: 'e7e5', seq: '1' }, 400, { error: 'bad_request' }],
      [bob, { seq: 1 }, 400, { error: 'bad_request' }],
    ];
    for (const [who, body, status, answer] of cases) {
      const refused = await who.call('POST', `/games/${game}/moves`, body);
      assert.deepEqual([refused.status, refused.body], [status, answer], JSON.stringify(body));
    }
    assert.equal((await bob.call('GET', `/games/${game}`)).body.seq, 1);
    assert.deepEqual((await bob.call('POST', '/games/g999999/moves', { move: 'e7e5', seq: 1 })).body, { error: 'no_game' });
  });

  test('challenges: open game, already challenged, challenge over, wrong player, unknown ids', async () => {
    const { game } = await startGame();
    assert.deepEqual((await bob.call('POST', '/challenges', { player: 'alice' })).body, { error: 'open_game', game });
    await alice.call('POST', `/games/${game}/resign`);
    const c = (await bob.call('POST', '/challenges', { player: 'alice' })).body.challenge;
    const again = await alice.call('POST', '/challenges', { player: 'bob' });
    assert.deepEqual([again.status, again.body], [409, { error: 'already_challenged', challenge: c }]);
    assert.equal((await bob.call('POST', `/challenges/${c}/accept`)).status, 403);
    assert.equal((await alice.call('POST', `/challenges/${c}/decline`)).status, 200);
    for (const [method, path] of [['POST', `/challenges/${c}/accept`], ['POST', `/challenges/${c}/decline`], ['DELETE', `/challenges/${c}`]]) {
      const who = method === 'DELETE' ? bob : alice;
      const over = await who.call(method, path);
      assert.deepEqual([over.status, over.body], [409, { error: 'challenge_over', challenge: c }], path);
    }
    assert.equal((await alice.call('POST', '/challenges/c999999/accept')).status, 404);
    assert.deepEqual((await alice.call('POST', '/challenges', { player: 'nobody' })).body, { error: 'unknown_player' });
    assert.equal((await alice.call('POST', '/challenges', { player: 'alice' })).status, 400);
    assert.equal((await alice.call('POST', '/challenges', [])).status, 400);
  });

  test('a withdrawn challenge tells the challenged player', async () => {
    const c = (await alice.call('POST', '/challenges', { player: 'bob' })).body.challenge;
    assert.deepEqual((await alice.call('DELETE', `/challenges/${c}`)).body, { challenge: c });
    assert.deepEqual(kinds(await events(bob, 0)), ['challenge_received', 'challenge_withdrawn']);
    assert.deepEqual((await bob.call('GET', '/challenges')).body.incoming, []);
  });

  test('a player who declined and blocked cannot be challenged by the blocked one until unblocked', async () => {
    const c = (await alice.call('POST', '/challenges', { player: 'bob' })).body.challenge;
    assert.deepEqual((await bob.call('POST', `/challenges/${c}/decline`, { block: true })).body, { challenge: c, blocked: true });
    const declined = (await events(alice, 0)).events.at(-1);
    assert.deepEqual(declined, { kind: 'challenge_declined', challenge: c, opponent: BOB, id: declined.id });
    assert.deepEqual((await bob.call('GET', '/blocks')).body, { blocks: [ALICE] });
    const blocked = await alice.call('POST', '/challenges', { player: 'bob' });
    assert.deepEqual([blocked.status, blocked.body], [403, { error: 'blocked' }]);
    // The blocking player may still challenge.
    const back = (await bob.call('POST', '/challenges', { player: 'alice' })).body.challenge;
    await bob.call('DELETE', `/challenges/${back}`);
    assert.deepEqual((await bob.call('DELETE', '/blocks/alice')).body, { player: 'alice' });
    assert.equal((await bob.call('DELETE', '/blocks/alice')).status, 404);
    assert.equal((await alice.call('POST', '/challenges', { player: 'bob' })).status, 201);
  });

  test('reports: a second report of the same player is refused with 429 already_reported', async () => {
    const { game } = await startGame();
    const first = await alice.call('POST', '/reports', { player: 'bob', reason: 'harassment', game });
    assert.equal(first.status, 201);
    const second = await alice.call('POST', '/reports', { player: 'bob', reason: 'other' });
    assert.deepEqual([second.status, second.body], [429, { error: 'already_reported' }]);
    assert.equal((await alice.call('POST', '/reports', { player: 'bob', reason: 'rude' })).status, 400);
    assert.equal((await bob.call('POST', '/reports', { player: 'alice', reason: 'cheating' })).status, 201);
  });

  test('each player sees only its own games and challenges', async () => {
    const carol = await player(service, 'carol', { create: true });
    const { challenge, game } = await startGame();
    assert.deepEqual((await carol.call('GET', `/games/${game}`)).body, { error: 'no_game' });
    assert.equal((await carol.call('POST', `/games/${game}/moves`, { move: 'e2e4', seq: 0 })).status, 404);
    assert.equal((await carol.call('DELETE', `/challenges/${challenge}`)).status, 404);
    assert.deepEqual((await carol.call('GET', '/games')).body, { games: [] });
    assert.deepEqual((await events(carol, 0)).events, []);
  });

  test('no token, an unknown token and a token of another kind get 401', async () => {
    for (const token of ['', 'not-a-token', alice.tokens.refresh_token, alice.tokens.id_token]) {
      const answer = await service.call(token, 'GET', '/record');
      assert.deepEqual([answer.status, answer.body], [401, { error: 'invalid_token' }]);
      assert.match(answer.headers.get('www-authenticate'), /^Bearer/);
    }
  });

  test('unknown paths, wrong methods and bad queries', async () => {
    assert.equal((await alice.call('GET', '/nothing')).status, 404);
    assert.equal((await alice.call('PUT', '/record')).status, 405);
    assert.deepEqual((await alice.call('GET', '/games?status=maybe')).body, { error: 'bad_status' });
    assert.deepEqual((await alice.call('GET', '/events?after=x')).body, { error: 'bad_after' });
    assert.deepEqual((await alice.call('GET', '/events?after=0&wait=-1')).body, { error: 'bad_wait' });
    assert.deepEqual((await alice.call('GET', '/players?limit=0')).body, { error: 'bad_limit' });
  });
});

describe('players and presence', () => {
  test('the players list comes in pages with a next cursor; presence shows who is online', async () => {
    await alice.call('PUT', '/presence');
    const first = (await alice.call('GET', '/players?limit=1')).body;
    assert.deepEqual(first.players, [{ ...ALICE, online: true, you: true, record: { wins: 0, losses: 0, draws: 0 } }]);
    const second = (await alice.call('GET', `/players?limit=1&cursor=${first.next}`)).body;
    assert.deepEqual(second.players[0], { ...BOB, online: false, you: false, record: { wins: 0, losses: 0, draws: 0 } });
    const all = (await bob.call('GET', '/players?limit=50')).body;
    assert.equal(all.next, '');
    assert.deepEqual((await bob.call('GET', '/online')).body, { players: [{ ...ALICE, you: false }] });
    assert.equal((await alice.call('DELETE', '/presence')).status, 204);
    assert.deepEqual((await bob.call('GET', '/online')).body, { players: [] });
  });

  test('online players come first, each group in account order, across pages', async () => {
    const RECORD = { wins: 0, losses: 0, draws: 0 };
    await bob.call('PUT', '/presence');
    const first = (await alice.call('GET', '/players?limit=1')).body;
    assert.deepEqual(first.players, [{ ...BOB, online: true, you: false, record: RECORD }]);
    const second = (await alice.call('GET', `/players?limit=1&cursor=${first.next}`)).body;
    assert.deepEqual(second.players, [{ ...ALICE, online: false, you: true, record: RECORD }]);
    await alice.call('PUT', '/presence');
    const all = (await alice.call('GET', '/players')).body.players;
    assert.deepEqual(all.slice(0, 2).map((p) => [p.player, p.online]), [['alice', true], ['bob', true]]);
    assert.ok(all.slice(2).every((p) => !p.online), JSON.stringify(all));
  });

  test('a presence change between two page reads neither skips nor repeats a player', async () => {
    const accounts = (await service.control('accounts')).accounts.map((a) => a.player);
    // Bob comes online after the first page, or goes offline after it; the pages keep the
    // order of the first read.
    for (const [bobOnlineFirst, change] of [[false, 'PUT'], [true, 'DELETE']]) {
      await service.control('reset', {});
      if (bobOnlineFirst) await bob.call('PUT', '/presence');
      let page = (await alice.call('GET', '/players?limit=1')).body;
      const listed = page.players.map((p) => p.player);
      assert.equal((await bob.call(change, '/presence')).status, 204);
      while (page.next !== '') {
        page = (await alice.call('GET', `/players?limit=1&cursor=${page.next}`)).body;
        listed.push(...page.players.map((p) => p.player));
      }
      const expected = bobOnlineFirst ? ['bob', ...accounts.filter((id) => id !== 'bob')] : accounts;
      assert.deepEqual(listed, expected, change);
    }
  });
});

describe('ids in paths', () => {
  test('a percent-encoded id is decoded as one segment and logged', async () => {
    const { game } = await startGame();
    const encoded = [...game].map((ch) => `%${ch.charCodeAt(0).toString(16)}`).join('');
    assert.equal((await alice.call('GET', `/games/${encoded}`)).body.game, game);
    assert.deepEqual((await alice.call('GET', '/games/a%2Fb')).body, { error: 'no_game' });
    assert.equal((await alice.call('GET', '/games/%zz')).status, 400);
    const { requests } = await service.control('log');
    const logged = requests.find((r) => r.path === '/api/v1/games/a%2Fb');
    assert.deepEqual(logged.segments, ['api', 'v1', 'games', 'a/b']);
    assert.equal(logged.status, 404);
    assert.equal(logged.player, 'alice');
  });
});

describe('control route', () => {
  test('the request log holds time, method, path, query, bearer, body and status', async () => {
    await alice.call('POST', '/challenges', { player: 'bob' });
    await bob.call('GET', '/events?after=0&wait=5');
    const { requests } = await service.control('log');
    const [challenge, poll] = requests;
    assert.deepEqual({ ...challenge, time: 'T', n: 0 }, {
      n: 0, time: 'T', method: 'POST', path: '/api/v1/challenges', segments: ['api', 'v1', 'challenges'], query: '',
      bearer: alice.tokens.access_token, body: '{"player":"bob"}', status: 201, player: 'alice',
    });
    assert.ok(!Number.isNaN(Date.parse(challenge.time)));
    assert.equal(poll.query, 'after=0&wait=5');
    assert.equal(poll.bearer, bob.tokens.access_token);
  });

  test('the next N requests of a player get the chosen answer; other players are untouched', async () => {
    await service.control('fail', { player: 'alice', status: 503, body: '<html>down</html>', count: 2 });
    const statuses = [];
    for (let i = 0; i < 2; i += 1) {
      const response = await fetch(`${service.api}/record`, { headers: { authorization: `Bearer ${alice.tokens.access_token}` } });
      statuses.push([response.status, await response.text()]);
    }
    assert.equal((await bob.call('GET', '/record')).status, 200);
    assert.deepEqual(statuses, [[503, '<html>down</html>'], [503, '<html>down</html>']]);
    assert.equal((await alice.call('GET', '/record')).status, 200);
    await service.control('fail', { player: 'bob', status: 401, body: { error: 'invalid_token' } });
    assert.deepEqual((await bob.call('GET', '/record')).body, { error: 'invalid_token' });
  });

  test('a made-up answer can wait for one path and method', async () => {
    await service.control('fail', { player: 'alice', path: '/api/v1/games/g', method: 'GET', status: 200, body: { status: 'made up' } });
    assert.equal((await alice.call('GET', '/record')).status, 200);
    assert.equal((await alice.call('POST', '/games/g1/resign')).status, 404);
    assert.deepEqual((await alice.call('GET', '/games/g1')).body, { status: 'made up' });
    assert.deepEqual((await alice.call('GET', '/games/g1')).body, { error: 'no_game' });
    await assert.rejects(service.control('fail', { player: 'alice', path: 'games', status: 200 }), /path must begin with/);
  });

  test('the next move is refused as told, and the game stays as it was', async () => {
    const { game } = await startGame();
    await service.control('refuse-move', { game });
    const refused = await alice.call('POST', `/games/${game}/moves`, { move: 'e2e4', seq: 0 });
    assert.deepEqual([refused.status, refused.body], [409, { error: 'refused' }]);
    assert.equal((await alice.call('GET', `/games/${game}`)).body.seq, 0);
    assert.equal((await alice.call('POST', `/games/${game}/moves`, { move: 'e2e4', seq: 0 })).status, 200);
  });

  test('an injected event reaches the player\'s poll with a new number', async () => {
    const { next } = await events(alice, 0);
    const polling = alice.call('GET', `/events?after=${next}&wait=20`);
    await service.control('event', { player: 'alice', event: { kind: 'your_turn', game: 'g7', seq: 5, opponent: BOB } });
    const page = (await polling).body;
    assert.equal(page.events.length, 1);
    assert.deepEqual(page.events[0], { kind: 'your_turn', game: 'g7', seq: 5, opponent: BOB, id: page.next });
    assert.ok(page.next > next);
  });

  test('held polls stay open until released; a 5xx order answers the next poll with it', async () => {
    await service.control('events', { mode: 'hold' });
    let settled = false;
    const polling = alice.call('GET', '/events?after=0&wait=0').then((answer) => { settled = true; return answer; });
    await untilPolls(1);
    // An event and a whole other round trip go by while the poll that would be answered at once is held.
    await service.control('event', { player: 'alice', event: { kind: 'move', game: 'g1' } });
    assert.equal((await bob.call('GET', '/record')).status, 200);
    assert.equal(settled, false);
    await service.control('events', { mode: 'normal' });
    assert.deepEqual(kinds((await polling).body), ['move']);

    await service.control('events', { mode: 'answer', status: 503, body: '<html>busy</html>' });
    const busy = await fetch(`${service.api}/events?after=0&wait=5`, { headers: { authorization: `Bearer ${alice.tokens.access_token}` } });
    assert.deepEqual([busy.status, await busy.text()], [503, '<html>busy</html>']);
    assert.equal((await alice.call('GET', '/events?after=0&wait=5')).status, 200);
  });

  test('a delayed route answers after the delay', async () => {
    await service.control('delay', { path: '/api/v1/record', method: 'GET', ms: 300 });
    const started = Date.now();
    assert.equal((await alice.call('GET', '/record')).status, 200);
    assert.ok(Date.now() - started >= 290);
  });

  test('a cancelled long poll is dropped with its listeners, and the service stays healthy', async () => {
    const before = await service.control('state');
    const { next } = await events(alice, 0);
    const cancel = new AbortController();
    const poll = fetch(`${service.api}/events?after=${next}&wait=30`, {
      headers: { authorization: `Bearer ${alice.tokens.access_token}` }, signal: cancel.signal,
    });
    // Wait until the service holds the poll, then walk away from it.
    await untilPolls(before.polls + 1);
    cancel.abort();
    await assert.rejects(poll);
    await untilPolls(before.polls);
    assert.deepEqual(await service.control('state'), before);
    const { requests } = await service.control('log');
    assert.equal(requests.at(-1).status, 0);
    // Events after the cancelled poll are still delivered to the next one.
    await alice.call('POST', '/challenges', { player: 'bob' });
    assert.deepEqual(kinds(await events(bob, 0)), ['challenge_received']);
  });

  test('reset empties games, challenges, feeds and the log, and numbers go on', async () => {
    const { game } = await startGame();
    const last = (await events(alice, 0)).next;
    await service.control('reset', {});
    assert.deepEqual((await alice.call('GET', '/games')).body, { games: [] });
    assert.equal((await alice.call('GET', `/games/${game}`)).status, 404);
    assert.deepEqual((await service.control('log')).requests.map((r) => r.path), ['/api/v1/games', `/api/v1/games/${game}`]);
    const { game: again } = await startGame();
    assert.notEqual(again, game);
    assert.ok((await events(alice, 0)).events[0].id > last);
  });
});

describe('an account made through the control route', () => {
  // A service of its own: the account stays for good, and the lists of the tests above count accounts.
  let own;
  before(async () => { own = await startService(); });
  after(async () => { assert.equal(await own.stop(), 0); });

  test('keeps its display name as given, and the service writes a lone surrogate as its escape', async () => {
    await own.control('account', { username: 'lone', display_name: 'Lo\ud800ne' });
    await assert.rejects(own.control('account', { username: 'lone', display_name: 'Again' }), /That user name is taken/);
    await assert.rejects(own.control('account', { username: 'x y', display_name: 'X' }), /A user name is/);
    await assert.rejects(own.control('account', { username: 'nameless' }), /display_name must be a text/);
    const [lone, ally] = await Promise.all([player(own, 'lone'), player(own, 'alice')]);
    assert.equal((await lone.call('POST', '/challenges', { player: 'alice' })).status, 201);
    const feed = await fetch(`${own.api}/events?after=0&wait=0`, { headers: { authorization: `Bearer ${ally.tokens.access_token}` } });
    assert.match(await feed.text(), /"display_name":"Lo\\ud800ne"/);
    const players = (await ally.call('GET', '/players')).body.players;
    assert.deepEqual(players.map((p) => p.display_name), ['Alice', 'Bob', 'Lo\ud800ne']);
  });
});
