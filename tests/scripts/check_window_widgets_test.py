#!/usr/bin/env python3
"""Runs scripts/check-window-widgets on small temporary trees: a window's own files and calls of
its methods pass; reaching its controls from elsewhere fails, naming the file and line.

Usage: check_window_widgets_test.py PATH_TO_CHECK_WINDOW_WIDGETS
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None

WINDOW = """\
#pragma once
class frmOptions : public QDialog {
public:
    void ShowPage(const QString& key);
    QComboBox* cboTargetFormat = nullptr;
    QPointer<QLabel> lblTitle;
};
extern frmOptions* g_frmOptions;
frmOptions* LoadOptionsDialog();
"""

BASE = {
    "src/settings/frmOptions.h": WINDOW,
    "src/settings/frmOptions.cpp": "void frmOptions::f() { cboTargetFormat->clear(); }\n",
    "src/settings/frmOptions_actions.cpp": "void g() { g_frmOptions->cboTargetFormat->clear(); }\n",
    "src/tools/frmTool.cpp": "void h() { g_frmOptions->ShowPage(QString()); }\n",
}


class CheckWindowWidgets(unittest.TestCase):
    def run_on(self, extra):
        with tempfile.TemporaryDirectory() as root:
            for path, text in {**BASE, **extra}.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write(text)
            return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)

    def test_own_files_and_methods_pass(self):
        self.assertEqual(self.run_on({}).returncode, 0)

    def test_reaching_a_control_fails_with_file_and_line(self):
        cases = {
            "global": "\nvoid k() { g_frmOptions->cboTargetFormat->currentText(); }\n",
            "pointer": "void k(frmOptions* o)\n{\n    o->cboTargetFormat->clear();\n}\n",
            "loader": "\nvoid k() { LoadOptionsDialog()->cboTargetFormat->clear(); }\n",
        }
        for name, text in cases.items():
            with self.subTest(name):
                r = self.run_on({"src/tools/frmOther.cpp": text})
                self.assertNotEqual(r.returncode, 0)
                line = 3 if name == "pointer" else 2
                self.assertIn(f"src/tools/frmOther.cpp:{line}: reaches frmOptions's control "
                              "cboTargetFormat", r.stdout)

    def test_pointers_kept_as_members_and_qpointers_are_followed(self):
        # (files, the file and line reported, the control)
        cases = {
            "member in the own header": (
                {"src/tools/frmOther.h": "class frmOther {\n    frmOptions* m_options;\n};\n",
                 "src/tools/frmOther_parts.cpp":
                     "void frmOther::k()\n{\n    m_options->cboTargetFormat->clear();\n}\n"},
                "src/tools/frmOther_parts.cpp:3", "cboTargetFormat"),
            "QPointer member": (
                {"src/tools/frmOther.h": "class frmOther {\n    QPointer<frmOptions> m_o;\n};\n",
                 "src/tools/frmOther.cpp": "void frmOther::k() { m_o->cboTargetFormat->clear(); }\n"},
                "src/tools/frmOther.cpp:1", "cboTargetFormat"),
            "QPointer control": (
                {"src/tools/frmOther.cpp": "\nvoid k() { g_frmOptions->lblTitle->clear(); }\n"},
                "src/tools/frmOther.cpp:2", "lblTitle"),
        }
        for name, (files, where, control) in cases.items():
            with self.subTest(name):
                r = self.run_on(files)
                self.assertNotEqual(r.returncode, 0)
                self.assertIn(f"{where}: reaches frmOptions's control {control}", r.stdout)

    def test_a_member_of_another_header_is_not_taken_for_ones_own(self):
        # frmOther.cpp's own header declares nothing; a pointer of the same name elsewhere is
        # no pointer of this file.
        r = self.run_on({
            "src/tools/frmThird.h": "class frmThird {\n    frmOptions* m_options;\n};\n",
            "src/tools/frmOther.cpp": "void k() { m_options->cboTargetFormat->clear(); }\n",
        })
        self.assertEqual(r.returncode, 0, r.stdout)


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
