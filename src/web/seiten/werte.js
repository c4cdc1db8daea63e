// Values page: one card per device, one row per channel, kept up to date from the server's event
// stream. The DOM is updated in place; rows are found again by their owd and channel. With several
// controllers each has a section of its own (its name or serial and its link), found again by its key.
'use strict';

(() => {
  const { el, setzeText, json, dauer, kopf, zeigeAbmelden, meldung, LoginNoetig } = Velquor;

  const status = kopf('values');
  const controller = el('span', { id: 'controller', class: 'info' });
  const alter = el('span', { id: 'age', class: 'info' });
  const live = el('span', { id: 'live', class: 'live', 'data-state': 'connecting', text: 'connecting' });
  const alarme = el('a', { id: 'alarm-count', class: 'alarmzahl', href: '/alarms', hidden: true });
  status.append(alarme, controller, alter, live);

  const geraete = document.getElementById('geraete');
  const getrennt = document.getElementById('disconnected');
  const hinweis = document.getElementById('meldung');

  let empfangen = null; // { alterS, um } of the last picture, to let the age grow between pictures
  let vomStrom = false; // a picture from the stream arrived: the first fetch must not overwrite it

  function setzeLive(zustand, text) {
    live.dataset.state = zustand;
    setzeText(live, text);
  }

  function zeigeAlter() {
    if (!empfangen || empfangen.alterS === null) {
      setzeText(alter, empfangen ? 'no data yet' : '');
      return;
    }
    const s = empfangen.alterS + (Date.now() - empfangen.um) / 1000;
    setzeText(alter, 'data ' + dauer(s) + ' ago');
  }

  function kanalHref(key, owd, kanal) {
    const p = { owd: String(owd), channel: String(kanal) };
    if (typeof key === 'string' && key !== '') p.controller = key;
    return '/channel?' + new URLSearchParams(p);
  }

  function neueZeile(key, owd, k) {
    const a = el('a', { class: 'kanal', href: kanalHref(key, owd, k.channel) },
      el('span', { class: 'caption' }),
      el('span', { class: 'messung' }, el('span', { class: 'value' }), el('span', { class: 'unit' })),
      el('span', { class: 'mark' }));
    a.dataset.owd = String(owd);
    a.dataset.channel = String(k.channel);
    return el('li', { class: 'zeile' }, a);
  }

  function chips(zeile, eingaenge) {
    let liste = zeile.querySelector('.inputs');
    if (!Array.isArray(eingaenge)) {
      if (liste) liste.remove();
      return;
    }
    if (!liste) {
      liste = el('ul', { class: 'inputs' });
      zeile.querySelector('.kanal').append(liste);
    }
    while (liste.children.length > eingaenge.length) liste.lastChild.remove();
    eingaenge.forEach((e, i) => {
      let chip = liste.children[i];
      if (!chip) {
        chip = el('li', { class: 'chip' });
        chip.dataset.input = String(i);
        liste.append(chip);
      }
      setzeText(chip, String(e && e.name ? e.name : 'Input ' + (i + 1)));
      const an = !!(e && e.on);
      chip.classList.toggle('on', an);
      chip.dataset.on = an ? '1' : '0';
      chip.title = an ? 'on' : 'off';
    });
  }

  function aktualisiereZeile(zeile, k, alt) {
    const a = zeile.querySelector('.kanal');
    const text = typeof k.text === 'string' ? k.text : '';
    setzeText(a.querySelector('.caption'), String(k.caption || 'Column ' + k.column));
    const wert = a.querySelector('.value');
    setzeText(wert, text === '' ? '—' : text);
    wert.classList.toggle('none', text === '');
    setzeText(a.querySelector('.unit'), text === '' ? '' : String(k.unit || ''));
    a.dataset.kind = String(k.kind || '');
    a.classList.toggle('alarm', !!k.alarm);
    a.classList.toggle('stale', alt);
    setzeText(a.querySelector('.mark'), k.alarm ? 'ALARM' : '');
    chips(zeile, k.kind === 'inputs' ? k.inputs : null);
  }

  // Puts the nodes into parent in this order, moving only what is out of place.
  function ordne(parent, knoten) {
    knoten.forEach((k, i) => {
      if (parent.children[i] !== k) parent.insertBefore(k, parent.children[i] || null);
    });
    while (parent.children.length > knoten.length) parent.lastChild.remove();
  }

  function karte(ort, g) {
    let k = ort.querySelector(':scope > .karte[data-owd="' + Number(g.owd) + '"]');
    if (!k) {
      k = el('section', { class: 'karte' },
        el('h2', { class: 'geraet' },
          el('span', { class: 'name' }), el('small', { class: 'model' }), el('span', { class: 'stale-mark', text: 'STALE', hidden: true })),
        el('ul', { class: 'kanaele' }));
      k.dataset.owd = String(Number(g.owd));
    }
    return k;
  }

  // One controller's device cards in ort; verbunden: its link is up.
  function zeigeGeraete(ort, d, verbunden) {
    const key = typeof d.controller === 'string' ? d.controller : '';
    const liste = Array.isArray(d.devices) ? d.devices : [];
    const karten = liste.map((g) => {
      const k = karte(ort, g);
      const alt = !!g.stale || !verbunden;
      setzeText(k.querySelector('.name'), String(g.name || 'OWD ' + g.owd));
      setzeText(k.querySelector('.model'), String(g.model || ''));
      k.querySelector('.stale-mark').hidden = !g.stale;
      k.classList.toggle('stale', alt);
      const ul = k.querySelector('.kanaele');
      const zeilen = (Array.isArray(g.channels) ? g.channels : []).map((c) => {
        let z = null;
        for (const vorhanden of ul.children) {
          if (vorhanden.firstChild.dataset.channel === String(c.channel)) { z = vorhanden; break; }
        }
        if (z && z.firstChild.getAttribute('href') !== kanalHref(key, k.dataset.owd, c.channel)) z = null;
        if (!z) z = neueZeile(key, k.dataset.owd, c);
        aktualisiereZeile(z, c, alt);
        return z;
      });
      ordne(ul, zeilen);
      return k;
    });
    ordne(ort, karten);
    return liste.length;
  }

  function gruppe(c) {
    const key = String(c.controller || '');
    for (const g of geraete.children) {
      if (g.classList.contains('gruppe') && g.dataset.controller === key) return g;
    }
    const g = el('section', { class: 'gruppe' },
      el('h2', { class: 'gruppe-kopf' }, el('span', { class: 'gruppe-name' }), el('span', { class: 'link' }),
        el('a', { class: 'alarmzahl', href: '/alarms?' + new URLSearchParams({ controller: key }), hidden: true })),
      el('div', { class: 'karten' }));
    g.dataset.controller = key;
    return g;
  }

  function zeigeGruppen(alle) {
    let geraeteZahl = 0;
    const gruppen = alle.map((c) => {
      const g = gruppe(c);
      const verbunden = c.linkUp !== false;
      const serie = c.controller ? 'Controller ' + c.controller : 'Controller unknown';
      setzeText(g.querySelector('.gruppe-name'), c.name ? c.name + ' · ' + serie : serie);
      const link = g.querySelector('.link');
      setzeText(link, verbunden ? 'link up' : 'DISCONNECTED');
      link.classList.toggle('getrennt', !verbunden);
      g.classList.toggle('getrennt', !verbunden);
      const aktiv = Number(c.alarmsActive) || 0;
      const neu = Number(c.alarmsUnacknowledged) || 0;
      const zahl = g.querySelector('.alarmzahl');
      zahl.hidden = aktiv === 0 && neu === 0;
      zahl.classList.toggle('aktiv', aktiv > 0);
      setzeText(zahl, 'ALARM ' + aktiv + (neu ? ' · ' + neu + ' unacknowledged' : ''));
      geraeteZahl += zeigeGeraete(g.querySelector('.karten'), c, verbunden);
      return g;
    });
    ordne(geraete, gruppen);
    return geraeteZahl;
  }

  function zeige(d) {
    const alle = Array.isArray(d.controllers) && d.controllers.length > 1 ? d.controllers : null;
    const verbunden = alle ? alle.some((c) => c.linkUp !== false) : d.linkUp !== false;
    getrennt.hidden = verbunden;
    document.body.classList.toggle('getrennt', !verbunden);
    if (alle) setzeText(controller, alle.length + ' controllers');
    else setzeText(controller, d.controller ? 'Controller ' + d.controller : 'Controller unknown');
    // The newest value of all.
    const alterS = (alle || [d]).map((c) => c.lastDataAgeSeconds).filter((a) => typeof a === 'number');
    empfangen = { alterS: alterS.length ? Math.min(...alterS) : null, um: Date.now() };
    zeigeAlter();

    const summe = (feld) => (alle || [d]).reduce((n, c) => n + (Number(c[feld]) || 0), 0);
    const aktiv = summe('alarmsActive');
    const neu = summe('alarmsUnacknowledged');
    alarme.hidden = aktiv === 0 && neu === 0;
    alarme.classList.toggle('aktiv', aktiv > 0);
    setzeText(alarme, 'ALARM ' + aktiv + (neu ? ' · ' + neu + ' unacknowledged' : ''));
    alarme.title = aktiv + ' active, ' + neu + ' unacknowledged';
    zeigeAbmelden(!!(d.login && d.login.required));

    geraete.classList.toggle('gruppiert', !!alle);
    const zahl = alle ? zeigeGruppen(alle) : zeigeGeraete(geraete, d, verbunden);
    meldung(hinweis, zahl ? '' : 'No devices yet: the controller has not reported any.');
  }

  function lies(text) {
    try {
      return JSON.parse(text);
    } catch (e) {
      return null;
    }
  }

  async function einmalHolen() {
    try {
      const d = await json('/api/values');
      if (!vomStrom) zeige(d);
    } catch (e) {
      if (e instanceof LoginNoetig) return;
      if (!vomStrom) meldung(hinweis, 'The values cannot be loaded: ' + e.message);
    }
  }

  // EventSource reconnects by itself after a broken stream. When the server refuses the stream
  // (login ended, too many live views), it gives up: then the values are fetched once, which also
  // finds an ended login, and the stream is tried again a little later.
  function verbinde() {
    const quelle = new EventSource('/api/events');
    quelle.addEventListener('open', () => setzeLive('live', 'live'));
    quelle.addEventListener('values', (ev) => {
      const d = lies(ev.data);
      if (!d) return;
      vomStrom = true;
      setzeLive('live', 'live');
      meldung(hinweis, '');
      zeige(d);
    });
    quelle.addEventListener('error', () => {
      setzeLive('reconnecting', 'reconnecting');
      if (quelle.readyState === EventSource.CLOSED) {
        quelle.close();
        vomStrom = false;
        einmalHolen().finally(() => setTimeout(verbinde, 5000));
      }
    });
  }

  setInterval(zeigeAlter, 1000);
  einmalHolen();
  verbinde();
})();
