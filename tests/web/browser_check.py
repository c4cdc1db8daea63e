#!/usr/bin/env python3
"""Checks the web view in headless Chromium (Selenium, /usr/bin/chromedriver).

Usage: browser_check.py --url BASE [--password PW] [--expect-owd N --expect-channel K]
                        [--acknowledge] [--screenshots DIR]
       browser_check.py --url BASE --controllers KEY,KEY... [--screenshots DIR]

  --password PW     log in through the form first (the server has a password set)
  --expect-owd/--expect-channel   the channel whose history page is opened; without them the
                    first channel row of the values page
  --acknowledge     also press ACKNOWLEDGE on the alarms page (changes the server's alarm list)
  --screenshots DIR writes phone.png, phone-dark.png, desktop.png and channel.png
  --controllers     only the values page of a server with these controllers, in this order: one
                    section each, its rows linking to its own channel pages (grouped.png)

Prints one line per check ("ok ..." or "FAIL ...") and exits 0 when every check passed, 1 otherwise.
"""
import argparse
import calendar
import os
import shutil
import sys
import tempfile
import time
import urllib.parse

from selenium import webdriver
from selenium.common.exceptions import TimeoutException, WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

PHONE = (360, 740)
DESKTOP = (1280, 800)


class Fehler(Exception):
    pass


