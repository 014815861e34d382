#!/usr/bin/env python3
"""The web page of qrb-bulletin in a real browser: headless Chromium loads the page of a
co-ordinator. --dump-dom gives the rows, which must stand in order; then, driven over its
DevTools pipe at 1280 x 800 and at 360 x 740 (set as device metrics: a headless window is
never narrower than 500 px), the bars must follow the scores, nothing may be wider than
the screen, and the page may ask for nothing but itself; a screenshot is taken at each
size. tidy must find no error.

Usage: bulletin_page_test.py QRB_BULLETIN [SCREENSHOT_DIR]
Chromium is found as $QRB_CHROMIUM or as chromium on PATH; without it, or without tidy,
the test fails and says so. With SCREENSHOT_DIR the two screenshots are copied there."""

import base64
import fcntl
import html.parser
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bulletin_boards  # noqa: E402

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print('FAIL: ' + what)


def run_bounded(command, seconds, **kwargs):
    """Runs a command in its own process group; the whole group is killed by its id
    when it does not end in time, and in any case once it has ended."""
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True, **kwargs)
    try:
        out, err = proc.communicate(timeout=seconds)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        out, err = proc.communicate()
        raise RuntimeError('timed out after %d s: %s' % (seconds, command[0]))
    finally:
        try:
            os.killpg(proc.pid, signal.SIGKILL)  # helpers it left behind
        except ProcessLookupError:
            pass
    return proc.returncode, out.decode('utf-8', 'replace'), err.decode('utf-8', 'replace')


def chromium_path():
    setting = os.environ.get('QRB_CHROMIUM')
    if setting:
        return setting
    for name in ('chromium', 'chromium-browser'):
        found = shutil.which(name)
        if found:
            return found
    return None


def browse(chromium, work, url, *extra):
    """One headless run in a new empty profile, 1280 x 800; gives what it prints."""
    profile = tempfile.mkdtemp(prefix='profile-', dir=work)
    command = [chromium, '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync',
               '--disable-extensions', '--proxy-server=http://127.0.0.1:9', '--proxy-bypass-list=<-loopback>',
               '--user-data-dir=' + profile, '--window-size=1280,800']
    if os.geteuid() == 0:
        command.append('--no-sandbox')
    command += list(extra) + [url]
    status, out, err = run_bounded(command, 60)
    if status != 0:
        raise RuntimeError('chromium exited %d: %s' % (status, err[-2000:]))
    return out


class Rows(html.parser.HTMLParser):
    """The cells of every row of the table with the given class."""

    def __init__(self, table_class):
        super().__init__()
        self.table_class = table_class
        self.depth = 0
        self.rows = []
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if tag == 'table' and ('class', self.table_class) in attrs:
            self.depth = 1
        elif self.depth and tag == 'tr':
            self.rows.append([])
        elif self.depth and tag == 'td':
            self.cell = ''

    def handle_endtag(self, tag):
        if tag == 'table':
            self.depth = 0
        elif tag == 'td' and self.cell is not None:
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def table_rows(dom, table_class):
    parser = Rows(table_class)
    parser.feed(dom)
    return [r for r in parser.rows if r]


