#!/usr/bin/env python3
"""The repository checks run on small made-up trees: each case is one file
with one include (or one class) and the faults the check must print."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = pathlib.Path(__file__).resolve().parent.parent
LAYERS = "geometry vectors text\nsail voile boat\n"


def run(script, files):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        done = subprocess.run([sys.executable, str(SCRIPTS / script), str(root)],
                              capture_output=True, text=True, check=False)
        return done.returncode, done.stdout


class LayerCheck(unittest.TestCase):
    CASES = [
        # (including file, include line, expected pieces of the report; none: clean)
        ("geometry/text/a.cpp", '#include "geometry/vectors/b.h"', []),
        ("geometry/text/a.cpp", "#include <vector>", []),
        ("sail/boat/a.cpp", '#include "../voile/b.h"', ["by a relative path; write sail/voile/b.h"]),
        ("geometry/vectors/a.cpp", '#include "geometry/text/b.h"', ["a room above vectors/"]),
        ("geometry/vectors/a.cpp", '#include "../text/b.h"',
         ["by a relative path; write geometry/text/b.h", "a room above vectors/"]),
        ("geometry/vectors/a.cpp", '#include "../../sail/voile/b.h"',
         ["by a relative path; write sail/voile/b.h", "a folder above geometry/"]),
        ("geometry/vectors/a.cpp", "#include <sail/voile/b.h>",
         ["in angle brackets", "a folder above geometry/"]),
        ("sail/boat/a.cpp", "#  include <geometry/text/b.h>", ["in angle brackets"]),
    ]

    def test_include_forms(self):
        for name, line, expected in self.CASES:
            with self.subTest(name=name, line=line):
                code, out = run("check_layers.py", {"cmake/Layers.txt": LAYERS, name: line + "\n"})
                self.assertEqual(code, 1 if expected else 0, out)
                for piece in expected:
                    self.assertIn(piece, out)
                if expected:
                    self.assertIn(f"{name}:1:", out)


class GlossaryCheck(unittest.TestCase):
    GLOSSARY = "| word | meaning |\n|---|---|\n| couture, coutures | a seam |\n| liste | a list |\n| rj | a record |\n"

    def test_words_of_class_names(self):
        cases = [
            ("class t_liste_coutures {", ""),
            ("class t_pCouture : public t_base {", ""),  # the parameter prefix p is no word
            ("struct t_champRJ {", '"champ"'),
            ("class t_couture_Geo final : public t_couture {", '"geo"'),
            ("class t_laize;", ""),  # a declaration defines nothing
        ]
        for text, missing in cases:
            with self.subTest(text=text):
                code, out = run("check_glossary.py", {"GLOSSARY.md": self.GLOSSARY, "seams/seam/a.h": text + "\n"})
                self.assertEqual(code, 1 if missing else 0, out)
                if missing:
                    self.assertIn(missing, out)

    def test_test_doubles_are_not_checked(self):
        code, out = run("check_glossary.py", {"GLOSSARY.md": self.GLOSSARY, "zones/tests/Faux.h": "class ArbreEssai {\n"})
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
