// The provider's own pages: log in, create an account, delete the account. There are no
// passwords; a user name is all a login needs, which is enough for a service that only
// tests and local trials use.
import { CLIENT_ID, escapeHtml } from './provider.js';
import { sendHtml } from './http.js';

function page(title, intro, fields, error, action) {
  const message = error ? `<p class="error">${escapeHtml(error)}</p>` : '';
  return `<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>${escapeHtml(title)}</title></head>
<body><h1>${escapeHtml(title)}</h1><p>${escapeHtml(intro)}</p>${message}
<form method="post" action="${escapeHtml(action)}">
${fields}
<button type="submit" name="action" value="submit">${escapeHtml(title)}</button>
<button type="submit" name="action" value="cancel">Cancel</button>
</form></body></html>
`;
}

function field(name, label, value) {
  return `<label>${escapeHtml(label)} <input name="${name}" value="${escapeHtml(value ?? '')}"></label>\n`;
}

function purposeOf(details) {
  if (details.params.kc_action === 'delete_account') return 'delete';
  return details.prompt.name === 'create' ? 'create' : 'login';
}

function render(res, details, action, error, form = {}) {
  const hint = form.username ?? details.params.login_hint ?? '';
  switch (purposeOf(details)) {
    case 'delete':
      return sendHtml(res, 200, page('Delete account', 'Deleting the account cannot be undone.',
        field('username', 'User name', hint), error, action));
    case 'create':
      return sendHtml(res, 200, page('Create account', 'Choose a user name and the name other players see.',
        field('username', 'User name', hint) + field('display_name', 'Display name', form.display_name), error, action));
    default:
      return sendHtml(res, 200, page('Log in', 'Log in to Zirn Chess.', field('username', 'User name', hint), error, action));
  }
}

async function grantFor(provider, details, accountId) {
  const grant = details.grantId
    ? await provider.Grant.find(details.grantId)
    : new provider.Grant({ accountId, clientId: CLIENT_ID });
  grant.addOIDCScope('openid offline_access');
  grant.addOIDCClaims(['display_name', 'preferred_username']);
  return grant.save();
}

export function makeLoginPages(provider, accounts, onDelete) {
  async function finishLogin(req, res, details, account, extra) {
    const grantId = await grantFor(provider, details, account.id);
    await provider.interactionFinished(req, res, { ...extra, login: { accountId: account.id }, consent: { grantId } },
      { mergeWithLastSubmission: false });
  }

  return async function loginPage(req, res, body, action) {
    let details;
    try {
      details = await provider.interactionDetails(req, res);
    } catch {
      return sendHtml(res, 400, '<!DOCTYPE html><html><body><p>This login has ended. Start again from the game.</p></body></html>\n');
    }
    if (req.method === 'GET') return render(res, details, action);
    if (req.method !== 'POST') return sendHtml(res, 405, '');

    const form = Object.fromEntries(new URLSearchParams(body));
    if (form.action === 'cancel') {
      return provider.interactionFinished(req, res,
        { error: 'access_denied', error_description: 'the player cancelled' }, { mergeWithLastSubmission: false });
    }
    const username = (form.username ?? '').trim();
    switch (purposeOf(details)) {
      case 'delete': {
        const account = accounts.byUsername(username);
        if (!account) return render(res, details, action, 'No such user.', form);
        accounts.delete(account.id);
        onDelete(account.id);
        // The account is gone, so the game gets no code; it learns of the deletion from the
        // refused refresh token.
        return provider.interactionFinished(req, res,
          { error: 'access_denied', error_description: 'the account was deleted' }, { mergeWithLastSubmission: false });
      }
      case 'create': {
        const made = accounts.create(username, (form.display_name ?? '').trim());
        if (typeof made === 'string') return render(res, details, action, made, form);
        return finishLogin(req, res, details, made, { create: {} });
      }
      default: {
        const account = accounts.byUsername(username);
        if (!account) return render(res, details, action, 'No such user.', form);
        return finishLogin(req, res, details, account, {});
      }
    }
  };
}