class DevTools:
    """Headless Chromium driven over its DevTools pipe (fds 3 and 4 of the browser), in a
    new empty profile. Every stray request of the browser itself goes to a closed port
    of this machine, so nothing leaves it whatever the browser tries."""

    def __init__(self, chromium, work):
        self.commands_read, self.commands_write = os.pipe()
        self.replies_read, self.replies_write = os.pipe()
        profile = tempfile.mkdtemp(prefix='profile-', dir=work)
        command = [chromium, '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                   '--disable-background-networking', '--disable-component-update', '--disable-sync',
                   '--disable-extensions', '--proxy-server=http://127.0.0.1:9', '--proxy-bypass-list=<-loopback>',
                   '--user-data-dir=' + profile, '--remote-debugging-pipe', '--hide-scrollbars', 'about:blank']
        if os.geteuid() == 0:
            command.insert(1, '--no-sandbox')

        def pipes_at_3_and_4():
            # Moved out of the way first, in case a pipe already holds 3 or 4.
            commands = fcntl.fcntl(self.commands_read, fcntl.F_DUPFD, 10)
            replies = fcntl.fcntl(self.replies_write, fcntl.F_DUPFD, 10)
            os.dup2(commands, 3)
            os.dup2(replies, 4)

        self.proc = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True, close_fds=False,
                                     preexec_fn=pipes_at_3_and_4)
        os.close(self.commands_read)
        os.close(self.replies_write)
        self.buffer = b''
        self.next_id = 0
        self.events = []
        self.session = None
        target = self.call('Target.createTarget', {'url': 'about:blank'}, browser=True)['targetId']
        self.session = self.call('Target.attachToTarget', {'targetId': target, 'flatten': True},
                                 browser=True)['sessionId']

    def close(self):
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait(timeout=20)
        os.close(self.commands_write)
        os.close(self.replies_read)

    def _message(self, deadline):
        while b'\0' not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise RuntimeError('chromium did not answer in time')
            ready, _, _ = select.select([self.replies_read], [], [], left)
            if ready:
                chunk = os.read(self.replies_read, 1 << 20)
                if not chunk:
                    raise RuntimeError('chromium closed its DevTools pipe')
                self.buffer += chunk
        message, self.buffer = self.buffer.split(b'\0', 1)
        return json.loads(message)

    def call(self, method, params=None, browser=False, seconds=30):
        self.next_id += 1
        message = {'id': self.next_id, 'method': method, 'params': params or {}}
        if not browser:
            message['sessionId'] = self.session
        os.write(self.commands_write, json.dumps(message).encode() + b'\0')
        deadline = time.monotonic() + seconds
        while True:
            reply = self._message(deadline)
            if reply.get('id') == self.next_id:
                if 'error' in reply:
                    raise RuntimeError('%s: %s' % (method, reply['error']))
                return reply.get('result', {})
            self.events.append(reply)

    def wait_for(self, event, seconds=30):
        deadline = time.monotonic() + seconds
        for i, e in enumerate(self.events):
            if e.get('method') == event:
                del self.events[i]
                return e
        while True:
            e = self._message(deadline)
            if e.get('method') == event:
                return e
            self.events.append(e)

    def requests(self):
        return {e['params']['request']['url'] for e in self.events if e.get('method') == 'Network.requestWillBeSent'}


# What the laid-out page shows, measured from outside the page: DevTools evaluates it
# whatever the page's own policy forbids.
MEASURE = """JSON.stringify((() => {
  const view = document.documentElement.clientWidth;
  let widest = 0, widestWhat = '';
  for (const e of document.querySelectorAll('body *')) {
    const r = e.getBoundingClientRect();
    if (r.right > widest) { widest = r.right; widestWhat = e.tagName + '.' + e.className; }
  }
  // Text wider than its own box spills over its neighbours even when no box is too wide.
  const spills = [...document.querySelectorAll('h1, h2, p, th, td, figcaption, footer')]
    .filter(e => e.scrollWidth > e.clientWidth + 1).map(e => e.tagName + ': ' + e.textContent.slice(0, 40));
  const bars = [...document.querySelectorAll('svg rect.bar')].map(
    r => [Number(r.parentNode.dataset.score), r.getBoundingClientRect().width]);
  return {view, scroll: document.documentElement.scrollWidth, widest, widestWhat, spills, bars};
})())"""


