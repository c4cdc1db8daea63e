// Channel page: the history of one channel as a line chart over a chosen range, with the min..max
// band of rolled-up values, the current, lowest, highest and mean value of the range, and a CSV
// download of the same range.
'use strict';

(() => {
  const { json, zeit, kopf, zeigeAbmelden, meldung, HttpFehler, LoginNoetig } = Velquor;
  kopf('channel');

  const M = 60 * 1000;
  const H = 60 * M;
  const SPANNEN = new Map([['15m', 15 * M], ['1h', H], ['6h', 6 * H], ['24h', 24 * H], ['7d', 7 * 24 * H], ['30d', 30 * 24 * H], ['1y', 365 * 24 * H]]);

  const $ = (id) => document.getElementById(id);
  const hinweis = $('meldung');
  const csv = $('csv');
  const flaeche = $('diagramm');
  const canvas = $('chart');

  const q = new URLSearchParams(location.search);
  const ganz = (text, von, bis) => (/^\d{1,2}$/.test(text || '') && +text >= von && +text <= bis ? +text : null);
  const owd = ganz(q.get('owd'), 1, 30);
  const kanal = ganz(q.get('channel'), 0, 8);
  const controller = q.get('controller'); // null: the first controller
  let spanne = SPANNEN.has(q.get('range')) ? q.get('range') : '24h';

  let diagramm = null;
  let letzte = null; // the last answer with points, to draw again when the colours change
  let laufend = null; // AbortController of the request under way

  const iso = (ms) => new Date(Math.floor(ms / 1000) * 1000).toISOString().replace('.000Z', 'Z');
  const zwei = (n) => String(n).padStart(2, '0');
  const tagMonat = new Intl.DateTimeFormat(undefined, { day: 'numeric', month: 'short' });
  const monat = new Intl.DateTimeFormat(undefined, { month: 'short' });

  // Tick steps on the time axis, aligned to local hours, days, weeks and months.
  const SCHRITTE = [
    { min: 1 }, { min: 2 }, { min: 5 }, { min: 10 }, { min: 15 }, { min: 30 },
    { h: 1 }, { h: 2 }, { h: 3 }, { h: 6 }, { h: 12 },
    { d: 1 }, { d: 2 }, { d: 3 }, { d: 7 }, { d: 14 }, { m: 1 }, { m: 2 }, { m: 3 }, { m: 6 },
  ].map((s) => Object.assign(s, { ms: s.min ? s.min * M : s.h ? s.h * H : s.d ? s.d * 24 * H : s.m * 30.4 * 24 * H }));
  let schritt = SCHRITTE[0];

  function zeitTicks(min, max, hoechstens) {
    schritt = SCHRITTE.find((s) => (max - min) / s.ms <= hoechstens) || SCHRITTE[SCHRITTE.length - 1];
    if (schritt.min) {
      // Whole minutes: the same in local time wherever the zone is whole quarter hours off.
      const ticks = [];
      for (let t = Math.ceil(min / schritt.ms) * schritt.ms; t <= max && ticks.length < 500; t += schritt.ms) ticks.push({ value: t });
      return ticks;
    }
    const d = new Date(min);
    d.setHours(0, 0, 0, 0);
    if (schritt.m) {
      d.setDate(1);
      d.setMonth(d.getMonth() - (d.getMonth() % schritt.m));
    } else if (schritt.d >= 7) {
      d.setDate(d.getDate() - ((d.getDay() + 6) % 7)); // back to Monday
    }
    const ticks = [];
    for (let i = 0; i < 500 && d.getTime() <= max; i++) {
      if (d.getTime() >= min) ticks.push({ value: d.getTime() });
      if (schritt.h) d.setHours(d.getHours() + schritt.h);
      else if (schritt.d) d.setDate(d.getDate() + schritt.d);
      else d.setMonth(d.getMonth() + schritt.m);
    }
    return ticks;
  }

  function tickText(ms) {
    const d = new Date(ms);
    if (schritt.m) return d.getMonth() === 0 ? monat.format(d) + ' ' + d.getFullYear() : monat.format(d);
    if ((schritt.min || schritt.h) && (d.getHours() || d.getMinutes())) return zwei(d.getHours()) + ':' + zwei(d.getMinutes());
    return tagMonat.format(d);
  }

  // Points with a null where the series pauses far longer than usual, so the line is not drawn
  // across a time without values.
  function mitLuecken(punkte, feld) {
    const abstaende = [];
    for (let i = 1; i < punkte.length; i++) abstaende.push(punkte[i].ms - punkte[i - 1].ms);
    abstaende.sort((a, b) => a - b);
    const grenze = Math.max(10 * (abstaende[Math.floor(abstaende.length / 2)] || 0), 5 * 60 * 1000);
    const aus = [];
    punkte.forEach((p, i) => {
      if (i && p.ms - punkte[i - 1].ms > grenze) aus.push({ x: (p.ms + punkte[i - 1].ms) / 2, y: null });
      const y = p[feld];
      aus.push({ x: p.ms, y: typeof y === 'number' ? y : null });
    });
    return aus;
  }

  function farbe(name) {
    return getComputedStyle(document.documentElement).getPropertyValue(name).trim();
  }

  function zeichne(r) {
    if (diagramm) diagramm.destroy();
    diagramm = null;
    if (typeof Chart === 'undefined') {
      meldung(hinweis, 'The chart library could not be loaded.');
      return;
    }
    const punkte = r.points.filter((p) => typeof p.ms === 'number' && isFinite(p.ms)).sort((a, b) => a.ms - b.ms);
    const band = punkte.some((p) => typeof p.min === 'number' && typeof p.max === 'number');
    const linie = farbe('--linie');
    const fein = punkte.length * 5 > (flaeche.clientWidth || 600); // too dense for dots
    const datensaetze = [];
    if (band) {
      const rand = { borderWidth: 0, pointRadius: 0, pointHitRadius: 0, fill: false };
      datensaetze.push(Object.assign({ label: 'max', data: mitLuecken(punkte, 'max') }, rand));
      datensaetze.push(Object.assign({ label: 'min', data: mitLuecken(punkte, 'min'), backgroundColor: farbe('--band') }, rand, { fill: '-1' }));
    }
    datensaetze.push({
      label: String(r.caption || 'value'),
      data: mitLuecken(punkte, 'value'),
      borderColor: linie,
      backgroundColor: linie,
      borderWidth: 2,
      pointRadius: fein ? 0 : 2,
      pointHitRadius: 6,
      tension: 0,
      fill: false,
    });
    Chart.defaults.color = farbe('--leise');
    Chart.defaults.font.family = getComputedStyle(document.body).fontFamily;
    const gitter = farbe('--gitter');
    const von = Date.parse(r.from);
    const bis = Date.parse(r.to);
    diagramm = new Chart(canvas, {
      type: 'line',
      data: { datasets: datensaetze },
      options: {
        parsing: false,
        normalized: true,
        animation: false,
        responsive: true,
        maintainAspectRatio: false,
        interaction: { mode: 'index', intersect: false },
        plugins: {
          legend: { display: false },
          tooltip: {
            callbacks: {
              title: (items) => (items.length ? zeit(items[0].parsed.x) : ''),
              label: (item) => item.dataset.label + ': ' + item.formattedValue + (r.unit ? ' ' + r.unit : ''),
            },
          },
        },
        scales: {
          x: {
            type: 'linear',
            min: isFinite(von) ? von : undefined,
            max: isFinite(bis) ? bis : undefined,
            grid: { color: gitter },
            afterBuildTicks: (achse) => {
              achse.ticks = zeitTicks(achse.min, achse.max, Math.max(3, achse.width / 56));
            },
            ticks: { callback: tickText, maxRotation: 0, autoSkipPadding: 12 },
          },
          y: {
            grid: { color: gitter },
            title: { display: !!r.unit, text: String(r.unit || '') },
          },
        },
      },
    });
  }

  function zeigeKopf(r) {
    $('caption').textContent = String(r.caption || 'Channel ' + kanal);
    const teile = [String(r.device || ''), 'OWD ' + owd, kanal ? 'channel ' + kanal : 'main value'];
    $('device').textContent = teile.filter(Boolean).join(' · ');
    $('unit').textContent = String(r.unit || '');
    $('unit-line').hidden = !r.unit;
  }

  // Current, lowest, highest and mean value of the points shown; a rolled-up point counts with
  // its own minimum and maximum. Null without a number.
  function kennzahlen(punkte) {
    const werte = punkte.filter((p) => typeof p.value === 'number' && isFinite(p.value)).sort((a, b) => a.ms - b.ms);
    if (!werte.length) return null;
    const zahl = (p, feld) => (typeof p[feld] === 'number' && isFinite(p[feld]) ? p[feld] : p.value);
    let min = Infinity, max = -Infinity, summe = 0;
    for (const p of werte) {
      min = Math.min(min, zahl(p, 'min'));
      max = Math.max(max, zahl(p, 'max'));
      summe += p.value;
    }
    return { aktuell: werte[werte.length - 1].value, min, max, mittel: summe / werte.length };
  }

  function zahlText(w, stellen, einheit) {
    return w.toFixed(stellen) + (einheit ? ' ' + einheit : '');
  }

  function zeigeKennzahlen(r, punkte) {
    const k = kennzahlen(punkte);
    $('stats').hidden = !k;
    if (!k) return;
    // As many decimals as the values have (up to three), so 21.5 does not become 21.500.
    const stellen = Math.min(3, Math.max(0, ...punkte.map((p) => {
      const t = typeof p.value === 'number' ? String(p.value) : '';
      return t.includes('.') && !t.includes('e') ? t.split('.')[1].length : 0;
    })));
    const einheit = String(r.unit || '');
    $('stat-current').textContent = zahlText(k.aktuell, stellen, einheit);
    $('stat-min').textContent = zahlText(k.min, stellen, einheit);
    $('stat-max').textContent = zahlText(k.max, stellen, einheit);
    $('stat-mean').textContent = zahlText(k.mittel, Math.min(3, stellen + 1), einheit);
  }

  const AUFLOESUNG = new Map([['raw', 'every value'], ['minute', 'per minute'], ['hour', 'per hour']]);

  async function lade() {
    for (const b of document.querySelectorAll('#presets button')) {
      b.setAttribute('aria-pressed', b.dataset.range === spanne ? 'true' : 'false');
    }
    if (laufend) laufend.abort();
    const jetzt = Date.now();
    const p = new URLSearchParams({ owd: String(owd), channel: String(kanal), from: iso(jetzt - SPANNEN.get(spanne)), to: iso(jetzt) });
    if (controller !== null) p.set('controller', controller);
    const url = '/api/history?' + p;
    laufend = new AbortController();
    flaeche.setAttribute('aria-busy', 'true');
    try {
      const r = await json(url, { signal: laufend.signal });
      zeigeAbmelden(!!r.loginRequired);
      zeigeKopf(r);
      csv.href = url + '&format=csv';
      csv.hidden = false;
      const punkte = Array.isArray(r.points) ? r.points : [];
      const teile = ['From ' + zeit(r.from) + ' to ' + zeit(r.to), punkte.length + (punkte.length === 1 ? ' point' : ' points')];
      if (AUFLOESUNG.has(r.resolution)) teile.push(AUFLOESUNG.get(r.resolution));
      $('range-info').textContent = teile.join(' · ');
      zeigeKennzahlen(r, punkte);
      if (!punkte.length) {
        if (diagramm) diagramm.destroy();
        diagramm = letzte = null;
        flaeche.hidden = true;
        meldung(hinweis, 'No values were recorded in this range.');
      } else {
        meldung(hinweis, '');
        flaeche.hidden = false;
        letzte = r;
        zeichne(r);
      }
    } catch (e) {
      if (e.name === 'AbortError' || e instanceof LoginNoetig) return;
      if (diagramm) diagramm.destroy();
      diagramm = letzte = null;
      flaeche.hidden = true;
      csv.hidden = true;
      $('stats').hidden = true;
      $('range-info').textContent = '';
      meldung(hinweis, fehlerText(e));
    } finally {
      flaeche.removeAttribute('aria-busy');
    }
  }

  function fehlerText(e) {
    if (!(e instanceof HttpFehler)) return 'The history cannot be loaded: the server does not answer.';
    const grund = e.message && e.message !== 'HTTP ' + e.status ? e.message : '';
    switch (e.status) {
      case 404:
        if (/controller/i.test(grund)) return 'This web view shows no controller with that key.';
        return 'The history holds no values of this channel.';
      case 503:
        return 'No history is recorded' + (grund && !/^no history is recorded$/i.test(grund) ? ': ' + grund : '') + '.';
      case 400:
        return 'The server refused this request' + (grund ? ': ' + grund : '') + '.';
      default:
        return 'The history cannot be loaded: HTTP ' + e.status + (grund ? ', ' + grund : '') + '.';
    }
  }

  if (owd === null || kanal === null) {
    $('presets').hidden = true;
    flaeche.hidden = true;
    meldung(hinweis, 'This address names no channel: it needs owd=1..30 and channel=0..8.');
    return;
  }
  $('presets').addEventListener('click', (ev) => {
    const b = ev.target.closest('button[data-range]');
    if (!b || !SPANNEN.has(b.dataset.range)) return;
    spanne = b.dataset.range;
    const neu = new URLSearchParams(location.search);
    neu.set('range', spanne);
    history.replaceState(null, '', location.pathname + '?' + neu);
    lade();
  });
  // Colours come from the stylesheet: draw again when the colour scheme changes.
  matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => {
    if (letzte) zeichne(letzte);
  });
  lade();
})();
