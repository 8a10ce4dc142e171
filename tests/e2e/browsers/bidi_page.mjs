// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// Firefox for the page tests, driven over WebDriver BiDi by puppeteer-core
// (no geckodriver). The Python tests talk to it in JSON lines: one request a
// line on stdin ({id, op, ...}), one answer a line on stdout ({id, value} or
// {id, error}). Keys are WebDriver key values, as the other engines' drivers
// take them.
//
//   node bidi_page.mjs FIREFOX PROFILE_DIR

import readline from "node:readline";
import puppeteer from "puppeteer-core";

const [executablePath, userDataDir] = process.argv.slice(2);
const browser = await puppeteer.launch({
  browser: "firefox",
  executablePath,
  userDataDir,
  headless: true,
  // The tests reach nothing but 127.0.0.1.
  extraPrefsFirefox: { "network.captive-portal-service.enabled": false, "app.update.enabled": false,
                       "browser.safebrowsing.malware.enabled": false, "browser.safebrowsing.phishing.enabled": false,
                       "dom.serviceWorkers.testing.enabled": true },
});

let page = null;
let errors = [];

async function freshPage() {
  const old = await browser.pages();
  page = await browser.newPage();
  errors = [];
  const mine = page;
  page.on("pageerror", (e) => { if (page === mine) errors.push(String(e && e.message ? e.message : e)); });
  for (const p of old) await p.close();
  return page;
}

// Firefox ESR 140 (Debian 12 before its security updates) knows no screen
// orientation override, which puppeteer sends beside every viewport: the
// size is set all the same, and no test needs the orientation.
async function setViewport(size) {
  try {
    await page.setViewport(size);
  } catch (e) {
    if (!String(e && e.message).includes("setScreenOrientationOverride")) throw e;
  }
}

const ops = {
  async open({ url, width, height }) {
    await freshPage();
    await setViewport({ width, height });
    await page.goto(url, { waitUntil: "load" });
    return null;
  },
  async blank() { await freshPage(); return null; },
  async reload() { await page.reload({ waitUntil: "load" }); return null; },
  // A script body as WebDriver's execute takes it: `return` gives its value.
  async eval({ script, args }) {
    return page.evaluate(`(function () { ${script} }).apply(null, ${JSON.stringify(args || [])})`);
  },
  async keys({ actions }) {
    for (const [kind, value] of actions) {
      if (kind === "down") await page.keyboard.down(value);
      else if (kind === "up") await page.keyboard.up(value);
      else await new Promise((resolve) => setTimeout(resolve, value));
    }
    return null;
  },
  async click({ x, y, count }) { await page.mouse.click(x, y, { count: count || 1 }); return null; },
  async move({ x, y }) { await page.mouse.move(x, y); return null; },
  async viewport({ width, height }) { await setViewport({ width, height }); return null; },
  async screenshot() { return page.screenshot({ encoding: "base64" }); },
  async errors() { const e = errors; errors = []; return e; },
  async quit() { await browser.close(); return null; },
};

const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
  const request = JSON.parse(line);
  let answer;
  try {
    answer = { id: request.id, value: await ops[request.op](request) };
  } catch (e) {
    answer = { id: request.id, error: String(e && e.stack ? e.stack : e) };
  }
  process.stdout.write(JSON.stringify(answer) + "\n");
  if (request.op === "quit") break;
}
await browser.close().catch(() => {});
