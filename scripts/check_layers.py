#!/usr/bin/env python3
"""Fails when a source file includes a folder or a room above its own, or
names one of our headers otherwise than in quotes from the repository root
(a path with "..", a folder in angle brackets): those forms would hide an
upward include.

The order is the one of cmake/Layers.txt. A folder's tests/, main/ and help/ stand
above its rooms; anything else under a folder must be a room named there.
Folders the file does not name (fuzz/, bench/) may include everything.

    scripts/check_layers.py [repository root]
"""
import pathlib
import posixpath
import re
import sys

SOURCES = {".h", ".hpp", ".cpp", ".cc"}
ABOVE_ROOMS = ("tests", "main", "help")  # tests, programs and build tools: above every room
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def read_layers(path):
    folders = {}  # name -> (rank, [rooms])
    for line in path.read_text(encoding="utf-8").splitlines():
        words = line.split("#", 1)[0].split()
        if words:
            folders[words[0]] = (len(folders), words[1:])
    return folders


def place(parts, folders):
    """(folder rank, room rank, room name) of a repository path, or None when
    the path is outside the layered folders; room rank is len(rooms) for
    tests/ and main/, and -1 for a file at the folder's top."""
    if len(parts) < 2 or parts[0] not in folders:
        return None
    rank, rooms = folders[parts[0]]
    if len(parts) == 2:
        return rank, -1, ""
    room = parts[1]
    if room in ABOVE_ROOMS:
        return rank, len(rooms), room
    if room in rooms:
        return rank, rooms.index(room), room
    return rank, None, room


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    folders = read_layers(root / "cmake" / "Layers.txt")
    faults = []
    for name, (_, rooms) in folders.items():
        folder = root / name
        if not folder.is_dir():
            continue
        for sub in sorted(p for p in folder.iterdir() if p.is_dir()):
            if sub.name not in rooms and sub.name not in ABOVE_ROOMS:
                faults.append(f"{name}/{sub.name}/: a sub-folder that cmake/Layers.txt does not name as a room")
        if rooms and any(p.suffix in SOURCES for p in folder.iterdir() if p.is_file()):
            faults.append(f"{name}/: source files beside its rooms (each belongs in a room)")
        for path in sorted(folder.rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            rel = path.relative_to(root)
            here = place(rel.parts, folders)
            if here is None or here[1] is None:
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quoted, angled = match.groups()
                target = quoted or angled
                parts = pathlib.PurePosixPath(target).parts
                if angled is not None and (not parts or parts[0] not in folders):
                    continue  # a library's header
                if ".." in parts:
                    # Resolved from the including file's folder, so that the
                    # order below sees the folder and room it really names.
                    target = posixpath.normpath(posixpath.join(rel.parent.as_posix(), target))
                    faults.append(f"{rel}:{number}: includes {match.group(1) or match.group(2)} by a relative path; write {target} from the repository root")
                    parts = pathlib.PurePosixPath(target).parts
                elif angled is not None:
                    faults.append(f"{rel}:{number}: includes <{target}> in angle brackets; write \"{target}\" from the repository root")
                there = place(parts, folders)
                if there is None:
                    if target.split("/", 1)[0] in ("fuzz", "bench"):
                        faults.append(f"{rel}:{number}: includes {target}, outside the layered folders")
                    continue
                if there[0] > here[0]:
                    faults.append(f"{rel}:{number}: includes {target}, a folder above {rel.parts[0]}/")
                elif there[0] == here[0] and there[1] is not None and there[1] > here[1]:
                    faults.append(f"{rel}:{number}: includes {target}, a room above {here[2] or 'the folder top'}/")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) or folder(s) against the order of cmake/Layers.txt")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
