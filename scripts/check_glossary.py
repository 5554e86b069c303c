#!/usr/bin/env python3
"""Fails when a word of a class name in seams/, zones/, rig/ or sail/ is not
in GLOSSARY.md.

A class name is cut into words at underscores, at a capital after a small
letter and before a capital followed by small letters (t_arbre_zones: arbre,
zones; t_PriseCotesRJ: prise, cotes, rj). The type prefix t_ and the pointer
prefix p of element parameters (t_pMat) are not words; digits and single
letters are left out. A glossary entry is a table row whose first cell names
the word, or several words separated by commas.

    scripts/check_glossary.py [repository root]
"""
import pathlib
import re
import sys

FOLDERS = ("seams", "zones", "rig", "sail")
DEFINITION = re.compile(r"^\s*(?:class|struct)\s+([A-Za-z_]\w*)\s*(?:final\s*)?[:{]", re.M)
WORD = re.compile(r"[A-Z]+(?=[A-Z][a-z])|[A-Z]?[a-z]+|[A-Z]+")


def words(name):
    name = re.sub(r"^[tT]_", "", name)
    name = re.sub(r"^p(?=[A-Z])", "", name)
    return [w.lower() for part in name.split("_") for w in WORD.findall(part) if len(w) > 1]


def class_names(root):
    names = {}
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*.h")):
            if "tests" in path.relative_to(root).parts:
                continue
            for name in DEFINITION.findall(path.read_text(encoding="utf-8", errors="replace")):
                names.setdefault(name, path.relative_to(root))
    return names


def glossary_words(text):
    known = set()
    for line in text.splitlines():
        if not line.startswith("|") or line.startswith("|-") or line.startswith("| -"):
            continue
        first = line.strip("|").split("|", 1)[0]
        for entry in first.split(","):
            known.add(entry.strip().strip("`*").lower())
    return known


def missing(root):
    known = glossary_words((root / "GLOSSARY.md").read_text(encoding="utf-8"))
    faults = {}
    for name, path in class_names(root).items():
        for word in words(name):
            if word not in known:
                faults.setdefault(word, f"{path}: {name}")
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = missing(root)
    for word, where in sorted(faults.items()):
        print(f'"{word}" ({where}) is not in GLOSSARY.md')
    if faults:
        print(f"{len(faults)} word(s) of class names missing from GLOSSARY.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
