// web-page.mjs SITE BROWSER [BENCH_WEB]: the web page's benchmark page
// (bench.html) in headless Chromium, its figures printed, and 10,000
// DrawString calls in the page beside the native build's (bench_web, when
// given) as a ratio. ./run bench runs it when the page can be built.

import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';

import { launch, missing, serve } from '../web/browser.mjs';

const [site, browserFolder, benchWeb] = process.argv.slice(2);
const why = missing(site, browserFolder);
if (why) {
  console.log(`web page benchmark: skipped: ${why}`);
  process.exit(0);
}

const server = await serve(site);
const browser = await launch(browserFolder);
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(server.url + 'bench.html');
  await page.waitForFunction(() => window.velmorBench, null, { timeout: 120000 });
  const figures = await page.evaluate(() => window.velmorBench);
  console.log(`web page: first frame ${figures.firstFrameMs.toFixed(0)} ms after navigation`);
  console.log(`web page: idle in the tour's menu, ${figures.fps.toFixed(1)} frames painted a second, ` +
              `${figures.presentsPerSecond.toFixed(1)} screens rendered a second`);
  let line = `web page: 10,000 DrawString calls ${figures.drawStringMs.toFixed(1)} ms`;
  if (benchWeb && existsSync(benchWeb)) {
    const run = spawnSync(benchWeb, ['--benchmark_format=json'], { encoding: 'utf8' });
    const native = JSON.parse(run.stdout).benchmarks[0].fastest_ms;
    line += `, natively ${native.toFixed(1)} ms: ${(figures.drawStringMs / native).toFixed(2)}x native`;
  }
  console.log(line);
} finally {
  await browser.close();
  await server.close();
}
