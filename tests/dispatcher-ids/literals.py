#!/usr/bin/env python3
"""Runs scripts/dispatcher-ids on small source trees and checks what it finds.

usage: literals.py DISPATCHER_IDS
"""
import importlib.machinery
import importlib.util
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else str(pathlib.Path(__file__).resolve().parents[2] /
                                                         "scripts" / "dispatcher-ids")



def checked_files():
    """The files the script reads, from the script itself."""
    loader = importlib.machinery.SourceFileLoader("dispatcher_ids", SCRIPT)
    spec = importlib.util.spec_from_loader("dispatcher_ids", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module.DISPATCHERS + module.COMPARING_NONE


def check(engine, ui, others=None):
    """Writes the two dispatchers and the files around them (empty unless given) and answers the
    script's exit code and findings."""
    texts = {"src/engine/dispatch.cpp": engine, "src/ui/shell/app_commands.cpp": ui, **(others or {})}
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for relative in checked_files():
            (root / relative).parent.mkdir(parents=True, exist_ok=True)
            (root / relative).write_text(texts.get(relative, ""))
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

    def test_the_files_around_them_may_run_a_command_but_compare_none(self):
        code, findings = check("", "", {
            "src/ui/control/control.cpp":
                'session.execute("file.exportPng", args); {.id = "table.draw", .datum = 1};\n'
                'if (method == "ui.key") {} if ("ui.text" != method) {}\n',
            "src/ui/shell/app.cpp": 'return id.starts_with("ui.zotero.") || id.find("ui.") == 0;\n',
        })
        self.assertEqual(code, 1)
        self.assertEqual(findings, [
            'src/ui/control/control.cpp:2: compares the command "ui.key"; give its row a datum or a handler',
            'src/ui/control/control.cpp:2: compares the command "ui.text"; give its row a datum or a handler',
            'src/ui/shell/app.cpp:1: compares the command "ui.zotero."; give its row a datum or a handler',
            'src/ui/shell/app.cpp:1: compares the command "ui."; give its row a datum or a handler',
        ])


if __name__ == "__main__":
    unittest.main()
