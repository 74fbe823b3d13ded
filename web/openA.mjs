import {createRequire} from 'node:module';
const require = createRequire('/work/main/web/package.json');
const puppeteer = require('puppeteer-core');
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', args: ['--headless','--no-sandbox','--disable-gpu','--disable-background-networking']});
const pages = {old: 'file:///tmp/oldtree/build/web/coaxzo.html', new: 'file:///tmp/exA.html'};
const times = {old: {1: [], 4: []}, new: {1: [], 4: []}};
for (let round = 0; round < 12; round++) for (const name of ['old','new']) for (const slow of [1,4]) {
  const page = await browser.newPage(); await page.emulateCPUThrottling(slow);
  const start = Date.now(); await page.goto(pages[name]);
  await page.waitForFunction(() => ((window.coaxzo && window.coaxzo.log) || window.coaxzoLog || '').includes('(in MHz): '), {polling: 'raf'});
  times[name][slow].push(Date.now() - start); await page.close();
}
const med = a => a.slice().sort((x,y)=>x-y)[a.length>>1];
for (const n of ['old','new']) console.log(n, med(times[n][1]), med(times[n][4]));
await browser.close();
