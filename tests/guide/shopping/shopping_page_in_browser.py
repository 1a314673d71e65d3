#!/usr/bin/env python3
"""The generated shopping page in a real browser (headless Chromium).

1. The page as the browser shows it lists every album of the list, with the catalogue's texts
   exactly as written (the hostile album's braces and backslashes too).
2. Its form, sent as the user's click on its button sends it (a copy of the page with a line
   that submits the form), reaches a stand-in of the store on the loopback interface with the
   albums' keys in its address and in the form posted.

Usage: shopping_page_in_browser.py WRITER DISC WORKDIR
Exits 77 (skipped) only when Chromium is not installed or cannot run at all.
"""
import html.parser
import http.server
import os
import shutil
import subprocess
import sys
import threading
import urllib.parse

SKIP = 77


def chromium_command():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            command = [path, "--headless", "--disable-gpu", "--no-first-run", "--disable-dev-shm-usage"]
            # Chromium's sandbox refuses to run as root; the test alone turns it off.
            if os.geteuid() == 0:
                command.append("--no-sandbox")
            return command
    return None


def dump_dom(command, url, workdir):
    args = command + ["--user-data-dir=" + os.path.join(workdir, "profile"), "--virtual-time-budget=10000", "--dump-dom"]
    return subprocess.run(args + [url], capture_output=True, text=True, timeout=120)


class AlbumTexts(html.parser.HTMLParser):
    """The text of every span.title and span.artist, in order, as the browser holds it."""

    def __init__(self):
        super().__init__()
        self.rows = []
        self.keys = []
        self._field = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "li":
            self.rows.append({"title": "", "artist": ""})
        elif tag == "span" and attrs.get("class") in ("title", "artist"):
            self._field = attrs["class"]
        elif tag == "input" and attrs.get("name") == "album":
            self.keys.append(attrs.get("value"))

    def handle_endtag(self, tag):
        if tag == "span":
            self._field = None

    def handle_data(self, data):
        if self._field and self.rows:
            self.rows[-1][self._field] += data


class Store(http.server.BaseHTTPRequestHandler):
    requests = []

    def _answer(self, body=b""):
        Store.requests.append((self.command, self.path, body.decode("utf-8", "replace")))
        page = b"<!DOCTYPE html><html><body><p id='stored'>The store has your list.</p></body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(page)))
        self.end_headers()
        self.wfile.write(page)

    def do_GET(self):
        self._answer()

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self._answer(self.rfile.read(length))

    def log_message(self, *args):
        pass


def main():
    writer, disc, workdir = sys.argv[1:4]
    command = chromium_command()
    if not command:
        print("SKIPPED: Chromium is not installed (Debian package 'chromium')")
        return SKIP
    os.makedirs(workdir, exist_ok=True)
    probe = dump_dom(command, "data:text/html,<p>probe</p>", workdir)
    if "probe" not in probe.stdout:
        print("SKIPPED: Chromium cannot run here:\n" + probe.stderr[-2000:])
        return SKIP

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Store)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    store = "http://127.0.0.1:%d/basket?page=basket" % server.server_address[1]

    runtime = os.path.join(workdir, "run")
    os.makedirs(runtime, exist_ok=True)
    os.chmod(runtime, 0o700)
    written = subprocess.run([writer, disc, store, runtime], capture_output=True, text=True, timeout=120)
    if written.returncode != 0:
        print("the page writer failed:\n" + written.stderr)
        return 1
    lines = written.stdout.rstrip("\n").split("\n")
    page = lines[0]
    albums = [line.split("\t") for line in lines[1:]]
    expected = [{"title": title, "artist": artist} for _, title, artist in albums]
    expected_keys = [key for key, _, _ in albums]
    failures = []
    if "217" not in expected_keys:
        failures.append("the hostile album 217 is not among the albums sent: %r" % expected_keys)

    shown = dump_dom(command, "file://" + urllib.parse.quote(page), workdir)
    texts = AlbumTexts()
    texts.feed(shown.stdout)
    if texts.rows != expected:
        failures.append("the page shows %r, expected %r" % (texts.rows, expected))
    if texts.keys != expected_keys:
        failures.append("the page's form holds the keys %r, expected %r" % (texts.keys, expected_keys))
    if Store.requests:
        failures.append("the page went to the store before the user sent it: %r" % Store.requests)

    clicked = os.path.join(runtime, "orvell", "sent.html")
    with open(page, encoding="utf-8") as original, open(clicked, "w", encoding="utf-8") as copy:
        copy.write(original.read() + "<script>document.forms[0].requestSubmit();</script>\n")
    sent = dump_dom(command, "file://" + urllib.parse.quote(clicked), workdir)
    server.shutdown()
    if "The store has your list." not in sent.stdout:
        failures.append("the browser did not reach the store; it shows:\n" + sent.stdout[-1500:])
    posts = [r for r in Store.requests if r[0] == "POST"]
    if len(posts) != 1:
        failures.append("the store got %d posted lists: %r" % (len(posts), Store.requests))
    else:
        _, path, body = posts[0]
        parsed = urllib.parse.urlsplit(path)
        query = urllib.parse.parse_qs(parsed.query)
        if parsed.path != "/basket" or query.get("page") != ["basket"] or query.get("from") != ["orvella"]:
            failures.append("the store was reached at %r" % path)
        sent_albums = [value.split("{") for value in query.get("album", [])]
        if [a[0] for a in sent_albums] != expected_keys:
            failures.append("the address names the albums %r, expected %r" % (sent_albums, expected_keys))
        for fields in sent_albums:
            if len(fields) != 3 or any(c in "".join(fields[1:]) for c in "?!/\\,.;:<>'\"&{"):
                failures.append("an album's fields reached the store uncleaned: %r" % fields)
        hostile = [a for a in sent_albums if a[0] == "217"]
        if hostile and hostile[0][1:] != ["Escape Codes b not bold} par", "Meridian Null"]:
            failures.append("the hostile album reached the store as %r" % hostile[0])
        if urllib.parse.parse_qs(body).get("album") != expected_keys:
            failures.append("the posted form holds %r, expected the keys %r" % (body, expected_keys))

    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("the page lists %d albums and reached the store with their keys" % len(expected_keys))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
