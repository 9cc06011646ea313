// Every request the service received (apart from the control route's own), oldest first, so
// that tests can check what a client sent and what it got. Test tokens are kept as they came:
// the service runs on loopback only and keeps everything in memory.
export class RequestLog {
  #entries = [];
  #count = 0;

  // Starts an entry; its status is null while the request is open, the answer's status
  // once it was sent, and 0 when the connection ended without an answer.
  start(req, res, fields) {
    this.#count += 1;
    const entry = { n: this.#count, time: new Date().toISOString(), ...fields, status: null };
    this.#entries.push(entry);
    res.on('finish', () => { entry.status = res.statusCode; });
    res.on('close', () => { if (entry.status === null) entry.status = 0; });
    return entry;
  }

  since(n) {
    return this.#entries.filter((entry) => entry.n > n);
  }

  get count() {
    return this.#count;
  }

  clear() {
    this.#entries = [];
  }
}
