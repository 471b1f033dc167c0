// The page in a headless browser, for the browser test and the benchmark
// page: the site folder served on 127.0.0.1 by a small server of Node's own,
// and Chromium driven by Playwright's core package (installed by ./run into
// the web build's browser/ folder, never its own browser download).

import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { delimiter, extname, join, normalize, resolve } from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.txt': 'text/plain; charset=utf-8', '.vsc': 'text/plain; charset=utf-8',
  '.md': 'text/plain; charset=utf-8', '.png': 'image/png',
};

// Why the page cannot be driven here, or null: the skip message's reason.
export function missing(site, browserFolder) {
  if (!existsSync(join(site, 'velmor.wasm')))
    return `the web page is not built in ${site} (./run web builds it; it needs Debian's emscripten)`;
  if (!findChromium()) return 'no chromium on PATH (Debian\'s chromium; VELMOR_CHROMIUM names another)';
  if (!existsSync(join(browserFolder, 'node_modules', 'playwright-core', 'package.json')))
    return `playwright-core is not installed in ${browserFolder} (./run test installs it with npm)`;
  return null;
}

export function findChromium() {
  if (process.env.VELMOR_CHROMIUM) return process.env.VELMOR_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(folder, name);
      if (existsSync(path) && statSync(path).isFile()) return path;
    }
  }
  return null;
}

// Serves the folder on an address of its own; resolves to {url, close}.
export function serve(folder) {
  const root = resolve(folder);
  const server = createServer((request, response) => {
    const path = normalize(join(root, decodeURIComponent(new URL(request.url, 'http://x').pathname)));
    const file = path.endsWith('/') ? join(path, 'index.html') : path;
    if (!file.startsWith(root) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': Types[extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-store' });
    response.end(readFileSync(file));
  });
  return new Promise(done => server.listen(0, '127.0.0.1', () => done({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise(closed => server.close(closed)),
  })));
}

// Headless Chromium with no network of its own.
export async function launch(browserFolder) {
  const require = createRequire(join(resolve(browserFolder), 'package.json'));
  const { chromium } = require('playwright-core');
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// Opens the page and waits until velmor runs in it.
export async function openPage(browser, url, hash = '') {
  const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  await page.goto(url + 'index.html' + hash);
  await page.waitForFunction(() => window.Module && Module.velmorRunning === true);
  return { page, errors };
}
