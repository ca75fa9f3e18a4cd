#!/usr/bin/env python3
"""The board's page read in a real headless browser (Debian's chromium through chromedriver):
a board with runs under hostile names is opened at a phone's width and a desktop's. No name
runs as markup (no element, no script, the title untouched), every name reads as sent, the
page needs no sideways scrolling at either width, and a screenshot of each is kept.

usage: page_check.py BOARD_EXE GAME_EXE SOURCE_DIR OUT_DIR"""
import json, os, re, secrets, subprocess, sys, tempfile, time, urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

board_exe, game_exe, source, out = sys.argv[1:5]
os.makedirs(out, exist_ok=True)
tmp = tempfile.mkdtemp(prefix="board-page.")
env = dict(os.environ, HOME=tmp, XDG_DATA_HOME=tmp, XDG_CONFIG_HOME=tmp, XDG_CACHE_HOME=tmp)
run_path = os.path.join(tmp, "run.replay")
subprocess.run([game_exe, "--headless", "--ticks", "8600", "--replay", os.path.join(source, "replays/full-run.replay"),
                "--record", run_path], env=env, check=True, stdout=subprocess.DEVNULL,
               stderr=subprocess.DEVNULL)
run = open(run_path, "rb").read()

server = subprocess.Popen([board_exe, "--listen", "127.0.0.1:0", "--db", "sqlite:" + os.path.join(tmp, "b.sqlite"),
                           "--rate-address", "0", "--rate-name", "0"], stdout=subprocess.PIPE, text=True)
failures = []
try:
    port = int(re.search(r"127\.0\.0\.1:(\d+)", server.stdout.readline()).group(1))
    base = f"http://127.0.0.1:{port}"

    def post(path, body, headers):
        req = urllib.request.Request(base + path, data=body, headers=headers, method="POST")
        with urllib.request.urlopen(req, timeout=10) as r:
            return json.load(r)

    # Were any of them markup, the browser would raise an alert (which fails the next step) or
    # make an element.
    names = ["<img src=x onerror=alert(1)>",
             "<script>alert(2)</script>",
             "Ödön \"quotes\" & 'apostrophes'",
             "averyveryverylongnamewithnobreak"]
    ids = []
    for name in names:
        r = post("/api/runs", run, {"Tumblecrag-Name": name.encode().decode("latin-1"), "Tumblecrag-Key": secrets.token_hex(16),
                                     "Content-Type": "application/octet-stream"})
        ids.append(r["id"])
    for i in ids:
        for _ in range(600):
            with urllib.request.urlopen(f"{base}/api/runs/{i}", timeout=10) as r:
                if json.load(r)["state"] != "queued":
                    break
            time.sleep(0.05)

    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for a in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", f"--user-data-dir={tmp}/chrome"]:
        options.add_argument(a)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        for label, width, height in [("phone", 390, 844), ("desktop", 1280, 900)]:
            driver.set_window_size(width, height)
            driver.get(base + "/")
            time.sleep(0.3)
            if driver.title != "Tumblecrag board":
                failures.append(f"{label}: the title is {driver.title!r}")
            for tag in ["img", "script"]:
                if driver.find_elements(By.TAG_NAME, tag):
                    failures.append(f"{label}: a name made a <{tag}> element")
            shown = [e.text for e in driver.find_elements(By.CSS_SELECTOR, "td.name .player")]
            for name in names:
                if name not in shown:
                    failures.append(f"{label}: the name {name!r} is not shown as sent (shown: {shown!r})")
            inner = driver.execute_script("return window.innerWidth")
            scroll = driver.execute_script("return document.documentElement.scrollWidth")
            if scroll > inner:
                failures.append(f"{label}: the page is {scroll} px wide in a {inner} px window")
            links = driver.find_elements(By.CSS_SELECTOR, "td.replay a")
            if len(links) != len(names):
                failures.append(f"{label}: {len(links)} replay links for {len(names)} runs")
            driver.save_screenshot(os.path.join(out, f"board-{label}.png"))
            print(f"{label}: {inner} px, page {scroll} px, {len(shown)} names, screenshot board-{label}.png")
    finally:
        driver.quit()
finally:
    server.terminate()
    server.wait(timeout=10)

for f in failures:
    print("FAILED:", f)
sys.exit(1 if failures else 0)
