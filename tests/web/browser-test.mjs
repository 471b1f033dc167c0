// browser-test.mjs VELMOR SITE BROWSER SOURCE: the web page in headless
// Chromium. Every scene of the stepped tour must be on the canvas pixel for
// pixel as the native headless tour's screenshot (`VELMOR demo --headless`),
// as many scenes as the native tour has, and two example scripts must pass in
// the page: windows.vsc with its picture the one in docs/examples/, and
// dialog.vsc printing what the native `velmor run` prints; where the page
// has the processor, hello.com must run in exec-hello.vsc and end on a key
// when started for the person. Exit status 77
// (skipped) when the page, Chromium or Playwright's core package is missing.

import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { launch, missing, openPage, serve } from '../../web/browser.mjs';
import { difference, readPng } from './png.mjs';

const [velmor, site, browserFolder, source] = process.argv.slice(2);
const why = missing(site, browserFolder);
if (why) {
  console.log(`web.page: skipped: ${why}`);
  process.exit(77);
}

const failures = [];
const fail = text => { failures.push(text); console.log(`web.page: FAILED: ${text}`); };
// The page runs in the browser's only thread: a run that never ends must not hang the suite.
const watchdog = setTimeout(() => { console.log('web.page: FAILED: no answer from the page in 240 s'); process.exit(1); }, 240000);

// The canvas (shot null) or a script's screenshot of that name as RGBA bytes; null when there is none.
async function picture(page, shot = null) {
  const got = await page.evaluate(name => {
    let width, height, bytes;
    if (name === null) {
      const canvas = document.getElementById('screen');
      [width, height] = [canvas.width, canvas.height];
      bytes = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    } else {
      const taken = velmor.shots.find(s => s.name === name);
      if (!taken) return null;
      [width, height, bytes] = [taken.width, taken.height, taken.pixels];
    }
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { width, height, data: btoa(text) };
  }, shot);
  return got && { width: got.width, height: got.height, pixels: new Uint8Array(Buffer.from(got.data, 'base64')) };
}

function native(args) {
  const run = spawnSync(velmor, args, { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`velmor ${args.join(' ')} ended with ${run.status}: ${run.stderr}`);
  return run.stdout;
}

const work = mkdtempSync(join(tmpdir(), 'velmor-web-'));
const server = await serve(site);
const browser = await launch(browserFolder);
const started = Date.now();
try {
  native(['demo', '--headless', '--output', work]);
  const shots = readdirSync(work).filter(name => name.endsWith('.png')).sort();
  if (shots.length === 0) throw new Error('the native tour wrote no screenshots');
  const { page, errors } = await openPage(browser, server.url);

  for (const [i, shot] of shots.entries()) {
    const number = i + 1, name = shot.replace(/^\d+-|\.png$/g, '');
    const held = await page.evaluate(n => velmor.scene(n), number);
    if (held.number !== number || held.name !== name) {
      fail(`scene ${number}: the page shows ${JSON.stringify(held)} where the native tour has ${shot}`);
      continue;
    }
    const differs = difference(readPng(join(work, shot)), await picture(page));
    if (differs) fail(`scene ${number} (${name}): ${differs}`);
  }
  const over = await page.evaluate(n => velmor.scene(n), shots.length + 1);
  if (!over.over || over.scenes !== shots.length)
    fail(`past the last scene the page answers ${JSON.stringify(over)}, not the end of ${shots.length} scenes`);

  const windows = await page.evaluate(() => velmor.run('windows.vsc'));
  if (windows.status !== 0) fail(`windows.vsc: status ${windows.status}: ${windows.err}`);
  const shot = await picture(page, 'windows.png');
  if (!shot) fail('windows.vsc: no screenshot windows.png');
  else {
    const differs = difference(readPng(join(source, 'docs/examples/windows.png')), shot);
    if (differs) fail(`windows.vsc: windows.png: ${differs}`);
  }

  const dialog = await page.evaluate(() => velmor.run('dialog.vsc'));
  if (dialog.status !== 0) fail(`dialog.vsc: status ${dialog.status}: ${dialog.err}`);
  const printed = native(['run', join(source, 'tests/scripts/dialog.vsc')]);
  if (dialog.out !== printed) fail(`dialog.vsc printed ${JSON.stringify(dialog.out)} in the page, ${JSON.stringify(printed)} natively`);

  // Where the page has the processor: a real program in a script, and one
  // started for the person that a key on the screen ends.
  const programs = readFileSync(join(site, 'programs.txt'), 'utf8').split('\n').filter(Boolean);
  if (programs.includes('hello.com')) {
    const script = await page.evaluate(() => velmor.run('exec-hello.vsc'));
    if (script.status !== 0) fail(`exec-hello.vsc: status ${script.status}: ${script.err}`);
    const ended = page.evaluate(() => velmor.start('hello.com'));
    await page.waitForFunction(() => Module.velmorServing === 'program hello.com');
    await page.click('#screen');
    await page.keyboard.press('Enter');
    const run = await ended;
    if (run.code !== 0 || !run.out.startsWith('hello: the window was closed with a key.'))
      fail(`hello.com started in the page: ${JSON.stringify(run)}`);
  }

  for (const error of errors) fail(`the page: ${error}`);
  if (failures.length === 0)
    console.log(`web.page: the ${shots.length} tour scenes are the native tour's, windows.vsc and dialog.vsc pass` +
                (programs.length ? ', hello.com runs in a script and for a key' : ' (the page has no 16-bit programs)') +
                ` (${((Date.now() - started) / 1000).toFixed(1)} s in the browser)`);
} catch (error) {
  fail(error.stack || String(error));
} finally {
  clearTimeout(watchdog);
  await browser.close();
  await server.close();
  rmSync(work, { recursive: true, force: true });
}
process.exit(failures.length === 0 ? 0 : 1);
