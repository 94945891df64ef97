// The page without the network: every file of the site is kept at the first
// visit.  Each request goes to the network first, so a page served anew is
// seen at once, and what it brought replaces what was kept; without the
// network the kept files answer.
const CACHE = 'quorvan';
const FILES = ['./', 'index.html', 'page.css', 'page.js', 'canvas.js', 'keys.js', 'png.js',
  'run_files.js', 'transcript.js', 'pako_deflate.min.js', 'quorvan.js', 'quorvan.wasm',
  'manifest.webmanifest', 'icon-32.png', 'icon-256.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => { event.waitUntil(self.clients.claim()); });

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (error) {
      const kept = await cache.match(request, {ignoreSearch: true});
      if (kept) return kept;
      throw error;
    }
  })());
});
