#!/usr/bin/env python3
"""Checks that the #include lines of src/ follow the layers of CMakeLists.txt.

The layers and the order between them are written once, in CMakeLists.txt: every
qrb_layer(NAME [OBJECT] USES lower... SOURCES files...) and qrb_program(...) call names
its files and the layers below it. A file of src/ may include a file of its own layer or
of a layer it uses (directly or through the layers those use); any other edge points
upward or sideways and fails the check, as does a file of src/ that is in no list or in
two. The folders are the layers: the files of one top folder of src/ (src/run/, ...) all
belong to one layer (a program's entry sources may sit beside it), and the sub-folders
of a layer's folder never include each other both ways, directly or round a longer
cycle. Only the files of src/platform/ speak to the host: a file of src/ outside it that
includes a POSIX header (<unistd.h>, <fcntl.h>, <sys/...> and the like) fails too.

Usage: scripts/check-layers.py [ROOT]   (ROOT defaults to the checkout of this script)
Exit status 0 when the graph is clean, 1 with one line on stderr for each fault.
"""
import os
import re
import sys

CALL = re.compile(r"^\s*(qrb_layer|qrb_program)\s*\((.*?)\)", re.S | re.M)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>", re.M)
# The headers of the host; the C++ standard library headers are everyone's.
POSIX_HEADERS = {"fcntl.h", "unistd.h", "dirent.h", "signal.h", "poll.h", "termios.h", "langinfo.h",
                 "pty.h", "pwd.h", "grp.h", "spawn.h", "glob.h", "fnmatch.h", "utime.h"}
HOST_FOLDER = "src/platform/"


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


def check(root):
    faults = []
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        cmake_text = f.read()
    layers = read_layers(cmake_text)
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
                else:
                    here, there = os.path.dirname(path), os.path.dirname(target)
                    if here != there:
                        folder_edges.setdefault(here, set()).add(there)
            if not path.replace(os.sep, "/").startswith(HOST_FOLDER):
                for header in SYSTEM_INCLUDE.findall(text):
                    if posix_header(header.strip()):
                        faults.append(f"{path}: includes <{header.strip()}>; only {HOST_FOLDER} may speak to the host")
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
