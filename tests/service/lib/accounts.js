// The provider's accounts, in memory. An account id never comes back after a deletion, so
// tokens of a deleted account cannot come to life again when the same name is created anew.

const USER_NAME = /^[A-Za-z0-9._-]{1,32}$/;

export class Accounts {
  #byId = new Map();
  #usedIds = new Set();
  #names = new Map();

  constructor(initial) {
    for (const { username, displayName } of initial) this.create(username, displayName);
  }

  // Returns the new account, or a reason text when the name cannot be used.
  create(username, displayName) {
    if (!USER_NAME.test(username)) return 'A user name is 1 to 32 letters, digits, dots, dashes or underscores.';
    if (this.byUsername(username)) return 'That user name is taken.';
    let id = username.toLowerCase();
    for (let n = 2; this.#usedIds.has(id); n += 1) id = `${username.toLowerCase()}-${n}`;
    const account = { id, username, displayName: displayName || username };
    this.#usedIds.add(id);
    this.#byId.set(id, account);
    this.#names.set(id, account.displayName);
    return account;
  }

  get(id) {
    return this.#byId.get(id);
  }

  byUsername(username) {
    const wanted = String(username).toLowerCase();
    for (const account of this.#byId.values()) if (account.username.toLowerCase() === wanted) return account;
    return undefined;
  }

  // The display name of any account that ever existed, so that games with a deleted player
  // still name the opponent.
  displayName(id) {
    return this.#names.get(id) ?? '';
  }

  delete(id) {
    return this.#byId.delete(id);
  }

  list() {
    return [...this.#byId.values()];
  }
}
