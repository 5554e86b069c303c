#!/usr/bin/env python3
"""Checks with clang, syntax only, that every library file and every fuzz
target compiles alone: fails when clang rejects a file (a construct it does
not take), or when a file uses what only an earlier file of its batch
brought (a header it does not include, a neighbour's helper, macro or
using-directive).

The files and their flags are those of the fuzz build (scripts/fuzz): a
second configuration of the source tree with clang, as scripts/fuzz makes
it but without batches and without a build type, writes them
(compile_commands.json); nothing is built there.

Compiling each file alone would read our headers again for every file, most
of the time. Instead the files of one set of flags are compiled as one
translation unit in which each file is a submodule of its own, and each of
our headers too (clang's local submodule visibility): a file sees a header's
declarations and macros only when it includes that header itself, and no
declaration of another file. So the headers are read once and the file is
still checked as alone; and as a header sees only what it includes itself,
each of our headers that a file reaches must include what it uses. The
standard and third-party headers that the files name come first, outside
every submodule, seen by all, as the build's precompiled header makes them
(configure with -DSAIL_PCH=OFF -DSAIL_UNITY_BUILD=OFF and build to check
those too). What this cannot see: a template that a file instantiates, whose
instantiation, made at the end of the unit, needs a definition the file does
not include.

    scripts/check_alone.py --source DIR --work DIR --compiler CLANG++ [--jobs N] [--cmake CMAKE]
"""
import argparse
import concurrent.futures
import json
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import time

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
HEADER_SUFFIXES = {".h", ".hpp"}
FUZZ = "fuzz"  # the fuzz targets' folder: one program per file, all named alike
# Tokens enough to follow namespaces through a file: comments, strings and
# character literals skipped, braces counted.
TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\''
                   r'|\bnamespace\s+(?:inline\s+)?([A-Za-z_][\w:]*)\s*\{|\bnamespace\s*\{|[{}]', re.S)


def read_folders(source):
    folders = []
    for line in (source / "cmake" / "Layers.txt").read_text(encoding="utf-8").splitlines():
        words = line.split("#", 1)[0].split()
        if words:
            folders.append(words[0])
    return folders


class Sources:
    """The includes of our files, in order: ours (quoted, from the
    repository root) and the others (angle brackets)."""

    def __init__(self, source):
        self.source = source
        self.includes = {}
        self.texts = {}

    def text(self, path):
        if path not in self.texts:
            self.texts[path] = path.read_text(encoding="utf-8", errors="replace")
        return self.texts[path]

    def of(self, path):
        if path not in self.includes:
            found = []
            for line in self.text(path).splitlines():
                m = INCLUDE.match(line)
                if not m:
                    continue
                if m.group(1):
                    target = (self.source / m.group(1)).resolve()
                    if target.is_file():
                        found.append(("ours", target))
                else:
                    found.append(("other", m.group(2)))
            self.includes[path] = found
        return self.includes[path]

    def walk(self, files):
        """Our headers and the other headers the files include, each once,
        in the order a compiler would first meet them."""
        ours, others, seen = [], [], set()

        def visit(path):
            for kind, name in self.of(path):
                if kind == "other":
                    if name not in seen:
                        seen.add(name)
                        others.append(name)
                elif name not in seen:
                    seen.add(name)
                    visit(name)
                    ours.append(name)

        for f in files:
            visit(f)
        return ours, others


def unnamed_namespaces(text):
    """The named namespaces, as paths, that hold an unnamed namespace in the
    text ("" for an unnamed one)."""
    stack, found = [], set()
    for m in TOKEN.finditer(text):
        t = m.group(0)
        if t[0] in "/\"'R" and not t.startswith("namespace"):
            continue
        if t == "{":
            stack.append(None)
        elif t == "}":
            if stack:
                stack.pop()
        elif m.group(2):
            stack.append(m.group(2))
        else:
            if stack and None not in stack:
                found.add(tuple(stack))
            stack.append("")
    return found


