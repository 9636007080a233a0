#!/usr/bin/env node
// Headless Chromium (SwiftShader's WebGL 2) opens the page, waits for the game's "first frame"
// console line, waits --after ms more, optionally taps at --tap x,y (page pixels) and writes a PNG.
// Prints the game's console lines and, last, one JSON line of figures.
//   shoot.js URL OUT.png [--size 540x960] [--after 1500] [--tap 270,700 --after-tap 1500] [--eval JS]
// --eval's value (a JavaScript expression run in the page after the picture) goes into the figures.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');

const [url, out, ...rest] = process.argv.slice(2);
if (!url || !out) { console.error('usage: shoot.js URL OUT.png [--size WxH] [--after MS] [--tap X,Y] [--after-tap MS]'); process.exit(2); }
const opt = { size: '540x960', after: '1500', tap: '', 'after-tap': '1500', timeout: '60000', eval: '' };
for (let i = 0; i < rest.length; i += 2) opt[rest[i].replace(/^--/, '')] = rest[i + 1];
const [w, h] = opt.size.split('x').map(Number);

const chrome = spawn(process.env.CHROMIUM || 'chromium', [
  '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--hide-scrollbars', '--mute-audio', '--no-first-run', '--remote-debugging-pipe', `--window-size=${w},${h}`,
  'about:blank'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
const toChrome = chrome.stdio[3], fromChrome = chrome.stdio[4];
let nextId = 1, buffered = '';
const pending = new Map(), listeners = [];
const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
  const id = nextId++;
  pending.set(id, { resolve, reject });
  toChrome.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
});
fromChrome.on('data', (chunk) => {
  buffered += chunk.toString();
  let end;
  while ((end = buffered.indexOf('\0')) >= 0) {
    const msg = JSON.parse(buffered.slice(0, end));
    buffered = buffered.slice(end + 1);
    if (msg.id && pending.has(msg.id)) {
      const p = pending.get(msg.id);
      pending.delete(msg.id);
      msg.error ? p.reject(new Error(JSON.stringify(msg.error))) : p.resolve(msg.result);
    } else listeners.forEach((l) => l(msg));
  }
});
const fail = (why) => { console.error('shoot: ' + why); chrome.kill(); process.exit(1); };
setTimeout(() => fail(`no first frame within ${opt.timeout} ms`), Number(opt.timeout));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

(async () => {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const s = (m, p) => send(m, p, sessionId);
  let firstFrame = null, stopped = null;
  listeners.push((msg) => {
    if (msg.sessionId !== sessionId) return;
    if (msg.method === 'Runtime.consoleAPICalled') {
      const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
      console.log('page: ' + text);
      const m = /first frame after (\d+) ms/.exec(text);
      if (m) firstFrame = Number(m[1]);
    } else if (msg.method === 'Runtime.exceptionThrown') {
      stopped = msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text;
      console.log('page exception: ' + stopped);
    }
  });
  await s('Runtime.enable');
  await s('Page.enable');
  await s('Emulation.setDeviceMetricsOverride', { width: w, height: h, deviceScaleFactor: 1, mobile: false });
  await s('Page.navigate', { url });
  while (firstFrame === null && stopped === null) await sleep(50);
  if (stopped) fail('the page stopped: ' + stopped);
  await sleep(Number(opt.after));
  if (opt.tap) {
    const [x, y] = opt.tap.split(',').map(Number);
    const point = [{ x, y, id: 1 }];
    await s('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
    await sleep(80);
    await s('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await sleep(Number(opt['after-tap']));
  }
  const shot = await s('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(out, Buffer.from(shot.data, 'base64'));
  const sizes = await s('Runtime.evaluate', {
    expression: `JSON.stringify(performance.getEntriesByType('resource').filter(e => /tethered\\.(wasm|data|js)$/.test(e.name)).map(e => [e.name.split('/').pop(), e.decodedBodySize]))`,
    returnByValue: true });
  let evaluated;
  if (opt.eval) evaluated = (await s('Runtime.evaluate', { expression: opt.eval, returnByValue: true, awaitPromise: true })).result.value;
  console.log(JSON.stringify({ firstFrameMs: firstFrame, files: Object.fromEntries(JSON.parse(sizes.result.value)), screenshot: out, eval: evaluated }));
  chrome.kill();
  process.exit(stopped ? 1 : 0);
})().catch((e) => fail(e.message));
