// The game in a real browser: headless Chromium with software WebGL2, driven over its DevTools
// protocol (node's own WebSocket, no packages). Plays a seeded autoplay level and compares its
// summary with the native build's, reloads and checks the save was kept, then presses PLAY and
// strikes with touches. Prints the figures (frame time, load time) as JSON on its last line.
//
//   node --experimental-websocket tests/web/browser-test.mjs --url http://127.0.0.1:8000/ \
//        --native-summary native.json --seed 7 [--chromium /usr/bin/chromium] [--out DIR]

import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { inflateSync } from "node:zlib";

const args = Object.fromEntries(
  process.argv.slice(2).reduce((acc, a, i, all) => (a.startsWith("--") ? [...acc, [a.slice(2), all[i + 1]]] : acc), []));
const baseUrl = args.url;
const seed = args.seed ?? "7";
const outDir = args.out ?? null;
const chromiumPath = args.chromium ?? "/usr/bin/chromium";
const width = 540, height = 960;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function fail(message) {
  console.error("browser test: FAIL: " + message);
  process.exitCode = 1;
  throw new Error(message);
}

// ---- PNG (8-bit RGB/RGBA, as Chromium writes them) --------------------------------------------
function decodePng(buf) {
  let pos = 8, w = 0, h = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString("latin1", pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      w = data.readUInt32BE(0); h = data.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[data[9]];
      if (data[8] !== 8 || !channels) fail("unexpected PNG format");
    } else if (type === "IDAT") idat.push(data);
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat)), stride = w * channels;
  const px = Buffer.alloc(h * stride);
  for (let y = 0; y < h; y++) {
    const f = raw[y * (stride + 1)], src = y * (stride + 1) + 1, dst = y * stride;
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? px[dst + x - channels] : 0;
      const b = y > 0 ? px[dst - stride + x] : 0;
      const c = x >= channels && y > 0 ? px[dst - stride + x - channels] : 0;
      let v = raw[src + x];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      px[dst + x] = v & 255;
    }
  }
  return { w, h, at: (x, y) => { const i = y * stride + x * channels; return [px[i], px[i + 1], px[i + 2]]; },
           colours() { const s = new Set(); for (let i = 0; i < px.length; i += channels * 7) s.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]); return s.size; } };
}

// ---- DevTools protocol -------------------------------------------------------------------------
class Browser {
  static async launch() {
    const profile = mkdtempSync(join(tmpdir(), "voodoria-chromium-"));
    const proc = spawn(chromiumPath, [
      "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      "--no-first-run", "--no-default-browser-check", "--disable-extensions", "--mute-audio",
      "--autoplay-policy=no-user-gesture-required", `--user-data-dir=${profile}`,
      "--remote-debugging-port=0", `--window-size=${width},${height}`, "about:blank"],
      { stdio: ["ignore", "ignore", "pipe"] });
    const wsUrl = await new Promise((resolve, reject) => {
      let text = "";
      const timer = setTimeout(() => reject(new Error("chromium did not start: " + text.slice(-500))), 30000);
      proc.stderr.on("data", (d) => {
        text += d;
        const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
        if (m) { clearTimeout(timer); resolve(m[1]); }
      });
      proc.on("exit", (code) => reject(new Error(`chromium exited (${code}): ${text.slice(-500)}`)));
    });
    const b = new Browser(proc, profile, new WebSocket(wsUrl));
    await new Promise((r, j) => { b.ws.onopen = r; b.ws.onerror = () => j(new Error("cannot reach chromium")); });
    return b;
  }
  constructor(proc, profile, ws) {
    Object.assign(this, { proc, profile, ws, nextId: 1, waiting: new Map(), listeners: [] });
    ws.onmessage = (e) => {
      const m = JSON.parse(e.data);
      if (m.id && this.waiting.has(m.id)) {
        const { resolve, reject } = this.waiting.get(m.id);
        this.waiting.delete(m.id);
        m.error ? reject(new Error(JSON.stringify(m.error))) : resolve(m.result);
      } else if (m.method) this.listeners.forEach((l) => l(m));
    };
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    this.ws.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
  async newPage(context) {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank", browserContextId: context });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    return new Page(this, sessionId, targetId);
  }
  close() {
    try { this.ws.close(); } catch {}
    this.proc.kill("SIGKILL");
    try { rmSync(this.profile, { recursive: true, force: true }); } catch {}
  }
}

class Page {
  constructor(browser, sessionId, targetId) {
    Object.assign(this, { browser, sessionId, targetId, lines: [], errors: [] });
    browser.listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === "Runtime.consoleAPICalled") {
        const text = m.params.args.map((a) => a.value ?? a.description ?? "").join(" ");
        this.lines.push(text);
        if (process.env.VOODORIA_BROWSER_VERBOSE) console.log("  page: " + text);
      } else if (m.method === "Runtime.exceptionThrown") {
        this.errors.push(m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text);
      }
    });
  }
  send(method, params) { return this.browser.send(method, params, this.sessionId); }
  async open(query) {
    await this.send("Runtime.enable");
    await this.send("Page.enable");
    await this.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 1, mobile: true });
    await this.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    this.lines = [];
    await this.send("Page.navigate", { url: baseUrl + query });
  }
  async evaluate(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) fail("page script failed: " + r.exceptionDetails.text);
    return r.result.value;
  }
  async waitForLine(test, seconds, what) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const line = this.lines.find(test);
      if (line !== undefined) return line;
      if (this.errors.length) fail(`page error while waiting for ${what}: ${this.errors[0]}`);
      const stop = this.lines.find((l) => l.startsWith("voodoria: ") && !l.startsWith("voodoria: started"));
      if (stop && !test(stop)) fail(`game stopped while waiting for ${what}: ${stop}`);
      if (Date.now() > end) fail(`no ${what} after ${seconds} s; last lines: ${this.lines.slice(-5).join(" | ")}`);
      await sleep(100);
    }
  }
  async summary(seconds) {
    const line = await this.waitForLine((l) => l.startsWith("{") && l.includes('"frames"'), seconds, "summary");
    return JSON.parse(line);
  }
  async screenshot(name) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    const buf = Buffer.from(data, "base64");
    if (outDir) writeFileSync(join(outDir, name + ".png"), buf);
    return decodePng(buf);
  }
  async touch(x, y, holdMs = 60) {
    const point = [{ x, y, id: 1 }];
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
    await sleep(holdMs);
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }
}

