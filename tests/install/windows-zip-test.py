#!/usr/bin/env python3
"""The Windows zip holds what a sysop needs, in the form Windows reads it.

Usage: tests/install/windows-zip-test.py [ZIP]
Without ZIP the zip is put together by scripts/windows-zip.py from stand-in programs
(a Linux build has no .exe), twice, and must come out the same both times.

- the listing: the four programs, README.txt, COPYRIGHT.txt, the guide and its Windows
  page, a manual page in HTML for every page of man/, the Windows examples and the
  samples, and nothing else;
- every text file has CRLF line ends and no bare LF; the Task Scheduler entries are
  UTF-16 with a byte order mark, well-formed XML that declares UTF-16;
- every folder or file of the board that an example names (binkd's configurations, the
  .cmd files with the values of settings.cmd, the Task Scheduler entries) is one the
  guide's Windows page names, and every .cmd file a task starts is in the zip;
- the tasks run at the times of the Linux timers (a node at :05 and the co-ordinator at
  :35 of every hour, the health report and the tidy at theirs);
- binkd (where installed) reads both configurations, with the file boxes the guide makes.
"""
import io
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.dom.minidom
import zipfile

REPO = pathlib.Path(__file__).resolve().parents[2]
WINDOWS = REPO / "packaging" / "windows"
GUIDE = REPO / "docs" / "windows-board.md"
BINARY = (".exe", ".IBT", ".PLK")
TASK_NS = "http://schemas.microsoft.com/windows/2004/02/mit/task"
# The example boards: the guide writes its blocks for the node and says to put the
# co-ordinator's folder for it.
NODE_FOLDER, COORDINATOR_FOLDER = "C:\\BBS\\NIGHTOWL", "C:\\BBS\\CENTRAL"
PROGRAM_FOLDER = "C:\\QRB-IBBS"

failures = []


def fail(message):
    if message in failures:
        return
    failures.append(message)
    print(f"FAIL: {message}", file=sys.stderr)


def build_zip(folder):
    programs = folder / "programs"
    programs.mkdir()
    for name in ("qrb-ibbs.exe", "qrb-view.exe", "qrb-bulletin.exe", "qrb-keys.exe"):
        (programs / name).write_bytes(b"MZ stand-in " + name.encode())
    out = subprocess.run([sys.executable, str(REPO / "scripts" / "windows-zip.py"), str(programs),
                          str(folder / "out")], check=True, capture_output=True, text=True)
    return pathlib.Path(out.stdout.strip())


def expected_names():
    names = {"qrb-ibbs.exe", "qrb-view.exe", "qrb-bulletin.exe", "qrb-keys.exe", "README.txt", "COPYRIGHT.txt",
             "docs/first-board.txt", "docs/windows-board.txt"}
    names |= {f"man/{p.name}.html" for p in (REPO / "man").glob("*.[15]")}
    names |= {f"examples/{p.name}" for p in (WINDOWS / "examples").iterdir()}
    names |= {"examples/QRB-NODE.LST", "examples/QUORBA.IBT", "examples/QUORBA.PLK"}
    return names


def check_listing(archive, version):
    names = set(archive.namelist())
    for name in sorted(expected_names() - names):
        fail(f"the zip has no {name}")
    for name in sorted(names - expected_names()):
        fail(f"the zip holds {name}, which is none of the sysop's files")
    if not archive.filename.endswith(f"qrb-ibbs-{version}-win64.zip"):
        fail(f"the zip is {archive.filename}, not qrb-ibbs-{version}-win64.zip")


def text_of(name, data):
    """The text of a text entry, or None after a failure about its form."""
    if name.endswith(".xml"):
        if not data.startswith(b"\xff\xfe"):
            fail(f"{name} is not UTF-16 with a byte order mark")
            return None
        data = data[2:].decode("utf-16-le").encode("utf-8")
    if re.search(rb"(?<!\r)\n", data):
        fail(f"{name} has line ends without CR")
    if re.search(rb"\r(?!\n)", data):
        fail(f"{name} has a CR without LF")
    return data.decode("utf-8").replace("\r\n", "\n")


def check_task(name, text):
    if not text.startswith('<?xml version="1.0" encoding="UTF-16"?>'):
        fail(f"{name} does not declare UTF-16")
    try:
        task = xml.dom.minidom.parseString(text.encode("utf-16"))
    except Exception as error:  # noqa: BLE001: any parse error is the failure
        fail(f"{name} is not well-formed XML: {error}")
        return None
    root = task.documentElement
    if root.tagName != "Task" or root.getAttribute("xmlns") != TASK_NS:
        fail(f"{name} is no Task Scheduler entry")
    return root


