#!/usr/bin/env python3
"""Checks that the #include lines of src/ follow the layers of CMakeLists.txt.

The layers and the order between them are written once, in CMakeLists.txt: every
qrb_layer(NAME [OBJECT] USES lower... SOURCES files...) and qrb_program(...) call names
its files and the layers below it; a qrb_host_part(LAYER HOST SOURCES files...) call adds
files of one host (posix, windows) to a layer. A file of src/ may include a file of its own layer or
of a layer it uses (directly or through the layers those use); any other edge points
upward or sideways and fails the check, as does a file of src/ that is in no list or in
two. The folders are the layers: the files of one top folder of src/ (src/run/, ...) all
belong to one layer (a program's entry sources may sit beside it), and the sub-folders
of a layer's folder never include each other both ways, directly or round a longer
cycle. Only the files of src/platform/ speak to the host: a file of src/ outside it that
includes a POSIX header (<unistd.h>, <fcntl.h>, <sys/...> and the like) or a Windows
header (<windows.h>, <io.h> and the like) fails too, and within it each host's headers
belong to that host's part: a POSIX header in a file of the windows part, a Windows
header outside it, a host header in a file of the portable part (a header, which the
layers above include, or a source, which every host builds), a header of a host part
included from above the platform (its test doubles in src/testing/ apart), or a file of
src/platform/HOST/ outside the HOST part all fail.

Usage: scripts/check-layers.py [ROOT]   (ROOT defaults to the checkout of this script)
Exit status 0 when the graph is clean, 1 with one line on stderr for each fault.
"""
import os
import re
import sys

CALL = re.compile(r"^\s*(qrb_layer|qrb_program)\s*\((.*?)\)", re.S | re.M)
HOST_PART = re.compile(r"^\s*qrb_host_part\s*\((.*?)\)", re.S | re.M)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>", re.M)
# The headers of the host; the C++ standard library headers are everyone's.
POSIX_HEADERS = {"fcntl.h", "unistd.h", "dirent.h", "signal.h", "poll.h", "termios.h", "langinfo.h",
                 "pty.h", "pwd.h", "grp.h", "spawn.h", "glob.h", "fnmatch.h", "utime.h"}
HOST_FOLDER = "src/platform/"
# The folders whose files may include a header of a host part: the platform layer and
# the doubles of its host calls.
HOST_ALLOWED = (HOST_FOLDER, "src/testing/")
# POSIX headers that Windows' C library has as well, with its own meaning: <fcntl.h> holds
# the _O_BINARY mode of the standard streams there. The windows part may include them.
WINDOWS_CRT_TOO = {"fcntl.h"}
WINDOWS_HEADERS = {"windows.h", "io.h", "conio.h", "fileapi.h", "handleapi.h", "processthreadsapi.h",
                   "consoleapi.h", "wincon.h", "winbase.h", "synchapi.h", "direct.h", "process.h"}


def windows_header(name):
    return name.lower() in WINDOWS_HEADERS


def posix_header(name):
    return name in POSIX_HEADERS or name.startswith(("sys/", "linux/", "arpa/", "netinet/"))


def read_layers(cmake_text):
    """Gives {layer: (uses, files)} from the layer calls of a CMakeLists text."""
    text = re.sub(r"#[^\n]*", "", cmake_text)
    layers = {}
    for _, body in CALL.findall(text):
        words = body.split()
        name, uses, files, section = words[0], [], [], None
        for word in words[1:]:
            if word in ("USES", "SOURCES"):
                section = word
            elif word == "OBJECT" and section is None:
                continue
            elif section == "USES":
                uses.append(word)
            elif section == "SOURCES":
                files.append(word)
        layers[name] = (uses, files)
    return layers


def read_host_parts(cmake_text):
    """Gives [(layer, host, files)] from the qrb_host_part calls of a CMakeLists text."""
    text = re.sub(r"#[^\n]*", "", cmake_text)
    parts = []
    for body in HOST_PART.findall(text):
        words = body.split()
        files = words[words.index("SOURCES") + 1:] if "SOURCES" in words else []
        parts.append((words[0], words[1], files))
    return parts


def read_programs(cmake_text):
    """Gives the names of the qrb_program calls: their files are entries, not a layer."""
    text = re.sub(r"#[^\n]*", "", cmake_text)
    return {body.split()[0] for kind, body in CALL.findall(text) if kind == "qrb_program"}


def top_folder(path):
    parts = path.replace(os.sep, "/").split("/")
    return parts[1] if len(parts) > 2 else ""


