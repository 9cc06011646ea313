// The players list in pages. The list is ordered by presence, and presence changes between
// two page reads: paging it by offset would then skip a player or list one twice. So the first
// page fixes the order of the whole list (a listing), and the cursor it hands out points into
// that listing: later pages follow the order of the first read, whatever presence did since.

// Listings whose cursors are still honoured, the ones used last; an older cursor is refused.
const LISTINGS_KEPT = 100;
const CURSOR = /^(\d{1,9})\.(\d{1,9})$/;

export class PlayerListings {
  #listings = new Map();
  // Listing numbers are never reused, not even after a clear, so that an old cursor cannot
  // point into a new listing.
  #made = 0;

  clear() {
    this.#listings.clear();
  }

  // One page of at most limit player ids. order: the ids of every account now, in the order a
  // first page lists them. Answers {ids, next}, next being '' on the last page, or
  // {status, error} for a cursor that is not one of ours or no longer kept.
  read(order, limit, cursorText) {
    let number = 0;
    let listing;
    let start = 0;
    if (cursorText === null || cursorText === '') {
      listing = { ids: [...order], listed: new Set(order) };
    } else {
      const parts = CURSOR.exec(cursorText);
      if (!parts) return { status: 400, error: 'bad_cursor' };
      number = Number(parts[1]);
      listing = this.#listings.get(number);
      if (!listing) return { status: 410, error: 'cursor_expired' };
      start = Number(parts[2]);
      if (start > listing.ids.length) return { status: 400, error: 'bad_cursor' };
      // Accounts made since the first page join at the end, so they are listed once too.
      for (const id of order) {
        if (!listing.listed.has(id)) {
          listing.ids.push(id);
          listing.listed.add(id);
        }
      }
      this.#listings.delete(number);
    }
    const live = new Set(order);
    const ids = [];
    let at = start;
    for (; at < listing.ids.length && ids.length < limit; at += 1) {
      if (live.has(listing.ids[at])) ids.push(listing.ids[at]);
    }
    // Deleted accounts are passed over here too, so that a next cursor always has a player.
    while (at < listing.ids.length && !live.has(listing.ids[at])) at += 1;
    const last = at === listing.ids.length;
    // A list read whole on its first page hands out no cursor and needs no listing.
    if (last && number === 0) return { ids, next: '' };
    if (number === 0) {
      this.#made += 1;
      number = this.#made;
    }
    // Kept after its last page too, so that a page read again (an answer that got lost) reads
    // the same; set anew, it counts as the newest used.
    this.#listings.set(number, listing);
    if (this.#listings.size > LISTINGS_KEPT) this.#listings.delete(this.#listings.keys().next().value);
    return { ids, next: last ? '' : `${number}.${at}` };
  }
}