def configure(args, tree):
    # No build type: the asserts' conditions are compiled too.
    command = [args.cmake, "-S", str(args.source), "-B", str(tree), "-DCMAKE_BUILD_TYPE=",
               f"-DCMAKE_CXX_COMPILER={args.compiler}", "-DCMAKE_CXX_COMPILER_LAUNCHER=",
               "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON", "-DSAIL_UNITY_BUILD=OFF", "-DSAIL_PCH=OFF",
               "-DSAIL_SANITIZE=OFF", "-DSAIL_FUZZ=ON", "-DBUILD_TESTING=OFF", "-DSAIL_BUILD_BENCH=OFF"]
    done = subprocess.run(command, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        sys.stdout.write(done.stdout + done.stderr)
        sys.exit("alone: configuring the tree of single files failed")


def flags_of(entry):
    """The entry's compiler and flags, without its output and source."""
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out, skip = [], False
    for w in words:
        if skip:
            skip = False
        elif w in ("-o", "-c"):
            skip = True
        elif w != entry["file"]:
            out.append(w)
    return tuple(out)


DIAGNOSTIC = re.compile(r"^(.+?):\d+:\d+: (error|fatal error|warning|note): ")
INCLUDED = re.compile(r"^In file included from (.+):(\d+):$")


def blamed(stderr, unit, where, regions):
    """The files an error names: the file whose submodule the error lies in,
    or, for an error in an instantiation made at the end of the unit, the
    first of our files that its notes say asked for it."""
    named, stack, waiting = set(), None, False
    for line in stderr.splitlines():
        m = INCLUDED.match(line)
        if m:
            if stack is None and pathlib.Path(m.group(1)) == unit:
                stack = where.get(int(m.group(2)))
            continue
        d = DIAGNOSTIC.match(line)
        if not d:
            continue
        path, kind = pathlib.Path(d.group(1)), d.group(2)
        if kind in ("error", "fatal error"):
            here = path if path in regions else stack
            waiting = here is None
            if here is not None:
                named.add(here)
        elif kind == "note" and waiting and path in regions:
            named.add(path)
            waiting = False
        stack = None
    return named


def module_name(path, source):
    return "h_" + re.sub(r"\W", "_", str(path.relative_to(source)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True, type=pathlib.Path)
    parser.add_argument("--work", required=True, type=pathlib.Path)
    parser.add_argument("--compiler", default="")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--cmake", default="cmake")
    args = parser.parse_args()
    args.source = args.source.resolve()
    args.work = args.work.resolve()
    if not args.compiler or not shutil.which(args.compiler):
        sys.exit("alone: no clang++ found (scripts/setup installs it)")

    tree = args.work / "tree"
    units = args.work / "units"
    units.mkdir(parents=True, exist_ok=True)
    configure(args, tree)

    folders = read_folders(args.source)
    entries = json.loads((tree / "compile_commands.json").read_text(encoding="utf-8"))
    groups = {}
    for e in entries:
        path = pathlib.Path(e["directory"], e["file"]).resolve()
        if args.source not in path.parents:
            continue
        rel = path.relative_to(args.source).parts
        if not (rel[0] in folders and "tests" not in rel or rel[0] == FUZZ and len(rel) == 2):
            continue
        groups.setdefault(flags_of(e), []).append(path)

    src = Sources(args.source)
    # Every header a file may include (the fuzz targets use some of the
    # tests' helpers) is a submodule.
    headers = sorted(p.resolve() for f in folders + [FUZZ] if (args.source / f).is_dir()
                     for p in (args.source / f).rglob("*") if p.suffix in HEADER_SUFFIXES)
    files = [f for fs in groups.values() for f in fs]
    regions = {f: f"f{k}" for k, f in enumerate(files)}
    lines = ["module sail {"]
    lines += [f'  module {module_name(h, args.source)} {{ header "{h}" export * }}' for h in headers]
    lines += [f"  module {regions[f]} {{ }}" for f in files]
    lines.append("}")
    module_map = units / "module.modulemap"
    module_map.write_text("\n".join(lines) + "\n", encoding="utf-8")

    # An unnamed namespace's hidden using-directive belongs to the submodule
    # that opens it first; opened here, outside them, it serves every file.
    nested = set()
    for f in files + headers:
        nested |= unnamed_namespaces(src.text(f))

    def opening(path):
        text = "namespace {}"
        for name in reversed(path):
            text = f"namespace {name} {{ {text} }}" if name else f"namespace {{ {text} }}"
        return text + "\n"

    jobs = []
    for number, (flags, group) in enumerate(groups.items()):
        if len(group) == 1:
            jobs.append((list(flags) + ["-w", "-fsyntax-only", str(group[0])], {}, group))
            continue
        ours, others = src.walk(group)
        prefix = units / f"unit{number}_first.h"
        prefix.write_text("".join(f"#if __has_include(<{h}>)\n#include <{h}>\n#endif\n" for h in others)
                          + "namespace {}\n" + "".join(opening(p) for p in sorted(nested)), encoding="utf-8")
        unit = units / f"unit{number}.cpp"
        text, where = [], {}
        for f in group:
            text.append(f"#pragma clang module begin sail.{regions[f]}\n")
            if f.parent == args.source / FUZZ:
                # Each target's entry point a name of its own, as in the replay program.
                text.append(f"#define LLVMFuzzerTestOneInput sail_alone_entry_{regions[f]}\n")
            where[len(text) + 1] = f
            text.append(f'#include "{f}"\n')
            text.append("#pragma clang module end\n")
        # The instantiations left for the end of the unit see every header.
        text += [f"#pragma clang module import sail.{module_name(h, args.source)}\n" for h in ours]
        unit.write_text("".join(text), encoding="utf-8")
        command = list(flags) + ["-Xclang", "-fmodules-local-submodule-visibility", "-fmodule-name=sail",
                                 f"-fmodule-map-file={module_map}", "-include", str(prefix), "-w",
                                 "-ferror-limit=0", "-fsyntax-only", str(unit)]
        jobs.append((command, where, group))

    def run(job):
        command, where, group = job
        start = time.monotonic()
        done = subprocess.run(command, cwd=tree, capture_output=True, text=True, check=False)
        return job, done, time.monotonic() - start

    failed = 0
    # The largest units first, so that none is left running alone at the end.
    jobs.sort(key=lambda j: -len(j[2]))
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for (command, where, group), done, seconds in pool.map(run, jobs):
            print(f"alone: {len(group)} files in {seconds:.0f} s ({group[0].relative_to(args.source).parts[0]}/...)")
            if done.returncode == 0:
                continue
            failed += 1
            named = blamed(done.stderr, pathlib.Path(command[-1]), where, regions)
            for f in sorted(named):
                print(f"alone: {f.relative_to(args.source)}: does not compile alone with {args.compiler}")
            if not named:
                print(f"alone: clang failed on {len(group)} files: {shlex.join(command)}")
            sys.stdout.write(done.stderr)
    print(f"alone: {len(files)} files checked in {len(jobs)} units, {failed} failing")
    if failed:
        print(f"alone: each file's own command is in {tree / 'compile_commands.json'} (add -fsyntax-only)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