def folder_faults(layers, programs):
    """One layer per top folder of src/, and one top folder per layer."""
    faults, folder_layers, layer_folders = [], {}, {}
    for name, (_, files) in layers.items():
        if name in programs:
            continue
        for path in files:
            folder = top_folder(path)
            folder_layers.setdefault(folder, set()).add(name)
            layer_folders.setdefault(name, set()).add(folder)
    for folder, names in sorted(folder_layers.items()):
        if len(names) > 1:
            faults.append(f"src/{folder}/: holds files of {len(names)} layers ({', '.join(sorted(names))}); a folder is one layer")
    for name, folders in sorted(layer_folders.items()):
        if len(folders) > 1:
            shown = ", ".join(f"src/{f}/" for f in sorted(folders))
            faults.append(f"{name}: spread over {shown}; a layer is one folder")
    return faults


def cycle_faults(edges):
    """Names every cycle of includes between folders (one line per strongly connected set)."""
    index, low, stack, on_stack, found, counter = {}, {}, [], set(), [], [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                group.append(top)
                if top == node:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return [f"include cycle between folders: {' <-> '.join(g)}" for g in sorted(found)]


def reachable(layers, name):
    seen, todo = set(), [name]
    while todo:
        layer = todo.pop()
        if layer in seen or layer not in layers:
            continue
        seen.add(layer)
        todo.extend(layers[layer][0])
    return seen


def host_faults(path, host, text):
    """The host headers of one file against the host part it is in (None: portable)."""
    faults, unix_path = [], path.replace(os.sep, "/")
    parts = unix_path.split("/")
    if unix_path.startswith(HOST_FOLDER) and len(parts) > 3 and parts[2] != host:
        faults.append(f"{path}: in src/platform/{parts[2]}/ but not in its host part {parts[2]}")
    for header in (h.strip() for h in SYSTEM_INCLUDE.findall(text)):
        kind = "posix" if posix_header(header) else "windows" if windows_header(header) else None
        if kind is None:
            continue
        if not unix_path.startswith(HOST_FOLDER):
            faults.append(f"{path}: includes <{header}>; only {HOST_FOLDER} may speak to the host")
        elif host is None and unix_path.endswith(".h"):
            faults.append(f"{path}: includes <{header}>; a portable header may not name the host")
        elif host is None:
            faults.append(f"{path}: includes <{header}>; a portable source may not name the host")
        elif kind == "windows" and host != "windows":
            faults.append(f"{path}: includes <{header}>; only the windows host part may")
        elif kind == "posix" and host == "windows" and header not in WINDOWS_CRT_TOO:
            faults.append(f"{path}: includes <{header}>; the windows host part may not")
    return faults


def check(root):
    faults = []
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        cmake_text = f.read()
    layers = read_layers(cmake_text)
    host_of = {}
    for layer, host, files in read_host_parts(cmake_text):
        if layer not in layers:
            faults.append(f"CMakeLists.txt: host part {host} of {layer}, which is no layer")
            continue
        layers[layer][1].extend(files)
        for path in files:
            host_of[path] = host
    faults.extend(folder_faults(layers, read_programs(cmake_text)))
    folder_edges = {}
    owner = {}
    for name, (uses, files) in layers.items():
        for used in uses:
            if used not in layers:
                faults.append(f"CMakeLists.txt: {name} uses {used}, which is no layer")
        for path in files:
            if path in owner:
                faults.append(f"{path}: listed in both {owner[path]} and {name}")
            owner[path] = name
    src = os.path.join(root, "src")
    for folder, _, names in sorted(os.walk(src)):
        for base in sorted(names):
            if not base.endswith((".cpp", ".h")):
                continue
            path = os.path.relpath(os.path.join(folder, base), root)
            if path not in owner:
                faults.append(f"{path}: in no layer; add it to the SOURCES of its layer in CMakeLists.txt")
                continue
            allowed = reachable(layers, owner[path])
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                target = os.path.normpath(os.path.join("src", included))
                if target not in owner:
                    if os.path.exists(os.path.join(root, target)):
                        continue  # reported above as a file in no layer
                    faults.append(f"{path}: includes {included}, which is no file of src/")
                elif owner[target] not in allowed:
                    faults.append(f"{path}: {owner[path]} may not include {included} of {owner[target]}")
                elif target in host_of and not path.replace(os.sep, "/").startswith(HOST_ALLOWED):
                    faults.append(f"{path}: includes {included} of the {host_of[target]} host part; "
                                  f"only {HOST_FOLDER} names a host (platform/native_file_system.h and the like)")
                else:
                    here, there = os.path.dirname(path), os.path.dirname(target)
                    if here != there:
                        folder_edges.setdefault(here, set()).add(there)
            faults.extend(host_faults(path, host_of.get(path), text))
    faults.extend(cycle_faults(folder_edges))
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(root)
    for fault in faults:
        print(f"check-layers: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
