#!/usr/bin/env python3
"""Puts the Windows zip together: qrb-ibbs-VERSION-win64.zip for a sysop to unpack into
C:\\QRB-IBBS. The version is the project's (CMakeLists.txt); the programs are taken from
a folder that holds the four .exe (a Windows build folder).

Usage: scripts/windows-zip.py PROGRAMS_DIR OUT_DIR
Prints the path of the zip on stdout.

The zip holds the four programs, README.txt, COPYRIGHT.txt, the first-board guide and
its Windows page as text (docs/), the manual pages as HTML made by mandoc (man/), and
the Windows examples (packaging/windows/examples: binkd's configurations, the .cmd files
of the steps, the Task Scheduler entries) with the sample node list and game files.
Every text file gets CRLF line ends, as Notepad and cmd.exe expect them; the Task
Scheduler entries are written in UTF-16 with a byte order mark, the form Task Scheduler
exports and schtasks /create /xml reads. Entries are in a fixed order and dated with the
changelog's newest entry, so the same sources give the same zip.
"""
import email.utils
import pathlib
import re
import shutil
import subprocess
import sys
import zipfile

PROGRAMS = ("qrb-ibbs.exe", "qrb-view.exe", "qrb-bulletin.exe", "qrb-keys.exe")
BINARY_SAMPLES = ("QUORBA.IBT", "QUORBA.PLK")


def fail(message):
    print(f"windows-zip: {message}", file=sys.stderr)
    sys.exit(1)


def project_version(repo):
    text = (repo / "CMakeLists.txt").read_text()
    found = re.search(r"project\(\s*qrb_ibbs\s+VERSION\s+([0-9.]+)", text)
    if not found:
        fail("no project(qrb_ibbs VERSION ...) in CMakeLists.txt")
    return found.group(1)


def changelog_date(repo):
    for line in (repo / "packaging" / "changelog").read_text().splitlines():
        if line.startswith(" -- "):
            stamp = email.utils.parsedate_to_datetime(line.split("  ", 1)[1].strip())
            return (stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second)
    fail("no dated entry in packaging/changelog")


def crlf(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def task_xml(data):
    text = data.decode("utf-8").replace('encoding="UTF-8"', 'encoding="UTF-16"', 1)
    return b"\xff\xfe" + crlf(text.encode("utf-8")).decode("utf-8").encode("utf-16-le")


def man_html(page):
    if shutil.which("mandoc") is None:
        fail("mandoc is not installed (apt-get install mandoc): the manual pages cannot be made")
    out = subprocess.run(["mandoc", "-T", "html", "-O", "man=%N.%S.html", str(page)],
                         check=True, capture_output=True)
    return crlf(out.stdout)


def entries(repo, programs):
    """(name in the zip, bytes) for every file of the zip, in the zip's order."""
    for name in PROGRAMS:
        path = programs / name
        if not path.is_file():
            fail(f"no {path}")
        yield name, path.read_bytes()
    windows = repo / "packaging" / "windows"
    yield "README.txt", crlf((windows / "README.txt").read_bytes())
    yield "COPYRIGHT.txt", crlf((repo / "packaging" / "copyright").read_bytes())
    yield "docs/first-board.txt", crlf((repo / "docs" / "first-board.md").read_bytes())
    yield "docs/windows-board.txt", crlf((repo / "docs" / "windows-board.md").read_bytes())
    for page in sorted((repo / "man").glob("*.[15]")):
        yield f"man/{page.name}.html", man_html(page)
    for path in sorted((windows / "examples").iterdir()):
        data = path.read_bytes()
        yield f"examples/{path.name}", task_xml(data) if path.suffix == ".xml" else crlf(data)
    yield "examples/QRB-NODE.LST", crlf((repo / "examples" / "QRB-NODE.LST").read_bytes())
    for name in BINARY_SAMPLES:
        yield f"examples/{name}", (repo / "examples" / name).read_bytes()


def main():
    if len(sys.argv) != 3:
        print("usage: scripts/windows-zip.py PROGRAMS_DIR OUT_DIR", file=sys.stderr)
        sys.exit(2)
    repo = pathlib.Path(__file__).resolve().parent.parent
    programs, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    zip_path = out / f"qrb-ibbs-{project_version(repo)}-win64.zip"
    date = changelog_date(repo)
    scratch = zip_path.with_name(zip_path.name + ".part")
    with zipfile.ZipFile(scratch, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries(repo, programs):
            info = zipfile.ZipInfo(name, date)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0  # MS-DOS: no Unix modes in the entries
            archive.writestr(info, data)
    scratch.replace(zip_path)
    print(zip_path)


if __name__ == "__main__":
    main()