class Pruefung:
    def __init__(self, args, treiber):
        self.a = args
        self.d = treiber
        self.base = args.url.rstrip('/')
        self.fehler = []

    # --- helpers -------------------------------------------------------------------------------

    def js(self, skript, *args):
        return self.d.execute_script(skript, *args)

    def warte(self, bedingung, sekunden, was):
        try:
            return WebDriverWait(self.d, sekunden, poll_frequency=0.2).until(lambda d: bedingung())
        except TimeoutException:
            raise Fehler('timed out after %d s waiting for %s' % (sekunden, was)) from None

    def oeffne(self, pfad):
        self.d.get(self.base + pfad)
        if self.a.password and urllib.parse.urlsplit(self.d.current_url).path == '/login':
            raise Fehler('%s sent the browser to the login page although logged in' % pfad)

    def groesse(self, breite, hoehe, telefon):
        self.d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': breite, 'height': hoehe, 'deviceScaleFactor': 2 if telefon else 1, 'mobile': telefon})

    def farbschema(self, dunkel):
        self.d.execute_cdp_cmd('Emulation.setEmulatedMedia', {
            'media': '', 'features': [{'name': 'prefers-color-scheme', 'value': 'dark' if dunkel else 'light'}]})

    def bild(self, name):
        if self.a.screenshots:
            self.d.save_screenshot('%s/%s' % (self.a.screenshots, name))

    # The browser's console since the last call: CSP violations, script errors and failed
    # requests (the SEVERE entries) are faults.
    def konsole(self, wo):
        schlecht = []
        for e in self.d.get_log('browser'):
            text = e.get('message', '')
            if e.get('level') != 'SEVERE' and 'Content Security Policy' not in text:
                continue
            schlecht.append(text)
        if schlecht:
            raise Fehler('browser console on %s:\n    %s' % (wo, '\n    '.join(schlecht)))

    def schritt(self, name, fn):
        try:
            self.d.get_log('browser')  # what an earlier step left behind is not this step's
            fn()
            print('ok   %s' % name)
            return True
        except (Fehler, WebDriverException, AssertionError) as e:
            text = str(e).strip() or type(e).__name__
            print('FAIL %s: %s' % (name, text))
            self.fehler.append(name)
            return False

    # --- values page ---------------------------------------------------------------------------

    def zeilen_mit_wert(self):
        return self.js("""
            return [...document.querySelectorAll('.kanal[data-owd][data-channel]')]
              .filter(a => { const v = a.querySelector('.value'); return v && v.textContent.trim() && v.textContent !== '—'; })
              .map(a => [a.dataset.owd, a.dataset.channel]);""")

    def zu_breit(self, breite):
        return ', '.join(self.js("""return [...document.querySelectorAll('body *')]
            .filter(e => e.getBoundingClientRect().right > arguments[0] + 0.5)
            .slice(0, 5).map(e => e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') + '.' + e.className);""", breite))

    def keine_querlage(self, wo):
        w = self.js("return {scroll: document.documentElement.scrollWidth, inner: innerWidth}")
        if w['scroll'] > w['inner']:
            raise Fehler('%s scrolls sideways: scrollWidth %d > innerWidth %d (wide: %s)'
                         % (wo, w['scroll'], w['inner'], self.zu_breit(w['inner'])))

    def werte_laden(self):
        self.oeffne('/')
        self.warte(lambda: self.zeilen_mit_wert(), 20, 'a channel row with a value')
        if self.a.expect_owd is not None:
            sel = '.kanal[data-owd="%d"][data-channel="%d"]' % (self.a.expect_owd, self.a.expect_channel)
            if not self.d.find_elements(By.CSS_SELECTOR, sel):
                raise Fehler('no row for owd %d channel %d' % (self.a.expect_owd, self.a.expect_channel))

    def telefon(self):
        self.groesse(*PHONE, telefon=True)
        self.werte_laden()
        # A phone zooms out a page wider than its screen; without the viewport meta it lays
        # the page out for a desktop width.
        breite = self.js('return innerWidth')
        if breite != PHONE[0]:
            raise Fehler('the page is laid out %d px wide on a %d px phone (wide: %s)'
                         % (breite, PHONE[0], self.zu_breit(PHONE[0]) or 'nothing; viewport meta missing?'))
        self.keine_querlage('the values page at 360 px')
        href = self.js("return document.querySelector('.kanal[data-owd]').getAttribute('href')")
        q = urllib.parse.parse_qs(urllib.parse.urlsplit(href).query)
        if urllib.parse.urlsplit(href).path != '/channel' or not {'owd', 'channel'} <= set(q):
            raise Fehler('a channel row links to %r, not /channel?owd=N&channel=K' % href)
        self.warte(lambda: self.js("return document.getElementById('live').dataset.state") == 'live', 15,
                   'the live mark to say "live" (event stream open)')
        self.bild('phone.png')
        self.konsole('/ at 360 px')

    def dunkel(self):
        hell = self.js('return getComputedStyle(document.body).backgroundColor')
        self.farbschema(True)
        try:
            dunkel = self.js('return getComputedStyle(document.body).backgroundColor')
            if dunkel == hell:
                raise Fehler('the background stays %s with prefers-color-scheme: dark' % hell)
            self.keine_querlage('the dark values page at 360 px')
            self.bild('phone-dark.png')
        finally:
            self.farbschema(False)

    def live(self):
        # A marker on window survives only as long as the page is not reloaded.
        self.js("""window.__velquorMarke = 'unreloaded';
            window.__velquorVorher = {};
            for (const a of document.querySelectorAll('.kanal[data-owd][data-channel]')) {
              const chips = [...a.querySelectorAll('.chip')].map(c => c.classList.contains('on') ? 1 : 0).join('');
              window.__velquorVorher[a.dataset.owd + '/' + a.dataset.channel] = a.querySelector('.value').textContent + '|' + chips;
            }""")

        def geaendert():
            return self.js("""if (window.__velquorMarke !== 'unreloaded') return 'reloaded';
                for (const a of document.querySelectorAll('.kanal[data-owd][data-channel]')) {
                  const k = a.dataset.owd + '/' + a.dataset.channel;
                  const chips = [...a.querySelectorAll('.chip')].map(c => c.classList.contains('on') ? 1 : 0).join('');
                  const jetzt = a.querySelector('.value').textContent + '|' + chips;
                  if (k in window.__velquorVorher && window.__velquorVorher[k] !== jetzt) return k;
                }
                return null;""")

        was = self.warte(geaendert, 20, 'a value on the values page to change')
        if was == 'reloaded':
            raise Fehler('the page reloaded instead of updating its values')
        print('     value of %s changed in place' % was)
        self.konsole('/ while live')

    def desktop(self):
        self.groesse(*DESKTOP, telefon=False)
        self.werte_laden()
        self.keine_querlage('the values page at 1280 px')
        spalten = self.js("""return getComputedStyle(document.getElementById('geraete'))
            .gridTemplateColumns.split(' ').length""")
        if spalten < 2 and len(self.d.find_elements(By.CSS_SELECTOR, '.karte')) > 1:
            raise Fehler('the device cards stand in one column at 1280 px')
        self.bild('desktop.png')
        self.konsole('/ at 1280 px')

    # --- several controllers ------------------------------------------------------------------

    def gruppen(self):
        return self.js("""return [...document.querySelectorAll('#geraete > .gruppe')].map(g => ({
            key: g.dataset.controller, titel: g.querySelector('.gruppe-name').textContent,
            link: g.querySelector('.link').textContent,
            ziele: [...g.querySelectorAll('.kanal[data-owd]')].map(a => a.getAttribute('href'))}));""")

    def gruppiert(self):
        keys = self.a.controllers.split(',')
        self.groesse(*PHONE, telefon=True)
        self.oeffne('/')
        self.warte(lambda: [g['key'] for g in self.gruppen()] == keys and all(g['ziele'] for g in self.gruppen()),
                   20, 'one section with rows for each of %s' % keys)
        for g in self.gruppen():
            if g['key'] not in g['titel']:
                raise Fehler('the section of %s is titled %r' % (g['key'], g['titel']))
            if g['link'] not in ('link up', 'DISCONNECTED'):
                raise Fehler('the section of %s shows its link as %r' % (g['key'], g['link']))
            for href in g['ziele']:
                q = urllib.parse.parse_qs(urllib.parse.urlsplit(href).query)
                if q.get('controller') != [g['key']]:
                    raise Fehler('a row of %s links to %r' % (g['key'], href))
        if self.d.find_elements(By.CSS_SELECTOR, '#geraete > .karte'):
            raise Fehler('device cards outside the sections')
        self.keine_querlage('the grouped values page at 360 px')
        self.bild('grouped.png')
        self.konsole('/ with several controllers')
        # The last controller's channel page asks for that controller's history.
        self.oeffne(self.gruppen()[-1]['ziele'][0])
        self.warte(lambda: self.d.find_element(By.ID, 'csv').is_displayed(), 20, 'the CSV link')
        csv = self.js("return document.getElementById('csv').href")
        if urllib.parse.parse_qs(urllib.parse.urlsplit(csv).query).get('controller') != [keys[-1]]:
            raise Fehler('the channel page of %s downloads %r' % (keys[-1], csv))
        self.konsole('the channel page of %s' % keys[-1])

    # --- channel page --------------------------------------------------------------------------

    def kanal(self):
        if self.a.expect_owd is not None:
            owd, ch = self.a.expect_owd, self.a.expect_channel
        else:
            self.oeffne('/')
            self.warte(lambda: self.zeilen_mit_wert(), 20, 'a channel row with a value')
            owd, ch = (int(x) for x in self.zeilen_mit_wert()[0])
        self.oeffne('/channel?owd=%d&channel=%d' % (owd, ch))
        punkte = """const c = document.getElementById('chart');
            const ch = window.Chart && Chart.getChart(c);
            if (!ch) return -1;
            const ds = ch.data.datasets;
            return ds.length ? ds[ds.length - 1].data.filter(p => p.y !== null).length : 0;"""
        self.warte(lambda: self.js(punkte) > 0 or not self.js("return document.getElementById('meldung').hidden"),
                   20, 'the chart or a message on the channel page')
        if self.js(punkte) <= 0:
            raise Fehler('owd %d channel %d shows no chart: %s' % (owd, ch, self.js(
                "return document.getElementById('meldung').textContent")))
        self.bild('channel.png')
        csv = self.js("return document.getElementById('csv').href")
        self.csv_pruefen(csv)

        # Another range asks the server again and moves the CSV link along.
        self.d.find_element(By.CSS_SELECTOR, '#presets [data-range="7d"]').click()
        self.warte(lambda: self.js("return document.getElementById('csv').href") != csv, 20,
                   'the CSV link to follow the 7 days range')
        von, bis = self.zeitraum(self.js("return document.getElementById('csv').href"))
        if abs((bis - von) - 7 * 86400) > 60:
            raise Fehler('"7 days" asked for %.1f days' % ((bis - von) / 86400))
        self.warte(lambda: self.js(punkte) > 0 or not self.js("return document.getElementById('meldung').hidden"),
                   20, 'the chart of 7 days')

        # The short ranges, with the current, lowest, highest and mean value of what is shown.
        for bereich, sekunden in (('15m', 15 * 60), ('1h', 3600)):
            alt = self.js("return document.getElementById('csv').href")
            self.d.find_element(By.CSS_SELECTOR, '#presets [data-range="%s"]' % bereich).click()
            self.warte(lambda: self.js("return document.getElementById('csv').href") != alt, 20,
                       'the CSV link to follow the %s range' % bereich)
            von, bis = self.zeitraum(self.js("return document.getElementById('csv').href"))
            if abs((bis - von) - sekunden) > 2:
                raise Fehler('"%s" asked for %d s' % (bereich, bis - von))
            self.warte(lambda: self.js(punkte) > 0 or not self.js("return document.getElementById('meldung').hidden"),
                       20, 'the chart of %s' % bereich)
            if self.js(punkte) > 0:
                zahlen = self.js("""if (document.getElementById('stats').hidden) return null;
                    return ['current', 'min', 'max', 'mean'].map(k => document.getElementById('stat-' + k).textContent);""")
                if not zahlen or not all(z.strip() for z in zahlen):
                    raise Fehler('the %s range shows no current/min/max/mean: %r' % (bereich, zahlen))
                w = [float(z.split()[0]) for z in zahlen]
                if not (w[1] <= w[0] <= w[2] and w[1] <= w[3] <= w[2]):
                    raise Fehler('current/min/max/mean do not fit together: %r' % zahlen)
        self.konsole('/channel')

    @staticmethod
    def zeitraum(url):
        q = urllib.parse.parse_qs(urllib.parse.urlsplit(url).query)
        lies = lambda s: calendar.timegm(time.strptime(s.replace('.000', '').rstrip('Z'), '%Y-%m-%dT%H:%M:%S'))
        return lies(q['from'][0]), lies(q['to'][0])

    def csv_pruefen(self, url):
        q = urllib.parse.parse_qs(urllib.parse.urlsplit(url).query)
        if q.get('format') != ['csv'] or 'from' not in q or 'to' not in q:
            raise Fehler('the CSV link %r names no range with format=csv' % url)
        antwort = self.d.execute_async_script("""const fertig = arguments[arguments.length - 1];
            fetch(arguments[0], {credentials: 'same-origin'})
              .then(r => fertig({status: r.status, typ: r.headers.get('content-type') || ''}))
              .catch(e => fertig({status: 0, typ: String(e)}));""", url)
        if antwort['status'] != 200 or 'text/csv' not in antwort['typ']:
            raise Fehler('the CSV link answers %d %s' % (antwort['status'], antwort['typ']))

    # --- alarms page ---------------------------------------------------------------------------

    def alarme(self):
        self.oeffne('/alarms')
        self.warte(lambda: self.js("""return document.querySelector('#alarms tbody tr') !== null
            || !document.getElementById('none').hidden || !document.getElementById('meldung').hidden;"""),
            15, 'the alarm table')
        fehler = self.js("const m = document.getElementById('meldung'); return m.hidden ? '' : m.textContent")
        if fehler:
            raise Fehler(fehler)
        zeiten = self.js("""return [...document.querySelectorAll('#alarms tbody tr td:first-child')]
            .map(td => td.textContent);""")
        if zeiten != sorted(zeiten, reverse=True):
            raise Fehler('the alarms are not newest first: %s' % zeiten)
        knopf = self.d.find_element(By.ID, 'acknowledge')
        if bool(self.a.password) != knopf.is_displayed():
            raise Fehler('ACKNOWLEDGE is %s although %s' % (
                'shown' if knopf.is_displayed() else 'hidden',
                'logged in with a password' if self.a.password else 'no password is set'))
        if self.a.acknowledge:
            self.warte(lambda: knopf.is_enabled(), 15, 'an unacknowledged alarm to acknowledge')
            knopf.click()
            # The page shows the acknowledgement itself, not with its next reload 10 s later.
            self.warte(lambda: not self.js("return document.getElementById('ack-error').hidden")
                       or self.js("return document.getElementById('acknowledge').disabled") and
                       self.js("return document.getElementById('summary').textContent").endswith(' 0 unacknowledged'),
                       5, 'the acknowledgement to show')
            grund = self.js("const m = document.getElementById('ack-error'); return m.hidden ? '' : m.textContent")
            if grund:
                raise Fehler(grund)
        self.konsole('/alarms')

    # --- login ---------------------------------------------------------------------------------

    def anmelden(self):
        # The form keeps only a local path to return to and names the reason of a failed attempt.
        self.d.get(self.base + '/login?error=wait&next=' + urllib.parse.quote('//elsewhere.example/x', safe=''))
        self.warte(lambda: self.d.find_element(By.ID, 'error').is_displayed(), 10, 'the login error line')
        if 'wait' not in self.d.find_element(By.ID, 'error').text:
            raise Fehler('?error=wait shows %r' % self.d.find_element(By.ID, 'error').text)
        if self.d.find_element(By.NAME, 'next').get_attribute('value'):
            raise Fehler('the form took //elsewhere.example/x as the page to return to')
        self.d.get(self.base + '/login?next=' + urllib.parse.quote('/alarms', safe=''))
        self.warte(lambda: self.d.find_element(By.NAME, 'next').get_attribute('value') == '/alarms', 10,
                   'next=/alarms in the form')
        self.d.find_element(By.NAME, 'password').send_keys(self.a.password)
        self.d.find_element(By.CSS_SELECTOR, 'form button[type="submit"]').click()
        self.warte(lambda: urllib.parse.urlsplit(self.d.current_url).path == '/alarms', 15,
                   'the login to lead to /alarms (wrong password?)')
        self.konsole('/login')


