// GET /events as a long poll: an answer with events goes out as soon as there are any after
// the cursor; without any the request is held up to `wait` seconds. A poll from the feed's
// start (after=0 or below) is answered at once, so a client that signs in is live at once.
// A poll whose client goes away is dropped with all its listeners and its timer.
import { sendCanned, sendJson } from './http.js';

const WAIT_MAX_S = 60;

export function pollEvents(store, faults, me, query, res) {
  const afterText = query.get('after') ?? '0';
  const waitText = query.get('wait') ?? '0';
  if (!/^-?\d{1,18}$/.test(afterText)) return sendJson(res, 400, { error: 'bad_after' });
  if (!/^\d{1,9}$/.test(waitText)) return sendJson(res, 400, { error: 'bad_wait' });
  const after = Math.max(0, Number(afterText));
  const deadline = Date.now() + Math.min(Number(waitText), WAIT_MAX_S) * 1000;

  let done = false;
  let timer;
  const finish = () => {
    if (done) return false;
    done = true;
    clearTimeout(timer);
    store.off('event', onEvent);
    faults.off('events', attempt);
    res.off('close', finish);
    store.pollEnded(me);
    return true;
  };
  function attempt() {
    if (done || faults.eventsHeld) return;
    const canned = faults.eventsFault();
    if (canned) {
      finish();
      sendCanned(res, canned);
      return;
    }
    const page = store.eventsAfter(me, after);
    const left = deadline - Date.now();
    if (page.events.length > 0 || after === 0 || left <= 0) {
      finish();
      sendJson(res, 200, page);
      return;
    }
    clearTimeout(timer);
    timer = setTimeout(attempt, left);
  }
  function onEvent(player) {
    if (player === me) attempt();
  }

  store.pollStarted(me);
  store.on('event', onEvent);
  faults.on('events', attempt);
  res.on('close', finish);
  attempt();
}
