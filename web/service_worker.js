// The site's service worker: once the site has been opened, it opens again
// without the network. It caches the site's own files, and nothing else,
// under a name that changes with every build; a new build's worker takes
// over and deletes the caches of earlier ones. build_page.mjs writes the
// name and the list of files in.
const CACHE = '@CACHE@';
const FILES = '@FILES@';

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys().then((names) => Promise.all(names
        .filter((name) => name.startsWith('coaxzo-') && name !== CACHE)
        .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// The site's own files from the cache, the network only for what it lacks;
// every other request goes by as if there were no worker.
self.addEventListener('fetch', (event) => {
    const url = new URL(event.request.url);
    if (event.request.method !== 'GET' || url.origin !== self.location.origin) {
        return;
    }
    event.respondWith(caches.open(CACHE).then((cache) =>
        cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
