// What every page of the web view shares: the header, requests that send the user to the login
// page when the session has ended, time formatting and a small element builder.
'use strict';

const Velquor = (() => {
  // An element with attributes and children; strings become text nodes, never markup.
  function el(tag, attrs, ...kinder) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs || {})) {
      if (v === null || v === undefined || v === false) continue;
      if (k === 'class') e.className = v;
      else if (k === 'text') e.textContent = v;
      else e.setAttribute(k, v === true ? '' : String(v));
    }
    for (const k of kinder) {
      if (k === null || k === undefined) continue;
      e.append(typeof k === 'string' ? document.createTextNode(k) : k);
    }
    return e;
  }

  // Sets a text only when it differs, so an unchanged value leaves the DOM alone.
  function setzeText(e, text) {
    if (e.textContent !== text) e.textContent = text;
  }

  class HttpFehler extends Error {
    constructor(status, text) {
      super(text || ('HTTP ' + status));
      this.status = status;
    }
  }

  // Thrown after the page has been sent to the login form; callers just stop.
  class LoginNoetig extends Error {}

  function zurAnmeldung() {
    const hier = location.pathname + location.search;
    location.assign('/login?next=' + encodeURIComponent(hier));
  }

  async function holen(url, optionen) {
    const antwort = await fetch(url, Object.assign({ credentials: 'same-origin', cache: 'no-store' }, optionen));
    if (antwort.status === 401) {
      zurAnmeldung();
      throw new LoginNoetig('login required');
    }
    return antwort;
  }

  // JSON of an answer; any status but 2xx becomes an HttpFehler carrying the server's message.
  async function json(url, optionen) {
    const antwort = await holen(url, optionen);
    let daten = null;
    try {
      daten = await antwort.json();
    } catch (e) {
      daten = null;
    }
    if (!antwort.ok) {
      const text = daten && typeof daten.error === 'string' ? daten.error : '';
      throw new HttpFehler(antwort.status, text);
    }
    if (daten === null) throw new HttpFehler(antwort.status, 'the answer is not JSON');
    return daten;
  }

  const zwei = (n) => String(n).padStart(2, '0');

  // Local time as "2027-01-04 02:01:10"; "" for a missing or unreadable time.
  function zeit(wert) {
    if (wert === null || wert === undefined || wert === '') return '';
    const d = new Date(wert);
    if (isNaN(d.getTime())) return '';
    return d.getFullYear() + '-' + zwei(d.getMonth() + 1) + '-' + zwei(d.getDate()) + ' '
      + zwei(d.getHours()) + ':' + zwei(d.getMinutes()) + ':' + zwei(d.getSeconds());
  }

  // A duration in seconds, short: "0.8 s", "42 s", "5 min", "3 h 20 min", "4 d".
  function dauer(s) {
    if (s === null || s === undefined || !isFinite(s)) return '';
    if (s < 0) s = 0;
    if (s < 10) return s.toFixed(1) + ' s';
    if (s < 60) return Math.floor(s) + ' s';
    if (s < 3600) return Math.floor(s / 60) + ' min';
    if (s < 86400) {
      const h = Math.floor(s / 3600);
      const m = Math.floor((s % 3600) / 60);
      return m ? h + ' h ' + m + ' min' : h + ' h';
    }
    return Math.floor(s / 86400) + ' d';
  }

  // The header: name, navigation, a slot for the page's status and the LOGOUT button (hidden
  // until the page knows a password is set).
  function kopf(seite) {
    const nav = el('nav', { class: 'nav' },
      el('a', { href: '/', text: 'VALUES', 'aria-current': seite === 'values' ? 'page' : null }),
      el('a', { href: '/alarms', text: 'ALARMS', 'aria-current': seite === 'alarms' ? 'page' : null }));
    const status = el('div', { class: 'status', id: 'status' });
    const abmelden = el('form', { method: 'post', action: '/logout', id: 'logout', hidden: true },
      el('button', { type: 'submit', class: 'knopf', text: 'LOGOUT' }));
    const h = el('header', { class: 'kopf' },
      el('a', { class: 'marke', href: '/', text: 'Velquor' }), nav, status, abmelden);
    document.body.prepend(h);
    return status;
  }

  function zeigeAbmelden(ja) {
    const f = document.getElementById('logout');
    if (f) f.hidden = !ja;
  }

  function meldung(e, text) {
    e.textContent = text || '';
    e.hidden = !text;
  }

  return { el, setzeText, holen, json, zeit, dauer, kopf, zeigeAbmelden, meldung, HttpFehler, LoginNoetig };
})();
