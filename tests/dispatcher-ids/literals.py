#!/usr/bin/env python3
"""Runs scripts/dispatcher-ids on small source trees and checks what it finds.

usage: literals.py DISPATCHER_IDS
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else str(pathlib.Path(__file__).resolve().parents[2] /
                                                         "scripts" / "dispatcher-ids")


def check(engine, ui):
    """Writes the two dispatchers and answers the script's exit code and findings."""
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for relative, text in (("src/engine/dispatch.cpp", engine), ("src/ui/shell/app_commands.cpp", ui)):
            (root / relative).parent.mkdir(parents=True, exist_ok=True)
            (root / relative).write_text(text)
        run = subprocess.run([sys.executable, SCRIPT, "--root", str(root)], capture_output=True, text=True)
        return run.returncode, run.stdout.splitlines()[:-1]


class DispatcherIds(unittest.TestCase):
    def test_texts_that_are_no_identifier_pass(self):
        code, findings = check(
            '// runs "text.insert" and every other command\n'
            'return spec.id + ": the document is protected (read only)";\n'
            '/* "caret." moves */ const char* f = "{name}: {error}";\n',
            'const int n = 1\'000; auto o = request.find("open"); fail("no Save Changes prompt is open");\n')
        self.assertEqual((code, findings), (0, []))

    def test_identifiers_and_prefixes_are_found_with_their_line(self):
        code, findings = check(
            'if (id == "edit.undo") return;\n'
            'if (id.starts_with("caret.")) typing = false;\n',
            'const int n = 1\'000; if (id == "review.compare") {}\n'
            'auto raw = R"(format.state)";\n')
        self.assertEqual(code, 1)
        self.assertEqual(findings, [
            'src/engine/dispatch.cpp:1: names the command "edit.undo"; say it in the command\'s row',
            'src/engine/dispatch.cpp:2: names the command "caret."; say it in the command\'s row',
            'src/ui/shell/app_commands.cpp:1: names the command "review.compare"; say it in the command\'s row',
            'src/ui/shell/app_commands.cpp:2: names the command "format.state"; say it in the command\'s row',
        ])


if __name__ == "__main__":
    unittest.main()