def values(element, tag):
    return [n.firstChild.data for n in element.getElementsByTagName(tag) if n.firstChild]


def linux_times():
    """The OnCalendar= of the Linux timers, by the name of their unit."""
    times = {}
    for timer in (REPO / "examples").glob("qrb-ibbs-*@.timer"):
        found = re.search(r"^OnCalendar=(.+)$", timer.read_text(), re.M)
        times[timer.name.split("@")[0]] = found.group(1)
    return times


def check_schedules(tasks, cmd_names):
    """Each task's trigger and what it starts, against the Linux timer of its step."""
    linux = linux_times()
    # task file: (the Linux timer of the same step, the .cmd file it starts)
    steps = {"qrb-ibbs-node-event.xml": ("qrb-ibbs-poll", "node-event.cmd"),
             "qrb-ibbs-coordinator-event.xml": ("qrb-ibbs-hub", "coordinator-event.cmd"),
             "qrb-ibbs-health.xml": ("qrb-ibbs-health", "health.cmd"),
             "qrb-ibbs-tidy.xml": ("qrb-ibbs-tidy", "tidy.cmd")}
    for name, (timer, cmd) in steps.items():
        root = tasks.get(f"examples/{name}")
        if root is None:
            fail(f"no task examples/{name}")
            continue
        starts = values(root, "StartBoundary")
        calendar = linux.get(timer, "")
        hourly = calendar.startswith("*-*-* *:")
        want = calendar.split(" ")[-1] if calendar else "?"
        if hourly:
            want = "00:" + want.split(":", 1)[1]
        if len(starts) != 1 or not starts[0].endswith("T" + want):
            fail(f"{name} starts at {starts}, not at {want} as {timer}@.timer ({calendar})")
        intervals = values(root, "Interval")
        if hourly and intervals != ["PT1H"]:
            fail(f"{name} repeats every {intervals}, not every hour as {timer}@.timer")
        if not hourly and intervals:
            fail(f"{name} repeats every {intervals}; {timer}@.timer runs once a day")
        arguments = " ".join(values(root, "Arguments"))
        if not re.search(r"\\ETC\\" + re.escape(cmd) + r"\b", arguments):
            fail(f"{name} does not start ETC\\{cmd}: {arguments}")
    for name, root in tasks.items():
        for command in values(root, "Arguments"):
            for cmd in re.findall(r"\\([\w-]+\.cmd)\b", command):
                if cmd not in cmd_names:
                    fail(f"{name} starts {cmd}, which the zip does not hold")


def guide_places():
    """Every folder and file of the board that the guide's Windows page names, upper-cased,
    the co-ordinator's as the node's: the absolute paths in its text, and the layout's
    entries below the board's folder."""
    text = GUIDE.read_text()
    places = {p.rstrip("\\").upper() for p in re.findall(r"[A-Z]:\\[^\s`|\"*]*", text)}
    layout = re.search(r"```text\n(.*?)```", text, re.S).group(1)
    for line in layout.splitlines():
        if not re.match(r"  \S", line):
            continue
        # The entries of a line below the board's folder lead it, each ending in "\".
        for entry in line.split():
            if not entry.endswith("\\"):
                break
            places.add(f"{NODE_FOLDER}\\{entry.rstrip(chr(92))}".upper())
    places = {p.replace(COORDINATOR_FOLDER, NODE_FOLDER) for p in places}
    # The folders above a folder it names, too.
    return places | {p.rsplit("\\", n)[0] for p in places for n in range(1, p.count("\\"))}


def example_paths(texts):
    """(example, path) for every Windows path an example names; in the .cmd files with
    the values of settings.cmd (%QRB%, %BINKD%, %BOARD%) and of their own variables."""
    settings = dict(re.findall(r'^set "(\w+)=([^"]*)"', texts["examples/settings.cmd"], re.M))
    for name, text in texts.items():
        if not name.startswith("examples/"):
            continue
        if name.endswith(".cfg"):
            text = text.replace("\\\\", "\\")
        if name.endswith(".cmd"):
            known = {**settings, **dict(re.findall(r'^set "(\w+)=([^"]*)"', text, re.M))}
            for _ in range(2):  # a variable of the file's own may hold one of settings.cmd
                text = re.sub(r"%(\w+)%", lambda m: known.get(m.group(1), m.group(0)), text)
        for path in re.findall(r"[A-Z]:\\[^\s\"<>&|]*", text):
            yield name, path.rstrip("\\.,;:")


