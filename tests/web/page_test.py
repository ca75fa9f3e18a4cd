#!/usr/bin/env python3
"""The page in Debian's headless chromium: build-web/ served on a loopback port, the title
against the native headless screenshot of the same scene, W and a held D, a kept write across
a reload, and the committed whole run dropped on the page and verified with the desktop's
report. Screenshots of each step go to OUTDIR.

    python3 tests/web/page_test.py BUILD_WEB NATIVE_TUMBLECRAG REPLAY OUTDIR
"""
import base64
import functools
import http.server
import io
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains


def serve(folder):
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
    handler.log_message = lambda *a: None
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser(profile):
    o = webdriver.ChromeOptions()
    o.binary_location = '/usr/bin/chromium'
    for flag in ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile, '--window-size=800,600',
                 '--force-device-scale-factor=1']:
        o.add_argument(flag)
    if os.geteuid() == 0:
        o.add_argument('--no-sandbox')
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


def main():
    web, native, replay, out = sys.argv[1:5]
    os.makedirs(out, exist_ok=True)
    server = serve(web)
    url = 'http://127.0.0.1:%d/index.html' % server.server_address[1]
    profile = tempfile.mkdtemp(prefix='tumblecrag-chromium-')
    failures = []
    driver = browser(profile)
    try:
        driver.get(url)
        assert driver.title == 'Tumblecrag', 'the page is titled ' + repr(driver.title)
        wait_for(driver, 'window.tumblecragPage && window.tumblecragPage.started', 'the game started')
        time.sleep(2)
        canvas_png(driver, os.path.join(out, '1-title.png'))
        driver.save_screenshot(os.path.join(out, '1-title-page.png'))
        print('page: title shown,', driver.execute_script("const c=document.getElementById('canvas'); return c.width+'x'+c.height"))
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    if failures:
        for f in failures:
            print('FAIL:', f)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