def treiber_starten(profil):
    o = webdriver.ChromeOptions()
    o.binary_location = '/usr/bin/chromium'
    for a in ('--headless=new', '--no-sandbox', '--disable-dev-shm-usage', '--disable-gpu',
              '--user-data-dir=' + profil, '--window-size=%d,%d' % DESKTOP, '--lang=en-US'):
        o.add_argument(a)
    o.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=o)


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    p.add_argument('--url', required=True, help='the web view, e.g. http://127.0.0.1:8080')
    p.add_argument('--password')
    p.add_argument('--expect-owd', type=int)
    p.add_argument('--expect-channel', type=int)
    p.add_argument('--acknowledge', action='store_true')
    p.add_argument('--screenshots')
    p.add_argument('--controllers')
    a = p.parse_args()
    if (a.expect_owd is None) != (a.expect_channel is None):
        p.error('--expect-owd and --expect-channel go together')

    if a.screenshots:
        os.makedirs(a.screenshots, exist_ok=True)
    profil = tempfile.mkdtemp(prefix='velquor-browser-')
    d = None
    try:
        d = treiber_starten(profil)
        d.set_page_load_timeout(30)
        d.set_script_timeout(20)
        c = Pruefung(a, d)
        if a.controllers:
            c.schritt('values page grouped by controller', c.gruppiert)
        else:
            if a.password and not c.schritt('login through the form', c.anmelden):
                return 1
            if c.schritt('values page at 360x740', c.telefon):
                c.schritt('dark colour scheme at 360x740', c.dunkel)
                c.schritt('values change without a reload', c.live)
            c.schritt('values page at 1280x800', c.desktop)
            c.schritt('channel page with a chart and CSV', c.kanal)
            c.schritt('alarms page', c.alarme)
        if c.fehler:
            print('%d check(s) failed: %s' % (len(c.fehler), ', '.join(c.fehler)))
            return 1
        print('all checks passed')
        return 0
    except WebDriverException as e:
        print('FAIL the browser could not be started or driven: %s' % str(e).strip())
        return 1
    finally:
        if d is not None:
            d.quit()
        shutil.rmtree(profil, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
