// Small helpers for answering requests with plain node:http.

export const BODY_LIMIT = 1024 * 1024;

// The whole request body as text; undefined when it is larger than the limit.
export async function readBody(req) {
  const chunks = [];
  let size = 0;
  for await (const chunk of req) {
    size += chunk.length;
    if (size > BODY_LIMIT) return undefined;
    chunks.push(chunk);
  }
  return Buffer.concat(chunks).toString('utf8');
}

function send(res, status, type, text, headers = {}) {
  if (res.headersSent || res.destroyed) return;
  const body = Buffer.from(text, 'utf8');
  res.writeHead(status, { 'Content-Type': type, 'Content-Length': body.length, 'Cache-Control': 'no-store', ...headers });
  res.end(body);
}

export function sendJson(res, status, value, headers) {
  send(res, status, 'application/json', `${JSON.stringify(value)}\n`, headers);
}

export function sendHtml(res, status, html) {
  send(res, status, 'text/html; charset=utf-8', html);
}

export function sendEmpty(res, status) {
  if (res.headersSent || res.destroyed) return;
  res.writeHead(status, { 'Content-Length': 0 });
  res.end();
}

// A made-up answer of the control route: {status, body, contentType, headers}. A body that is
// not a string is sent as JSON; a string is sent as it is, as HTML unless told otherwise.
export function sendCanned(res, canned) {
  const { status, body = '', contentType, headers = {} } = canned;
  const text = typeof body === 'string' ? body : JSON.stringify(body);
  const type = contentType ?? (typeof body === 'string' ? 'text/html; charset=utf-8' : 'application/json');
  send(res, status, type, text, headers);
}

// Parses a JSON object body; undefined for anything else.
export function jsonObject(text) {
  try {
    const value = JSON.parse(text);
    return value !== null && typeof value === 'object' && !Array.isArray(value) ? value : undefined;
  } catch {
    return undefined;
  }
}

// The path split into its segments, each percent-decoded on its own (so "%2F" stays inside
// one segment); undefined when an escape is malformed.
export function pathSegments(path) {
  try {
    return path.split('/').slice(1).map((segment) => decodeURIComponent(segment));
  } catch {
    return undefined;
  }
}

export function bearerOf(req) {
  const match = /^Bearer\s+(\S+)\s*$/i.exec(req.headers.authorization ?? '');
  return match ? match[1] : '';
}
