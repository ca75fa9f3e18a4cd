#!/usr/bin/env python3
"""The page in Debian's headless chromium: build-web/ served on a loopback port; the title
against the native headless screenshot of the same scene; W starts play and a held D moves
the figure; a kept write survives a reload; the whole run, dropped on the page, verifies with
the desktop's report. Every step's picture is kept in OUTDIR.

    python3 tests/web/page_test.py BUILD_WEB NATIVE_TUMBLECRAG REPLAY OUTDIR

REPLAY is a replay with a header (the committed whole run recorded again headless).
"""
import base64
import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngpixels  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

WIDTH, HEIGHT = 800, 600
# The frame counter in the title's top-left corner counts the frames the clock measured,
# which a real browser's clock and the headless run's virtual one cannot share: its box is
# left out of the comparison. Elsewhere the pictures are the same but for the anti-aliased
# edges of the text and of the scaled key picture, which SDL blends with its MMX blitters on
# the desktop and with its plain C ones in the browser (they round a blend differently):
# at most half a percent of the picture may differ, and only there.
COUNTER_BOX = (0, 0, 48, 48)
EDGE_SHARE = 0.005


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Quiet, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser(profile):
    o = webdriver.ChromeOptions()
    o.binary_location = '/usr/bin/chromium'
    for flag in ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile,
                 '--window-size=%d,%d' % (WIDTH, HEIGHT), '--force-device-scale-factor=1']:
        o.add_argument(flag)
    if os.geteuid() == 0:
        o.add_argument('--no-sandbox')
    o.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=o)


def wait_for(driver, script, what, seconds=60):
    end = time.time() + seconds
    while time.time() < end:
        value = driver.execute_script('return ' + script)
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError('the page never showed ' + what + ' (' + script + ')')


def canvas_png(driver, path):
    data = driver.execute_script("return document.getElementById('canvas').toDataURL('image/png')")
    with open(path, 'wb') as f:
        f.write(base64.b64decode(data.split(',', 1)[1]))
    driver.save_screenshot(path.replace('.png', '-page.png'))
    return pngpixels.read_png(path)


# A clock the test moves by hand, put in place before the page's own scripts when the page is
# opened with ?clock=HZ: performance.now() reads it, and requestAnimationFrame's callbacks run
# when the test steps it, as a display of that rate would call them.
VIRTUAL_CLOCK = """
(() => {
  const m = /[?&]clock=(\\d+)/.exec(location.search);
  if (!m) return;
  const hz = Number(m[1]);
  let now = 1000, queue = [];
  performance.now = () => now;
  window.requestAnimationFrame = (cb) => { queue.push(cb); return queue.length; };
  window.tumblecragClock = {
    step(frames, ms) {
      for (let i = 0; i < frames; i++) {
        now += ms || 1000 / hz;
        const due = queue;
        queue = [];
        for (const cb of due) cb(now);
      }
    },
  };
})();
"""


def pacing(driver, base, out, check):
    """The frame callback at 60, 120 and 144 Hz: 60 ticks a second at each, and a frame late
    by 100 ms plays one tick, not the six it missed."""
    for hz in (60, 120, 144):
        driver.get(base + '?clock=%d' % hz)
        wait_for(driver, 'window.tumblecragPage && window.tumblecragPage.started', 'the game started')
        ticks = 'return Module._tc_ticks()'
        # A display's frames fall anywhere against the game's clock, which started when the
        # page started the game: here a third of a frame after it, not on a tick's very edge
        # (there the tick and the frame are the same length to the last bit, and the gate's
        # floor of their quotient flips from frame to frame).
        driver.execute_script('tumblecragClock.step(1, 1000 / %d / 3)' % hz)
        driver.execute_script('tumblecragClock.step(%d)' % hz)  # a second to settle
        before = driver.execute_script(ticks)
        driver.execute_script('tumblecragClock.step(%d)' % (5 * hz))
        after = driver.execute_script(ticks)
        check(abs((after - before) - 300) <= 1, 'at %d Hz five seconds of frames play %d ticks (300 due)' % (hz, after - before))
        driver.execute_script('tumblecragClock.step(1, 100)')
        late = driver.execute_script(ticks)
        check(late - after == 1, 'at %d Hz a frame 100 ms late plays %d tick(s), without catching up' % (hz, late - after))
    driver.save_screenshot(os.path.join(out, '0-pacing-page.png'))


# A file dropped on the page, as a player's drag from a file manager ends.
DROP = """
const bytes = Uint8Array.from(atob(arguments[0]), c => c.charCodeAt(0));
const dt = new DataTransfer();
dt.items.add(new File([bytes], arguments[1]));
document.dispatchEvent(new DragEvent('drop', {dataTransfer: dt, bubbles: true, cancelable: true}));
"""


def kept_files(driver):
    return driver.execute_script("""
        const out = {};
        const walk = (d) => { for (const n of Module.FS.readdir(d)) { if (n === '.' || n === '..') continue;
          const p = d + '/' + n, st = Module.FS.stat(p);
          if (Module.FS.isDir(st.mode)) walk(p); else out[p] = Module.FS.readFile(p, {encoding: 'utf8'}); } };
        walk('/kept'); return out;""")


def native_env(home):
    env = dict(os.environ)
    for v in ('HOME', 'XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME'):
        env[v] = home
    return env


