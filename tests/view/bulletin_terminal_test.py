#!/usr/bin/env python3
"""The ANSI bulletin of qrb-bulletin in a real terminal: tmux, 80 x 25, shows the file
(its code page 437 turned into the terminal's UTF-8). The screen must hold every place,
name and score in order, and no line may be wider than 80 columns.

Usage: bulletin_terminal_test.py QRB_BULLETIN
Without tmux on PATH the test fails and says so."""

import os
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


def tmux(socket, *words):
    done = subprocess.run(['tmux', '-u', '-S', socket] + list(words), capture_output=True, timeout=20)
    return done.returncode, done.stdout.decode('utf-8', 'replace')


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    binary = os.path.abspath(sys.argv[1])
    if not shutil.which('tmux'):
        print('FAIL: tmux is not installed (apt-get install tmux): the bulletin cannot be shown in a terminal')
        return 1

    with tempfile.TemporaryDirectory(prefix='qrb-term-') as work:
        board = os.path.join(work, 'board')
        os.makedirs(board)
        places = bulletin_boards.make_coordinator(board)
        ansi = os.path.join(work, 'league.ans')
        done = subprocess.run([binary, '-C', board, '--ansi', ansi], capture_output=True, timeout=20)
        check(done.returncode == 0, 'qrb-bulletin exited %d: %r' % (done.returncode, done.stderr))
        with open(ansi, 'rb') as f:
            art = f.read()
        art = art[:art.rindex(b'\x1a')]
        lines = art.count(b'\r\n')
        shown = os.path.join(work, 'league.utf8')
        with open(shown, 'w', encoding='utf-8') as f:
            f.write(art.decode('cp437'))

        socket = os.path.join(work, 'tmux.sock')
        status, _ = tmux(socket, 'new-session', '-d', '-x', '80', '-y', '25', 'cat ' + shown + '; sleep 60')
        check(status == 0, 'tmux started')
        server = None
        try:
            status, pid = tmux(socket, 'display-message', '-p', '#{pid}')
            server = int(pid) if status == 0 and pid.strip().isdigit() else None
            screen = ''
            for _ in range(50):  # at most 5 s for cat to finish
                status, screen = tmux(socket, 'capture-pane', '-p', '-J', '-S', '-', '-E', '-')
                if 'Made ' in screen and len(screen.rstrip('\n').split('\n')) >= lines:
                    break
                time.sleep(0.1)
            if os.environ.get("QRB_SHOW_SCREEN"):
                print(screen)
            rows = screen.rstrip('\n').split('\n')
            while rows and not rows[-1].strip():
                rows.pop()
            check(len(rows) == lines, 'the terminal shows %d lines, the file has %d' % (len(rows), lines))
            for row in rows:
                check(len(row) <= 80, 'a line of %d columns: %r' % (len(row), row))
            at = 0
            for k, (player, board_name, score) in enumerate(places):
                want = [str(k + 1), player[:35].decode('cp437'), board_name.decode('cp437').replace('\x1b', '?'),
                        str(score)]
                while at < len(rows) and not rows[at].lstrip().startswith(str(k + 1) + ' '):
                    at += 1
                row = rows[at] if at < len(rows) else ''
                fields = [row[0:5].strip(), row[6:41].rstrip(), row[42:67].rstrip(), row[68:79].strip()]
                check(fields == want, 'place %d shows %r, not %r' % (k + 1, fields, want))
                at += 1
            # The rows of the first screen stay on it.
            check(any('Made ' in r for r in rows[:23]), 'the top list fits the first 23 rows')
        finally:
            tmux(socket, 'kill-server')
            if server:
                try:
                    os.kill(server, signal.SIGKILL)
                except ProcessLookupError:
                    pass

    print('terminal: %d passed, %d failed' % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
