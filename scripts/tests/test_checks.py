#!/usr/bin/env python3
"""The repository checks run on small made-up trees: each case is one file
with one include (or one class) and the faults the check must print."""
import pathlib
import shutil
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


class AloneCheck(unittest.TestCase):
    """Files that compile only after a neighbour of their batch, and one that
    clang 14 refuses, beside files that compile alone though they share
    names with their neighbours."""
    TREE = {
        "cmake/Layers.txt": "geometry text\nsail voile\n",
        "CMakeLists.txt": "cmake_minimum_required(VERSION 3.25)\nproject(T LANGUAGES CXX)\n"
                          "set(CMAKE_CXX_STANDARD 20)\n"
                          "file(GLOB sources geometry/text/*.cpp)\nadd_library(geometry STATIC ${sources})\n"
                          "add_library(sail STATIC sail/voile/solo.cpp)\n"
                          "target_include_directories(geometry PUBLIC ${PROJECT_SOURCE_DIR})\n"
                          "target_link_libraries(sail PUBLIC geometry)\n",
        "geometry/text/Trim.h": "#pragma once\nint trimmer(int);\nnamespace detail { int twice(int); }\n",
        "geometry/text/Fwd.h": "#pragma once\nclass Sail;\nSail* sail();\n",
        "geometry/text/Sail.h": '#pragma once\n#include "geometry/text/Fwd.h"\nclass Sail { public: int area(); };\n',
        # First in the batch: brings everything the faulty ones lean on.
        "geometry/text/a.cpp": '#include "geometry/text/Sail.h"\n#include "geometry/text/Trim.h"\n#include <vector>\n'
                               "using namespace detail;\n#define LOCAL 1\n"
                               "namespace { int helper() { return 1; } }\n"
                               "int a() { return trimmer(helper()) + twice(LOCAL) + sail()->area(); }\n",
        "geometry/text/b_header.cpp": "int b() { return trimmer(2); }\n",
        "geometry/text/c_helper.cpp": "int c() { return helper(); }\n",
        "geometry/text/d_using.cpp": '#include "geometry/text/Trim.h"\nint d() { return twice(2); }\n',
        "geometry/text/e_macro.cpp": "int e() { return LOCAL; }\n",
        "geometry/text/f_incomplete.cpp": '#include "geometry/text/Fwd.h"\nint f() { return sail()->area(); }\n',
        # Its own helper of the same name, unnamed namespaces in a named one,
        # and a template made at the end of the unit.
        "geometry/text/g_clean.cpp": '#include "geometry/text/Sail.h"\n#include "geometry/text/Trim.h"\n'
                                    "#include <memory>\n"
                                    "namespace { double helper() { return 2; } }\n"
                                    "namespace detail { namespace { int inner() { return 3; } } }\n"
                                    "int g() { return trimmer(static_cast<int>(helper())) + detail::inner(); }\n"
                                    "int sails() { return std::make_unique<Sail>()->area(); }\n",
        "geometry/text/h_nested.cpp": "namespace detail { namespace { int inner() { return 4; } } }\n"
                                      "int h() { return detail::inner(); }\n",
        # Alone in its target: compiled as a plain file.
        "sail/voile/solo.cpp": "#include <memory>\nstruct Count { long n; int k; };\n"
                               "std::unique_ptr<Count> make() { return std::make_unique<Count>(1L, 2); }\n",
    }

    @unittest.skipUnless(shutil.which("clang++") and shutil.which("cmake"), "needs clang++ and cmake")
    def test_files_that_do_not_compile_alone(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder) / "src"
            for name, text in self.TREE.items():
                path = root / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
            done = subprocess.run([sys.executable, str(SCRIPTS / "check_alone.py"), "--source", str(root),
                                   "--work", str(pathlib.Path(folder) / "work"), "--compiler", "clang++",
                                   "--jobs", "2"], capture_output=True, text=True, check=False)
        named = {line.split(": ")[1] for line in done.stdout.splitlines()
                 if line.startswith("alone: ") and "does not compile alone" in line}
        faulty = {"geometry/text/" + f for f in ("b_header.cpp", "c_helper.cpp", "d_using.cpp", "e_macro.cpp",
                                                   "f_incomplete.cpp")}
        # Clang 16 makes aggregates from parentheses too.
        major = int(subprocess.run(["clang++", "-dumpversion"], capture_output=True, text=True,
                                   check=True).stdout.split(".")[0])
        if major < 16:
            faulty.add("sail/voile/solo.cpp")
        self.assertEqual(named, faulty, done.stdout + done.stderr)
        self.assertEqual(done.returncode, 1)


if __name__ == "__main__":
    unittest.main()
