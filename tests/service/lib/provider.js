// The OpenID Connect provider of the local service: oidc-provider configured to speak the
// game's dialect (a Keycloak-like realm path, a public native client with PKCE, refresh
// tokens for offline access without a consent prompt, and the account's name claims).
import { generateKeyPairSync, randomBytes } from 'node:crypto';
import Provider, { interactionPolicy } from 'oidc-provider';

export const REALM_PATH = '/realms/zirn-chess';
export const CLIENT_ID = 'zirn-chess-app';
export const LOGIN_PATH = `${REALM_PATH}/login`;
export const ENDPOINTS = {
  auth: '/protocol/openid-connect/auth',
  token: '/protocol/openid-connect/token',
  revoke: '/protocol/openid-connect/revoke',
};

// A requestable "create" prompt: an authorization request with prompt=create shows the
// account-creation form first.
function interactionsWithCreate() {
  const policy = interactionPolicy.base();
  policy.add(new interactionPolicy.Prompt({ name: 'create', requestable: true }), 0);
  return policy;
}

// A fresh key for every run; an elliptic-curve key is made in an instant, which keeps the
// service's start quick for tests that start it again and again.
function signingKey() {
  const { privateKey } = generateKeyPairSync('ec', { namedCurve: 'P-256' });
  return { ...privateKey.export({ format: 'jwk' }), kid: 'local-service', use: 'sig', alg: 'ES256' };
}

export function makeProvider(issuer, accounts) {
  const provider = new Provider(issuer, {
    clients: [
      {
        client_id: CLIENT_ID,
        application_type: 'native',
        token_endpoint_auth_method: 'none',
        // Loopback redirects of native clients match whatever port the game's listener got.
        redirect_uris: ['http://127.0.0.1/callback'],
        grant_types: ['authorization_code', 'refresh_token'],
        response_types: ['code'],
        id_token_signed_response_alg: 'ES256',
      },
    ],
    jwks: { keys: [signingKey()] },
    cookies: { keys: [randomBytes(32).toString('base64url')] },
    routes: {
      authorization: ENDPOINTS.auth,
      token: ENDPOINTS.token,
      revocation: ENDPOINTS.revoke,
      jwks: '/protocol/openid-connect/certs',
      userinfo: '/protocol/openid-connect/userinfo',
      end_session: '/protocol/openid-connect/logout',
      introspection: '/protocol/openid-connect/token/introspect',
    },
    scopes: ['openid', 'offline_access'],
    claims: { openid: ['sub', 'display_name', 'preferred_username'] },
    // The names go into the ID token itself, which is where the game reads them.
    conformIdTokenClaims: false,
    extraParams: ['kc_action'],
    pkce: { required: () => true },
    features: {
      devInteractions: { enabled: false },
      revocation: {
        enabled: true,
        allowedPolicy: async (ctx, client, token) => token.clientId === client.clientId,
      },
    },
    clientBasedCORS: () => false,
    interactions: {
      policy: interactionsWithCreate(),
      url: (ctx, interaction) => `${LOGIN_PATH}/${interaction.uid}`,
    },
    // By the OpenID rules a request without prompt=consent loses offline_access, and then no
    // refresh token would be issued; the game needs one to stay signed in across runs.
    issueRefreshToken: async (ctx, client) => client.grantTypeAllowed('refresh_token'),
    expiresWithSession: async () => false,
    findAccount: async (ctx, sub) => {
      const account = accounts.get(sub);
      if (!account) return undefined;
      return {
        accountId: account.id,
        claims: async () => ({
          sub: account.id,
          display_name: account.displayName,
          preferred_username: account.username,
        }),
      };
    },
    renderError: async (ctx, out) => {
      ctx.type = 'html';
      ctx.body = `<!DOCTYPE html><html><head><title>Error</title></head><body><h1>${escapeHtml(out.error)}</h1>`
        + `<p>${escapeHtml(out.error_description ?? '')}</p></body></html>`;
    },
  });
  provider.proxy = false;
  return provider;
}

export function escapeHtml(text) {
  return String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

// The account behind an access token that this provider issued to the game, or undefined.
export async function accountOfAccessToken(provider, accounts, token) {
  if (!token) return undefined;
  let found;
  try {
    found = await provider.AccessToken.find(token);
  } catch {
    return undefined;
  }
  if (!found || found.isExpired || found.clientId !== CLIENT_ID) return undefined;
  return accounts.get(found.accountId);
}
