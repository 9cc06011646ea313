// The players list's cursor: pages follow the order of the first read whatever happens to the
// accounts and their presence between two reads, and cursors are checked and kept for a while.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { PlayerListings } from '../lib/player_listings.js';

// Reads the list page by page; the list is as orders[0] at the first page, as orders[1] from
// the second on.
function readAll(listings, limit, [first, later]) {
  let page = listings.read(first, limit, null);
  const ids = [...page.ids];
  while (page.next !== '') {
    page = listings.read(later, limit, page.next);
    ids.push(...page.ids);
  }
  return ids;
}

describe('player listings', () => {
  test('each account of the list is read once, in the order of the first page', () => {
    const cases = [
      { name: 'presence moves players forward', limit: 2, orders: [['a', 'b', 'c', 'd'], ['c', 'd', 'a', 'b']], ids: ['a', 'b', 'c', 'd'] },
      { name: 'presence moves players back', limit: 1, orders: [['a', 'b', 'c'], ['b', 'c', 'a']], ids: ['a', 'b', 'c'] },
      { name: 'a deleted account is passed over', limit: 2, orders: [['a', 'b', 'c', 'd'], ['a', 'b', 'd']], ids: ['a', 'b', 'd'] },
      { name: 'the next cursor\'s account was deleted', limit: 1, orders: [['a', 'b', 'c'], ['a', 'c']], ids: ['a', 'c'] },
      { name: 'an account made meanwhile comes last', limit: 2, orders: [['a', 'b', 'c'], ['e', 'a', 'b', 'c']], ids: ['a', 'b', 'c', 'e'] },
      { name: 'one page holds the whole list', limit: 3, orders: [['a', 'b', 'c'], []], ids: ['a', 'b', 'c'] },
    ];
    for (const c of cases) assert.deepEqual(readAll(new PlayerListings(), c.limit, c.orders), c.ids, c.name);
  });

  test('a page read again reads the same', () => {
    const listings = new PlayerListings();
    const { next } = listings.read(['a', 'b', 'c'], 1, null);
    const second = listings.read(['c', 'b', 'a'], 1, next);
    assert.deepEqual(listings.read(['a', 'b', 'c'], 1, next), second);
    assert.deepEqual(listings.read(['a', 'b', 'c'], 1, second.next), { ids: ['c'], next: '' });
    assert.deepEqual(listings.read(['a', 'b', 'c'], 1, second.next), { ids: ['c'], next: '' });
  });

  test('a cursor that is not one of ours is refused; one no longer kept has expired', () => {
    const listings = new PlayerListings();
    const { next } = listings.read(['a', 'b'], 1, null);
    const bad = { status: 400, error: 'bad_cursor' };
    for (const cursor of ['1', 'x.1', '1.1.1', '-1.0', '1.', '.1', '1.3', ' 1.1', '1234567890.1'])
      assert.deepEqual(listings.read(['a', 'b'], 1, cursor), bad, cursor);
    assert.deepEqual(listings.read(['a', 'b'], 1, '99.1'), { status: 410, error: 'cursor_expired' });
    listings.clear();
    assert.deepEqual(listings.read(['a', 'b'], 1, next), { status: 410, error: 'cursor_expired' });
    // Numbers go on after a clear: the old cursor does not point into a new listing.
    assert.notEqual(listings.read(['a', 'b'], 1, null).next, next);
  });

  test('the hundred listings used last are kept', () => {
    const listings = new PlayerListings();
    const cursors = [];
    for (let i = 0; i < 100; i += 1) cursors.push(listings.read(['a', 'b'], 1, null).next);
    assert.deepEqual(listings.read(['a', 'b'], 1, cursors[0]).ids, ['b']);  // the first, used again
    listings.read(['a', 'b'], 1, null);
    assert.deepEqual(listings.read(['a', 'b'], 1, cursors[0]).ids, ['b']);
    assert.deepEqual(listings.read(['a', 'b'], 1, cursors[1]), { status: 410, error: 'cursor_expired' });
    assert.deepEqual(listings.read(['a', 'b'], 1, cursors[99]).ids, ['b']);
  });
});
