#!/usr/bin/env python3
"""Runs scripts/check-includes on small temporary trees: a tree that follows its layers passes,
and each kind of wrong include fails, naming the file and line.

Usage: check_includes_test.py PATH_TO_CHECK_INCLUDES
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None

LAYERS = """\
# library  files        links
win        ^lib/frm     logic
logic      ^lib/        base
base       ^base/
top        ^top/        win
side       ^side/       base
"""

# A tree that follows the table: includes go down the links (also through two of them), beside
# the file, and to a service interface of a higher layer.
GOOD = {
    "layers.txt": LAYERS,
    "base/Base.h": "#pragma once\n",
    "base/Base.cpp": '#include "base/Base.h"\n',
    "lib/Logic.h": '#pragma once\n#include "base/Base.h"\n\nint Twice(int value);\n',
    "lib/Logic.cpp": '#include "Logic.h"\n#include <QString>\n\nint Twice(int value)\n{\n'
                     '    return 2 * value;\n}\n',
    "lib/frmWindow.h": '#pragma once\n#include "lib/Logic.h"\n\nvoid ShowIn(QWidget* box,\n'
                       '            int value);\n',
    "lib/frmWindow.cpp": '#include "lib/frmWindow.h"\n#include "base/Base.h"\n\n'
                         'void ShowIn(QWidget* box, int value)\n{\n}\n',
    "top/Top.h": '#pragma once\n#include "lib/frmWindow.h"\n',
    "top/Top.cpp": '#include "top/Top.h"\n#include "base/Base.h"\n',
    "top/TopServices.h": '#pragma once\n#include "side/SideServices.h"\n',
    "side/SideServices.h": "#pragma once\n",
    "side/Side.cpp": '// a user of the top layer\n#include "top/TopServices.h"\n',
}


def run(tree):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in tree.items():
            path = os.path.join(root, "src", rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class CheckIncludes(unittest.TestCase):
    def test_a_tree_that_follows_its_layers_passes(self):
        code, out = run(GOOD)
        self.assertEqual(code, 0, out)
        self.assertIn("follow the layers", out)

    def test_each_wrong_include_fails_naming_file_and_line(self):
        # (what goes wrong, the file changed, its new text, the fault's place, a word of the reason)
        cases = [
            ("a lower layer includes a higher one", "base/Base.cpp",
             '#include "base/Base.h"\n#include "lib/Logic.h"\n', "src/base/Base.cpp:2:",
             "base does not link logic"),
            ("the logic includes its folder's window, beside it", "lib/Logic.cpp",
             '#include "Logic.h"\n#include "frmWindow.h"\n', "src/lib/Logic.cpp:2:",
             "logic does not link win"),
            ("a sibling layer", "side/Side.cpp",
             '#include "top/Top.h"\n', "src/side/Side.cpp:1:", "side does not link top"),
            ("a service interface pulls a higher header", "top/TopServices.h",
             '#pragma once\n\n#include "lib/frmWindow.h"\n', "src/top/TopServices.h:3:",
             "only other service interfaces"),
            ("a path that climbs out of its folder", "base/Base.cpp",
             '#include "../top/Top.h"\n', "src/base/Base.cpp:1:", "base does not link top"),
            ("a header that is not there", "lib/Logic.cpp",
             '#include "lib/Missing.h"\n', "src/lib/Logic.cpp:1:", "no file of src/"),
            ("a header a through row keeps from its library, though its links reach it",
             "layers.txt", LAYERS + "through top ^base/ win\n", "src/top/Top.cpp:2:",
             "top reaches it only through win"),
        ]
        for what, rel, text, place, reason in cases:
            with self.subTest(what):
                tree = dict(GOOD)
                tree[rel] = text
                code, out = run(tree)
                self.assertEqual(code, 1, out)
                self.assertIn(place, out)
                self.assertIn(reason, out)

    def test_a_declaration_defined_in_a_library_above_fails(self):
        # The window function declared in the logic's header, defined in the window library.
        tree = dict(GOOD)
        tree["lib/Logic.h"] = ('#pragma once\n#include "base/Base.h"\n\nint Twice(int value);\n'
                               'void ShowIn(QWidget* box,\n            int value);\n')
        tree["lib/frmWindow.h"] = '#pragma once\n#include "lib/Logic.h"\n'
        tree["lib/frmWindow.cpp"] = ('#include "lib/frmWindow.h"\n#include "lib/Logic.h"\n\n'
                                     'void ShowIn(QWidget* box, int value)\n{\n}\n')
        code, out = run(tree)
        self.assertEqual(code, 1, out)
        self.assertIn("src/lib/Logic.h:5: ShowIn is declared in logic but defined in "
                      "src/lib/frmWindow.cpp (win)", out)
        self.assertNotIn("Twice", out)

    def test_files_and_interfaces_outside_the_rules_fail(self):
        cases = [
            ("a file no library claims", {"other/Stray.cpp": "int x;\n"},
             "src/other/Stray.cpp:1:", "no library"),
            ("a service interface with a body", {"top/TopServices.cpp": "int y;\n"},
             "src/top/TopServices.h:1:", "header-only"),
            ("a table row linking an unknown library", {"layers.txt": LAYERS + "x ^x/ nowhere\n"},
             "layers.txt", "does not define"),
            ("a through row naming an unknown library",
             {"layers.txt": LAYERS + "through top ^base/ nowhere\n"}, "layers.txt",
             "does not define"),
        ]
        for what, extra, place, reason in cases:
            with self.subTest(what):
                tree = dict(GOOD)
                tree.update(extra)
                code, out = run(tree)
                self.assertEqual(code, 1, out)
                self.assertIn(place, out)
                self.assertIn(reason, out)


if __name__ == "__main__":
    SCRIPT = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