// ---- the checks --------------------------------------------------------------------------------
const figures = {};
const startedAt = "new Promise((r) => { const t = () => window.voodoriaFirstFrame ? r(window.voodoriaFirstFrame) : setTimeout(t, 50); t(); })";
const frameRecorder = `(() => { window.voodoriaFrames = []; let last = performance.now();
  const tick = (t) => { window.voodoriaFrames.push(t - last); last = t; requestAnimationFrame(tick); };
  requestAnimationFrame(tick); })()`;
const isGreen = ([r, g, b]) => g > 150 && g > r + 60 && g > b + 60;

async function main() {
  const native = JSON.parse(readFileSync(args["native-summary"], "utf8"));
  const browser = await Browser.launch();
  try {
    // 1. A seeded autoplay level in a fresh profile: the same game as the native build.
    const { browserContextId: fresh } = await browser.send("Target.createBrowserContext");
    const page = await browser.newPage(fresh);
    await page.open(`?autoplay&seed=${seed}&levels=1`);
    await page.waitForLine((l) => l === "voodoria: started", 120, "start");
    figures.load_to_first_frame_ms = Math.round(await page.evaluate(startedAt));
    await page.evaluate(frameRecorder);
    await sleep(1500);
    const first = await page.screenshot("autoplay-start");
    if (first.colours() < 40) fail(`the canvas looks uniform (${first.colours()} colours)`);
    const got = await page.summary(600);
    const frames = (await page.evaluate("window.voodoriaFrames")).slice(5).sort((a, b) => a - b);
    figures.frame_ms_median = +frames[frames.length >> 1].toFixed(1);
    figures.frame_ms_p95 = +frames[Math.floor(frames.length * 0.95)].toFixed(1);
    figures.autoplay_summary = got;
    for (const key of Object.keys(native)) {
      if (key === "wall_seconds") continue;
      const a = native[key], b = got[key];
      const same = typeof a === "number" ? Math.abs(a - b) <= 1e-9 * Math.max(1, Math.abs(a)) : a === b;
      if (!same) fail(`seed ${seed}: ${key} is ${JSON.stringify(b)} in the browser, ${JSON.stringify(a)} natively`);
    }
    if (got.levels_completed !== 1) fail("the autoplay did not complete its level");
    await page.evaluate(`new Promise((r) => { const t = () => (Module.voodoriaStorage && !Module.voodoriaStorage.syncing) ? r(true) : setTimeout(t, 50); t(); })`);

    // 2. Reload: the save in IndexedDB brings the player back at the next level.
    await page.open("?frames=240");
    const again = await page.summary(120);
    if (again.level_number !== got.level_number || again.level_number < 2)
      fail(`after a reload the game is at level ${again.level_number}, expected ${got.level_number}`);

    // 3. A person's touches in another fresh profile: PLAY, then strikes on the doll's head.
    const { browserContextId: other } = await browser.send("Target.createBrowserContext");
    const touchPage = await browser.newPage(other);
    await touchPage.open("?frames=2400");
    await touchPage.waitForLine((l) => l === "voodoria: started", 120, "start");
    await sleep(2000);
    const menu = await touchPage.screenshot("menu");
    if (menu.colours() < 40) fail(`the menu looks uniform (${menu.colours()} colours)`);
    if (!isGreen(menu.at(270, 605))) fail(`no PLAY button at (270, 605): ${menu.at(270, 605)}`);
    await touchPage.touch(270, 605);
    await sleep(1500);
    const playing = await touchPage.screenshot("playing");
    if (isGreen(playing.at(270, 605))) fail("PLAY is still there after a touch on it");
    // Taps as long as a finger's (70 ms) on the head, where the doll stands once the run starts.
    const struck = (async () => { for (;;) { await touchPage.touch(345, 530, 70); await sleep(130); } })();
    const touched = await Promise.race([touchPage.summary(120), struck]);
    if (!(touched.kills >= 1)) fail(`touches on the doll struck nobody: ${JSON.stringify(touched)}`);
    figures.touch_summary = touched;
  } finally {
    browser.close();
  }
  console.log("browser test: passed");
  console.log(JSON.stringify(figures));
  process.exit(0);
}

main().catch((e) => {
  if (!process.exitCode) console.error("browser test: FAIL: " + e.message);
  process.exit(1);
});
