// Login page: the reason of a failed attempt, and where to go back to afterwards.
'use strict';

(() => {
  const q = new URLSearchParams(location.search);
  const GRUENDE = new Map([['1', 'Wrong password'], ['wait', 'Too many attempts, wait a moment and try again']]);
  const fehler = document.getElementById('error');
  const grund = GRUENDE.get(q.get('error'));
  if (grund) {
    fehler.textContent = grund;
    fehler.hidden = false;
  }

  // Only a path on this server: "//host" and "/\host" would lead a browser elsewhere.
  const ziel = q.get('next') || '';
  const lokal = ziel.length <= 512 && /^\/(?![/\\])/.test(ziel) && !/[\u0000-\u001f\u007f\\]/.test(ziel);
  if (lokal) document.getElementById('next').value = ziel;
})();