def check_paths(texts):
    places = guide_places()
    # The zip unpacked where the guide puts it.
    if PROGRAM_FOLDER in places:
        places |= {f"{PROGRAM_FOLDER}\\{n}".replace("/", "\\").upper() for n in texts}
    for name, path in example_paths(texts):
        # A loop's variable or a parameter (%%f, %~1), a part of a variable (%name:~3,5%)
        # or a delayed one (!name!) ends what is known of the path.
        known = re.split(r"\\[^\\]*(?:%%|%~|%\w+:~|!)", path)[0]
        folder_only = known != path  # what is left is the folder of a name not known
        path = known
        if path.upper().startswith("C:\\WINDOWS\\"):
            continue  # Windows's own programs
        wanted = path.upper().replace(COORDINATOR_FOLDER, NODE_FOLDER)
        wanted = re.sub(r"\\TO-\d{5}$", r"\\TO-00002", wanted)
        if "%" in wanted or "!" in wanted:
            fail(f"{name} names {path}, a variable settings.cmd does not set")
        elif wanted not in places and (folder_only or wanted.rsplit("\\", 1)[0] not in places):
            fail(f"{name} names {path}, which the guide's Windows page does not")


def check_binkd(texts, work):
    if shutil.which("binkd") is None:
        print("windows-zip-test: binkd is not installed; its configurations are not read")
        return
    for name in ("examples/binkd-node.cfg", "examples/binkd-coordinator.cfg"):
        folder = pathlib.Path(tempfile.mkdtemp(dir=work))
        config = texts[name].replace("\\\\", "\\")
        # On Linux a Windows path is one name: made so, binkd finds each folder.
        for path in re.findall(r"C:\\[^\s]*", config):
            if not path.lower().endswith(".log"):
                (folder / path).mkdir(parents=True, exist_ok=True)
        (folder / "binkd.cfg").write_text(texts[name])
        out = subprocess.run(["binkd", "-d", "binkd.cfg"], cwd=folder, capture_output=True, text=True)
        if out.returncode != 0:
            fail(f"binkd does not read {name}: {out.stdout}{out.stderr}")
            continue
        boxes = re.findall(r"^\s+\S+@fidonet\s+.*\s(C:\\\S+)\s+-", out.stdout, re.M)
        want = ["C:\\BBS\\NIGHTOWL\\MAIL\\TO-UPLINK"] if "node" in name else \
            ["C:\\BBS\\CENTRAL\\MAIL\\TO-00002", "C:\\BBS\\CENTRAL\\MAIL\\TO-00003"]
        if boxes != want:
            fail(f"binkd reads the file boxes {boxes} from {name}, not {want}")


def main():
    version = re.search(r"project\(\s*qrb_ibbs\s+VERSION\s+([0-9.]+)",
                        (REPO / "CMakeLists.txt").read_text()).group(1)
    with tempfile.TemporaryDirectory(prefix="qrb-winzip.") as work:
        work = pathlib.Path(work)
        if len(sys.argv) > 1:
            zip_path = pathlib.Path(sys.argv[1])
        else:
            (work / "a").mkdir()
            (work / "b").mkdir()
            zip_path = build_zip(work / "a")
            if zip_path.read_bytes() != build_zip(work / "b").read_bytes():
                fail("the same sources gave two different zips")
        with zipfile.ZipFile(zip_path) as archive:
            check_listing(archive, version)
            texts, tasks = {}, {}
            for name in archive.namelist():
                if name.endswith(BINARY):
                    continue
                text = text_of(name, archive.read(name))
                if text is None:
                    continue
                texts[name] = text
                if name.endswith(".xml"):
                    root = check_task(name, text)
                    if root is not None:
                        tasks[name] = root
        cmd_names = {n.split("/")[-1] for n in texts if n.endswith(".cmd")}
        if "examples/settings.cmd" in texts:
            check_paths(texts)
        check_schedules(tasks, cmd_names)
        check_binkd(texts, work)
    if failures:
        sys.exit(1)
    print(f"ok: {zip_path.name}")


if __name__ == "__main__":
    main()