def laid_out(tools, url, width, height, shot):
    """Loads the page at that size; gives the measures and writes a screenshot."""
    tools.events.clear()
    tools.call('Network.enable')
    tools.call('Page.enable')
    tools.call('Emulation.setDeviceMetricsOverride',
               {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': width < 500})
    tools.call('Page.navigate', {'url': url})
    tools.wait_for('Page.loadEventFired')
    value = tools.call('Runtime.evaluate', {'expression': MEASURE, 'returnByValue': True})['result']['value']
    image = tools.call('Page.captureScreenshot', {'format': 'png'})['data']
    with open(shot, 'wb') as f:
        f.write(base64.b64decode(image))
    return json.loads(value)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    binary = os.path.abspath(sys.argv[1])
    shots = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
    chromium = chromium_path()
    if not chromium:
        print('FAIL: chromium is not installed (apt-get install chromium) and QRB_CHROMIUM is not set:'
              ' the page cannot be checked')
        return 1

    with tempfile.TemporaryDirectory(prefix='qrb-page-') as work:
        board = os.path.join(work, 'board')
        os.makedirs(board)
        places = bulletin_boards.make_coordinator(board)
        page = os.path.join(work, 'league.html')
        # Ten years of silent days: the boards that sent stay heard whatever today's date.
        status, out, err = run_bounded([binary, '-C', board, '--html', page, '--silent-days', '3650'], 20)
        check(status == 0, 'qrb-bulletin exited %d: %s' % (status, err))

        # The page of an empty league on a node has neither chart nor board table.
        node = os.path.join(work, 'node')
        os.makedirs(node)
        bulletin_boards.make_empty_node(node)
        empty = os.path.join(work, 'empty.html')
        status, out, err = run_bounded([binary, '-C', node, '--html', empty], 20)
        check(status == 0, 'qrb-bulletin on an empty league exited %d: %s' % (status, err))

        tidy = shutil.which('tidy')
        check(tidy is not None, 'tidy is not installed (apt-get install tidy): the page cannot be checked for HTML errors')
        if tidy:
            for name in (page, empty):
                status, out, err = run_bounded([tidy, '-errors', '-quiet', name], 20)
                check(status < 2 and 'Error:' not in err, 'tidy reports no error in %s: %s' % (name, err))

        url = 'file://' + page
        dom = browse(chromium, work, url, '--dump-dom')
        top = table_rows(dom, 'top')
        check(len(top) == 10, 'ten rows in the top table, found %d' % len(top))
        for k, (player, board_name, score) in enumerate(places):
            row = top[k] if k < len(top) else []
            want = [str(k + 1), player[:35].decode('cp437'), board_name.decode('cp437').replace('\x1b', '?'), str(score)]
            check(row == want, 'row %d is %r, not %r' % (k + 1, row, want))
        check('<script' not in dom, 'a name like <script> shows as text')
        boards = table_rows(dom, 'boards')
        names = [r[0] for r in boards]
        hostile = bulletin_boards.HOSTILE_BOARD.decode('cp437').replace('\x1b', '?')
        check(names[:6] == ['Quorba Central', 'Night Owl BBS', 'Copper Wire', 'Harbour Light', 'Silent Harbour',
                            hostile],
              'the boards in node list order: %r' % names)
        check(len(boards) > 4 and boards[4][1:] == ['1:100/5', '-', '0', 'neversilent'],
              'a board that never reported: %r' % (boards[4] if len(boards) > 4 else None))
        check(len(boards) > 1 and boards[0][4:] == ['this board'] and boards[1][4:] == ['2026-12-21'],
              'the date each board last reported: %r' % boards[:2])

        tools = DevTools(chromium, work)
        try:
            for width, height in ((1280, 800), (360, 740)):
                shot = os.path.join(work, 'bulletin-%d.png' % width)
                m = laid_out(tools, url, width, height, shot)
                requests = tools.requests()
                check(requests == {url}, '%d px: no request but the page itself: %s' % (width, sorted(requests)))
                check(m['view'] == width, 'the page is laid out %d wide, not %r' % (width, m['view']))
                check(m['scroll'] <= width and m['widest'] <= width + 0.5,
                      'nothing wider than %d px: scroll %r, widest %r (%s)' %
                      (width, m['scroll'], m['widest'], m['widestWhat']))
                check(not m['spills'], '%d px: text spills out of its box: %r' % (width, m['spills']))
                bars = m['bars']
                check(len(bars) == 10, '%d px: ten bars, found %d' % (width, len(bars)))
                if bars:
                    top_score, top_width = bars[0]
                    for score, bar in bars:
                        check(abs(bar - top_width * score / top_score) <= 1.0,
                              '%d px: the bar of %d is %.1f px, the bar of %d %.1f px' %
                              (width, score, bar, top_score, top_width))
                    check([s for s, _ in bars] == [s for _, _, s in places], 'the bars in place order')
                check(os.path.getsize(shot) > 1000, 'a screenshot at %d px' % width)
                if shots:
                    os.makedirs(shots, exist_ok=True)
                    shutil.copy(shot, os.path.join(shots, 'bulletin-%d.png' % width))
        finally:
            tools.close()

    checks = 'page'
    print('%s: %d passed, %d failed' % (checks, 1 if not failures else 0, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
