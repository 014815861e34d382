#!/usr/bin/env python3
"""The layer check on small trees: a clean tree passes, each kind of bad edge fails."""
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")

CMAKE = """
# platform/ is the bottom, low/ uses it, high/ uses low/, side/ uses low/ only
qrb_layer(platform SOURCES
  src/platform/host.cpp src/platform/screen.h)
qrb_host_part(platform posix SOURCES
  src/platform/posix/screen.cpp src/platform/posix/files.h)
qrb_host_part(platform windows SOURCES
  src/platform/windows/screen.cpp)
qrb_layer(low USES platform SOURCES
  src/low/a.h src/low/a.cpp)
qrb_layer(high USES low SOURCES
  src/high/b.h src/high/b.cpp src/high/one/d.h src/high/two/e.h)
qrb_layer(side OBJECT USES low SOURCES
  src/side/c.cpp)
qrb_program(prog USES high SOURCES
  src/main.cpp)
"""

CLEAN = {
    "src/low/a.h": "#pragma once\n#include <string>\n",
    "src/low/a.cpp": '#include "low/a.h"\n',
    "src/platform/host.cpp": "#include <cstdio>\n",
    "src/platform/posix/files.h": "#pragma once\n#include <sys/stat.h>\n",
    "src/platform/screen.h": "#pragma once\n#include <string>\n",
    "src/platform/posix/screen.cpp": '#include "platform/screen.h"\n#include <fcntl.h>\n#include <unistd.h>\n',
    "src/platform/windows/screen.cpp": '#include "platform/screen.h"\n#include <windows.h>\n#include <io.h>\n#include <fcntl.h>\n',
    "src/high/b.h": '#pragma once\n#include "low/a.h"\n',
    "src/high/b.cpp": '#include "high/b.h"\n#include "low/a.h"\n',
    "src/high/one/d.h": '#pragma once\n#include "high/two/e.h"\n',
    "src/high/two/e.h": '#pragma once\n#include "high/b.h"\n',
    "src/side/c.cpp": '#include "low/a.h"\n',
    "src/main.cpp": '#include "high/b.h"\n#include "low/a.h"\n',
}

# One row per fault: the change to the clean tree and a text the report must contain.
ROWS = [
    ("upward edge", {"src/low/a.cpp": '#include "low/a.h"\n#include "high/b.h"\n'},
     "src/low/a.cpp: low may not include high/b.h of high"),
    ("sideways edge", {"src/side/c.cpp": '#include "high/b.h"\n'},
     "src/side/c.cpp: side may not include high/b.h of high"),
    ("program included from below", {"src/high/b.cpp": '#include "main.cpp"\n'},
     "src/high/b.cpp: high may not include main.cpp of prog"),
    ("file in no layer", {"src/high/stray.h": "#pragma once\n"},
     "src/high/stray.h: in no layer"),
    ("include of a missing file", {"src/high/b.cpp": '#include "high/gone.h"\n'},
     "includes high/gone.h, which is no file of src/"),
    ("POSIX header outside the platform", {"src/high/b.cpp": '#include <unistd.h>\n#include "high/b.h"\n'},
     "src/high/b.cpp: includes <unistd.h>; only src/platform/ may speak to the host"),
    ("system folder header outside the platform", {"src/side/c.cpp": "#include <cstring>\n# include <sys/stat.h>\n"},
     "src/side/c.cpp: includes <sys/stat.h>"),
    ("Windows header outside the platform", {"src/high/b.cpp": '#include <windows.h>\n#include "high/b.h"\n'},
     "src/high/b.cpp: includes <windows.h>; only src/platform/ may speak to the host"),
    ("Windows header in the POSIX part", {"src/platform/posix/screen.cpp": "#include <Windows.h>\n"},
     "src/platform/posix/screen.cpp: includes <Windows.h>; only the windows host part may"),
    ("POSIX header in the Windows part", {"src/platform/windows/screen.cpp": "#include <termios.h>\n"},
     "src/platform/windows/screen.cpp: includes <termios.h>; the windows host part may not"),
    ("host header in a portable header", {"src/platform/screen.h": "#pragma once\n#include <sys/types.h>\n"},
     "src/platform/screen.h: includes <sys/types.h>; a portable header may not name the host"),
    ("host header in a portable source", {"src/platform/host.cpp": "#include <unistd.h>\n"},
     "src/platform/host.cpp: includes <unistd.h>; a portable source may not name the host"),
    ("host part named above the platform", {"src/high/b.cpp": '#include "high/b.h"\n#include "platform/posix/files.h"\n'},
     "src/high/b.cpp: includes platform/posix/files.h of the posix host part"),
    ("host file outside its part", {"src/platform/posix/stray.cpp": "#include <cstdio>\n"},
     "src/platform/posix/stray.cpp: in no layer"),
    ("sub-folders including each other", {"src/high/two/e.h": '#pragma once\n#include "high/one/d.h"\n'},
     "include cycle between folders: src/high/one <-> src/high/two"),
    ("cycle round three folders", {"src/high/b.h": '#pragma once\n#include "high/one/d.h"\n'},
     "include cycle between folders: src/high <-> src/high/one <-> src/high/two"),
]


def run(tree, cmake=CMAKE):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
            f.write(cmake)
        for path, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stderr


def main():
    failures = []
    status, report = run(CLEAN)
    if status != 0:
        failures.append(f"clean tree: status {status}, {report!r}")
    for name, change, expected in ROWS:
        status, report = run({**CLEAN, **change})
        if status != 1 or expected not in report:
            failures.append(f"{name}: status {status}, report {report!r}, wanted {expected!r}")
    twice = CMAKE.replace("src/side/c.cpp)", "src/side/c.cpp src/low/a.cpp)")
    status, report = run(CLEAN, twice)
    if status != 1 or "src/low/a.cpp: listed in both low and side" not in report:
        failures.append(f"file in two layers: status {status}, report {report!r}")
    # A layer's files in two top folders, and a top folder holding two layers.
    spread = CMAKE.replace("src/side/c.cpp)", "src/side/c.cpp src/extra/f.h)")
    status, report = run({**CLEAN, "src/extra/f.h": "#pragma once\n"}, spread)
    if status != 1 or "side: spread over src/extra/, src/side/; a layer is one folder" not in report:
        failures.append(f"layer in two folders: status {status}, report {report!r}")
    shared = CMAKE.replace("src/side/c.cpp)", "src/side/c.cpp src/high/g.h)")
    status, report = run({**CLEAN, "src/high/g.h": "#pragma once\n"}, shared)
    if status != 1 or "src/high/: holds files of 2 layers (high, side); a folder is one layer" not in report:
        failures.append(f"folder of two layers: status {status}, report {report!r}")
    # A file of a host's folder listed as a portable source of its layer.
    portable = CMAKE.replace("src/platform/host.cpp src/platform/screen.h)",
                             "src/platform/host.cpp src/platform/screen.h src/platform/posix/extra.cpp)")
    status, report = run({**CLEAN, "src/platform/posix/extra.cpp": "#include <cstdio>\n"}, portable)
    if status != 1 or "src/platform/posix/extra.cpp: in src/platform/posix/ but not in its host part posix" not in report:
        failures.append(f"host file in the portable part: status {status}, report {report!r}")
    for failure in failures:
        print("FAIL", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
