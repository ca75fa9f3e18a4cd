// The page around the game: the player's files kept in the browser's storage, the songs
// fetched after the first frame, sound started at the first key or click, fullscreen,
// Export and Import of the player's files, and a dropped replay verified.
'use strict';

const KEPT = '/kept';
// A dropped replay is checked under its own name in /dropped, as `tumblecrag --verify NAME`
// would be from the folder that holds it.
const DROPPED = '/dropped';
const note = document.getElementById('note');
const panel = document.getElementById('panel');
const panelText = document.getElementById('panel-text');
const report = document.getElementById('report');
const panelButtons = document.getElementById('panel-buttons');
const params = new URLSearchParams(location.search);

// --- the player's files: read back before the game starts, written through after every
// kept write (one copy to the browser's storage at a time; a write during it is taken by
// the next copy).
let keeping = false, keepAgain = false;
const page = window.tumblecragPage = { kept: 0, verified: null, songs: false };
function keepPlayerFiles() {
  if (keeping) { keepAgain = true; return; }
  keeping = true;
  Module.FS.syncfs(false, (err) => {
    keeping = false;
    if (err) console.error('tumblecrag: the player files could not be kept:', err);
    else page.kept++;
    if (keepAgain) { keepAgain = false; keepPlayerFiles(); }
  });
}

function mkdirs(path) {
  let at = '';
  for (const part of path.split('/').filter(Boolean)) {
    at += '/' + part;
    try { Module.FS.mkdir(at); } catch (e) { /* there already */ }
  }
}

function walk(dir, out) {
  for (const name of Module.FS.readdir(dir)) {
    if (name === '.' || name === '..') continue;
    const path = dir + '/' + name;
    const st = Module.FS.stat(path);
    if (Module.FS.isDir(st.mode)) walk(path, out);
    else out.push(path);
  }
  return out;
}

function toBase64(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(s);
}
function fromBase64(text) {
  const s = atob(text), out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) out[i] = s.charCodeAt(i);
  return out;
}

// Export: every kept file in one JSON file; Import puts them back and starts again.
function exportFiles() {
  const files = {};
  for (const path of walk(KEPT, [])) files[path.slice(KEPT.length)] = toBase64(Module.FS.readFile(path));
  const blob = new Blob([JSON.stringify({ tumblecrag: 1, files: files })], { type: 'application/json' });
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = 'my-files.tumblecrag';
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}
function importFiles(text) {
  const data = JSON.parse(text);
  if (!data || data.tumblecrag !== 1 || typeof data.files !== 'object') throw new Error('not a file made by Export');
  for (const [rel, b64] of Object.entries(data.files)) {
    if (rel.includes('..') || !rel.startsWith('/')) continue;
    const path = KEPT + rel;
    mkdirs(path.slice(0, path.lastIndexOf('/')));
    Module.FS.writeFile(path, fromBase64(b64));
  }
  Module.FS.syncfs(false, () => location.reload());
}

// --- a dropped replay (or one named by the page's address: ?replay=URL)
function showPanel(text, buttons) {
  panelText.textContent = text;
  report.textContent = '';
  panelButtons.replaceChildren();
  for (const [label, act] of buttons) {
    const b = document.createElement('button');
    b.textContent = label;
    b.addEventListener('click', act);
    panelButtons.appendChild(b);
  }
  panel.style.display = 'block';
}
function closePanel() { panel.style.display = 'none'; document.getElementById('canvas').focus(); }

function verify(name) {
  Module.FS.chdir(DROPPED);
  const status = Module.ccall('tc_verify', 'number', ['string'], [name]);
  Module.FS.chdir('/');
  const text = Module.UTF8ToString(Module._tc_report());
  page.verified = { status: status, report: text };
  report.textContent = text;
  panelText.textContent = status === 0 ? 'The replay verifies.' : 'The replay does not verify (status ' + status + ').';
}

function replayArrived(address, bytes) {
  const name = address.slice(address.lastIndexOf('/') + 1).replace(/[^A-Za-z0-9._+-]/g, '_') || 'dropped.replay';
  mkdirs(DROPPED);
  Module.FS.writeFile(DROPPED + '/' + name, bytes);
  showPanel('The replay ' + name + ': verify it?', [
    ['Verify', () => verify(name)],
    ['Close', closePanel],
  ]);
}

document.addEventListener('dragover', (e) => e.preventDefault());
document.addEventListener('drop', (e) => {
  e.preventDefault();
  const file = e.dataTransfer && e.dataTransfer.files[0];
  if (file) file.arrayBuffer().then((b) => replayArrived(file.name, new Uint8Array(b)));
});

// --- sound: a browser lets a page play only after the player has pressed or clicked.
function startSound() {
  const ctx = Module.SDL2 && Module.SDL2.audioContext;
  if (ctx && ctx.state === 'suspended') ctx.resume();
}
for (const ev of ['keydown', 'mousedown', 'touchstart']) document.addEventListener(ev, startSound, true);

// --- the songs' table, fetched once the title is up; the game is silent until it is there.
function fetchSongs() {
  fetch('songs.bin').then((r) => {
    if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
    return r.arrayBuffer();
  }).then((buffer) => {
    const bytes = new Uint8Array(buffer);
    const at = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, at);
    Module._tc_add_asset_table(at, bytes.length);
    page.songs = true;
  }).catch((e) => console.error('tumblecrag: no songs:', e));
}

document.getElementById('fullscreen').addEventListener('click', () => document.getElementById('canvas').requestFullscreen());
document.getElementById('export').addEventListener('click', exportFiles);
document.getElementById('import').addEventListener('change', (e) => {
  const file = e.target.files[0];
  if (file) file.text().then(importFiles).catch((err) => showPanel('Import: ' + err.message, [['Close', closePanel]]));
});

var Module = {
  canvas: document.getElementById('canvas'),
  keepPlayerFiles: keepPlayerFiles,
  print: (t) => console.log(t),
  printErr: (t) => console.warn(t),
  preRun: [() => {
    mkdirs(KEPT);
    Module.FS.mount(Module.IDBFS, {}, KEPT);
    Module.addRunDependency('kept');
    Module.FS.syncfs(true, (err) => {
      if (err) console.error('tumblecrag: the kept files could not be read:', err);
      Module.removeRunDependency('kept');
    });
  }],
  gameReady: () => {
    Module.ccall('tc_start', null, ['string'], ['']);
    // SDL names the page after its window; the page keeps the game's name.
    document.title = 'Tumblecrag';
    note.textContent = 'Sound starts at the first key or click. Drop a .replay file here to verify it.';
    page.started = true;
    document.getElementById('canvas').focus();
    fetchSongs();
    const address = params.get('replay');
    if (address) fetch(address).then((r) => r.arrayBuffer()).then((b) => replayArrived(address, new Uint8Array(b)));
  },
  gameEnded: () => { note.textContent = 'The game has closed. Reload the page to play again.'; },
};
