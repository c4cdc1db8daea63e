// Alarms page: the alarm list, newest first, refreshed every 10 s, and ACKNOWLEDGE for a logged-in
// user.
'use strict';

(() => {
  const { el, json, holen, zeit, kopf, zeigeAbmelden, meldung, LoginNoetig } = Velquor;
  kopf('alarms');

  const tabelle = document.getElementById('alarms');
  const zeilen = tabelle.querySelector('tbody');
  const leer = document.getElementById('none');
  const knopf = document.getElementById('acknowledge');
  const summe = document.getElementById('summary');
  const hinweis = document.getElementById('meldung');
  const SPALTEN = ['RAISED', 'CLEARED', 'DEVICE', 'CAPTION', 'VALUE', 'DETAIL', 'ALERTS', 'ACKNOWLEDGED'];
  const stoerung = document.getElementById('alerts-failing');
  const speicher = document.getElementById('storage');

  const quittFehler = document.getElementById('ack-error');
  // The controller this page shows (controller=KEY); without it the server takes the first.
  const controller = new URLSearchParams(location.search).get('controller');
  const mitController = (pfad, p = {}) => {
    if (controller !== null) p.controller = controller;
    const q = String(new URLSearchParams(p));
    return q ? pfad + '?' + q : pfad;
  };
  let laedt = false;
  let nochmal = false; // asked to load while a load was under way: load again after it
  let quittiert = false; // an acknowledgement is under way: the button stays disabled
  let letzte = null; // the last list shown
  let nachfassen = null; // timer of the quick reloads after an acknowledgement
  let quittiertBis = 0; // until then a list with unacknowledged alarms is taken as not caught up

  function zeile(a) {
    const wert = [a.text, a.unit].filter((t) => typeof t === 'string' && t !== '').join(' ');
    const geraet = String(a.device || '') + (a.owd ? ' (OWD ' + a.owd + ')' : '');
    const zellen = [
      zeit(a.raised),
      a.cleared ? zeit(a.cleared) : 'active',
      geraet.trim(),
      String(a.caption || ''),
      wert,
      String(a.detail || ''),
      String(a.delivery || ''),
      a.acknowledged ? 'yes' : 'no',
    ].map((text, i) => el('td', { 'data-label': SPALTEN[i], text }));
    // The caption leads to the channel's history.
    if (Number.isInteger(a.owd) && Number.isInteger(a.channel) && zellen[3].textContent !== '') {
      const ziel = mitController('/channel', { owd: String(a.owd), channel: String(a.channel) });
      zellen[3].replaceChildren(el('a', { href: ziel, text: zellen[3].textContent }));
    }
    const tr = el('tr', { class: 'alarm-zeile' }, ...zellen);
    tr.classList.toggle('active', !a.cleared);
    tr.classList.toggle('unacknowledged', !a.acknowledged);
    return tr;
  }

  function zeige(d) {
    const liste = (Array.isArray(d.alarms) ? d.alarms : []).slice();
    // Newest first, whatever order the list came in; the sort keeps the order of equal times.
    liste.sort((x, y) => (Date.parse(y.raised) || 0) - (Date.parse(x.raised) || 0));
    zeilen.replaceChildren(...liste.map(zeile));
    tabelle.hidden = liste.length === 0;
    leer.hidden = liste.length !== 0;
    const aktiv = Number(d.active) || 0;
    const neu = Number(d.unacknowledged) || 0;
    summe.textContent = aktiv + ' active · ' + neu + ' unacknowledged';
    // Alert targets that fail now, with why and how many messages wait for them.
    const fehlend = (Array.isArray(d.alerts) ? d.alerts : []).filter((z) => z && z.failing);
    meldung(stoerung, fehlend.map((z) => String(z.target) + ' failing: ' + String(z.failing) + ' (' +
      (Number(z.waiting) || 0) + ' waiting)').join(' · '));
    // The long-term storage: what waits for the time-series database, and why it fails.
    const sp = d.storage && typeof d.storage === 'object' ? d.storage : null;
    if (sp) {
      const wartend = Number(sp.waiting) || 0;
      const teile = [wartend + ' waiting'];
      if (wartend > 0 && sp.oldestWaiting) teile.push('oldest from ' + zeit(sp.oldestWaiting));
      teile.push(sp.lastSuccess ? 'last sent ' + zeit(sp.lastSuccess) : 'none sent yet');
      const text = sp.failing ? 'Long-term storage failing: ' + String(sp.failing) + ' (' + teile.join(', ') + ')'
        : 'Long-term storage: ' + teile.join(', ');
      speicher.textContent = text;
      speicher.classList.toggle('fehler', !!sp.failing);
    }
    speicher.hidden = !sp;
    knopf.hidden = !d.canAcknowledge;
    knopf.disabled = quittiert || neu === 0;
    zeigeAbmelden(!!d.canAcknowledge);
  }

  // Acknowledged alarms as the server will report them in a moment: the program takes the
  // acknowledgement on its own thread, so the list fetched at once may still be the old one.
  function alleQuittiert(d) {
    const alarms = (Array.isArray(d.alarms) ? d.alarms : []).map((a) => Object.assign({}, a, { acknowledged: true }));
    return Object.assign({}, d, { alarms, unacknowledged: 0 });
  }

  // Reloads shortly after an acknowledgement until the server's list has caught up.
  function fasseNach(versuch) {
    clearTimeout(nachfassen);
    if (versuch > 6) return;
    nachfassen = setTimeout(async () => {
      await lade();
      if (letzte && (Number(letzte.unacknowledged) || 0) > 0) fasseNach(versuch + 1);
    }, 250 * versuch);
  }

  async function lade() {
    if (laedt) {
      nochmal = true;
      return;
    }
    laedt = true;
    try {
      const d = await json(mitController('/api/alarms'));
      // Until the server has taken the acknowledgement, the page keeps showing it as done.
      const alt = Date.now() < quittiertBis && (Number(d.unacknowledged) || 0) > 0;
      zeige(alt ? alleQuittiert(d) : d);
      letzte = d;
      meldung(hinweis, '');
    } catch (e) {
      if (e instanceof LoginNoetig) return;
      meldung(hinweis, 'The alarm list cannot be loaded: ' + e.message);
    } finally {
      laedt = false;
    }
    if (nochmal) {
      nochmal = false;
      lade();
    }
  }

  knopf.addEventListener('click', async () => {
    quittiert = true;
    knopf.disabled = true;
    let erfolgreich = false;
    try {
      const r = await holen(mitController('/api/acknowledge'), { method: 'POST', headers: { 'X-Requested-With': 'velquor' } });
      if (r.ok) {
        erfolgreich = true;
        meldung(quittFehler, '');
        if (letzte) zeige(alleQuittiert(letzte));
      } else {
        let grund = 'HTTP ' + r.status;
        try {
          const d = await r.json();
          if (d && typeof d.error === 'string') grund = d.error;
        } catch (e) { /* no JSON body */ }
        meldung(quittFehler, 'The alarms were not acknowledged: ' + grund);
      }
    } catch (e) {
      if (e instanceof LoginNoetig) return;
      meldung(quittFehler, 'The alarms were not acknowledged: the server does not answer.');
    } finally {
      quittiert = false;
    }
    if (erfolgreich) {
      quittiertBis = Date.now() + 6000;
      fasseNach(1);
    } else {
      await lade();
    }
  });

  lade();
  setInterval(lade, 10000);
})();