def main():
    web, native, replay, out = sys.argv[1:5]
    os.makedirs(out, exist_ok=True)
    home = tempfile.mkdtemp(prefix='tumblecrag-native-')
    profile = tempfile.mkdtemp(prefix='tumblecrag-chromium-')
    failures = []

    def check(ok, what):
        print(('ok:   ' if ok else 'FAIL: ') + what)
        if not ok:
            failures.append(what)

    server = serve(web)
    url = 'http://127.0.0.1:%d/index.html' % server.server_address[1]
    driver = browser(profile)
    driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': VIRTUAL_CLOCK})
    try:
        pacing(driver, url, out, check)
        t0 = time.time()
        driver.get(url)
        check(driver.title == 'Tumblecrag', 'the page is titled Tumblecrag (%r)' % driver.title)
        wait_for(driver, 'window.tumblecragPage && window.tumblecragPage.started', 'the game started')
        check(driver.title == 'Tumblecrag', 'the page is still titled Tumblecrag with the game running (%r)' % driver.title)
        print('page: the game started %.1f s after the page was asked for' % (time.time() - t0))
        time.sleep(3)
        page = canvas_png(driver, os.path.join(out, '1-title.png'))

        # The window follows the page: the canvas is the browser's whole viewport.
        size = driver.execute_script("const c = document.getElementById('canvas');"
                                     "return [c.width, c.height, window.innerWidth, window.innerHeight]")
        check(size[:2] == size[2:], 'the game is drawn at the page\'s size (canvas %dx%d, page %dx%d)' % tuple(size))
        # The same scene drawn by the desktop build, headless, at that size.
        shot = os.path.join(out, '1-title-native.png')
        subprocess.run([native, '--headless', '--ticks', '180', '--size', '%dx%d' % (size[0], size[1]), '--screenshot', shot],
                       env=native_env(home), check=True, stderr=subprocess.DEVNULL)
        native_title = pngpixels.read_png(shot)
        count, box = pngpixels.differing(page, native_title, outside_box=COUNTER_BOX)
        share = count / float(size[0] * size[1])
        check(share <= EDGE_SHARE, 'the title matches the native screenshot: outside the frame counter %d pixels '
              '(%.2f%%) differ, within %s' % (count, 100 * share, box))
        flat = pngpixels.off_edges(page, native_title, outside_box=COUNTER_BOX)
        check(flat == 0, 'every pixel that differs lies on an edge of the native picture (%d do not)' % flat)

        canvas = driver.find_element(By.ID, 'canvas')
        canvas.click()
        ActionChains(driver).key_down('w').pause(0.2).key_up('w').perform()
        time.sleep(2)
        play = canvas_png(driver, os.path.join(out, '2-after-w.png'))
        count, _ = pngpixels.differing(page, play)
        check(count > 1000, 'W leaves the title (%d pixels changed)' % count)

        ActionChains(driver).key_down('d').pause(1.5).key_up('d').perform()
        time.sleep(0.5)
        moved = canvas_png(driver, os.path.join(out, '3-after-held-d.png'))
        count, _ = pngpixels.differing(play, moved)
        check(count > 200, 'a held D moves the figure (%d pixels changed)' % count)

        # What the game has kept, copied to the browser's storage, is there after a reload.
        wait_for(driver, 'window.tumblecragPage.kept > 0', 'a copy of the player files to the browser storage')
        time.sleep(1)
        before = kept_files(driver)
        check(len(before) > 0, 'the game kept files: ' + ', '.join(sorted(before)))
        driver.refresh()
        wait_for(driver, 'window.tumblecragPage && window.tumblecragPage.started', 'the game started again')
        after = kept_files(driver)
        lost = [p for p in before if before[p] != after.get(p)]
        check(not lost and len(before) > 0, 'a reload keeps every kept file as it was (changed or lost: %s)' % lost)
        time.sleep(2)
        canvas_png(driver, os.path.join(out, '4-after-reload.png'))

        # The whole run dropped on the page and verified there, against the desktop's report.
        name = os.path.basename(replay)
        with open(replay, 'rb') as f:
            data = base64.b64encode(f.read()).decode()
        driver.execute_script(DROP, data, name)
        wait_for(driver, "document.getElementById('panel').style.display === 'block'", 'the dropped replay\'s question')
        driver.find_element(By.XPATH, "//div[@id='panel-buttons']/button[text()='Verify']").click()
        verified = wait_for(driver, 'window.tumblecragPage.verified', 'the verifier\'s report', 300)
        driver.save_screenshot(os.path.join(out, '5-verified-page.png'))
        folder = os.path.dirname(os.path.abspath(replay))
        desktop = subprocess.run([os.path.abspath(native), '--verify', name], cwd=folder, env=native_env(home),
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        with open(os.path.join(out, '5-report-page.txt'), 'w') as f:
            f.write(verified['report'])
        with open(os.path.join(out, '5-report-native.txt'), 'w') as f:
            f.write(desktop.stdout)
        check(verified['status'] == desktop.returncode == 0, 'the whole run verifies (page %s, desktop %s)'
              % (verified['status'], desktop.returncode))
        check(verified['report'] == desktop.stdout, 'the page prints the desktop\'s report word for word')

    finally:
        # The page's console, for the CI log.
        with open(os.path.join(out, 'console.txt'), 'w') as f:
            for entry in driver.get_log('browser'):
                f.write('%s %s\n' % (entry['level'], entry['message']))
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(home, ignore_errors=True)
    if failures:
        print('%d of the page\'s checks failed' % len(failures))
        return 1
    print('every check of the page passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
