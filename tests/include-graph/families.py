#!/usr/bin/env python3
"""Runs scripts/include-graph on small source trees and checks what it finds among the command
families.

usage: families.py INCLUDE_GRAPH
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else str(pathlib.Path(__file__).resolve().parents[2] /
                                                         "scripts" / "include-graph")

KIT = {
    "commands/command_kit.h": '#pragma once\n#include "engine/session.h"\n',
    "commands/command_kit.cpp": '#include "commands/command_kit.h"\n',
    "engine/session.h": "#pragma once\n",
}


def check(files):
    """Writes `files` (path below src/ -> text) beside a module list and answers the script's
    exit code and findings (its output less the closing count)."""
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        (root / "CMakeLists.txt").write_text("foreach(module base engine commands)\nendforeach()\n")
        for path, text in {**KIT, **files}.items():
            (root / "src" / path).parent.mkdir(parents=True, exist_ok=True)
            (root / "src" / path).write_text(text)
        run = subprocess.run([sys.executable, SCRIPT, "--root", str(root)], capture_output=True, text=True)
        return run.returncode, run.stdout.splitlines()[:-1]


def includes(*targets):
    return "".join(f'#include "{t}"\n' for t in targets)


class Families(unittest.TestCase):
    def test_families_over_the_kit_and_what_they_contain_pass(self):
        code, findings = check({
            "commands/table/table.h": includes("commands/command_kit.h"),
            "commands/table/table.cpp": includes("commands/table/table.h", "commands/command_kit_text.h"),
            "commands/command_kit_text.h": includes("commands/command_kit.h"),
            "commands/format/para.h": includes("commands/command_kit.h"),
            # The Styles pane lists table styles: format contains table's objects.
            "commands/format/para_styles.cpp": includes("commands/format/para.h", "commands/table/table.h"),
            "commands/design.h": includes("commands/command_kit.h"),
            "commands/design_accent.cpp": includes("commands/design.h", "commands/command_kit_text.h"),
            "commands/listing.h": "#pragma once\n",
            "commands/listing.cpp": includes("commands/listing.h", "commands/table/table.h", "commands/format/para.h",
                                             "commands/design.h"),
        })
        self.assertEqual((code, findings), (0, []))

    def test_a_sideways_include_is_found_once_with_the_first_include_that_makes_it(self):
        code, findings = check({
            "commands/table/table.h": includes("commands/command_kit.h"),
            "commands/format/para.h": includes("commands/command_kit.h"),
            "commands/listing.h": "#pragma once\n",
            # The reverse of an allowed include is sideways too, and so is one of the listing.
            "commands/table/table_sort.cpp": includes("commands/format/para.h"),
            "commands/table/table_text.cpp": includes("commands/format/para.h"),
            "commands/format/para.cpp": includes("commands/listing.h"),
            # A top-level file is the family of the header it is named after.
            "commands/design.h": includes("commands/command_kit.h"),
            "commands/design_accent.cpp": includes("commands/design.h", "commands/format/para.h"),
        })
        self.assertEqual(code, 1)
        self.assertEqual(findings, [
            "commands/design_accent.cpp: includes commands/format/para.h, sideways from the design family to the "
            "format family, which it does not contain",
            "commands/format/para.cpp: includes commands/listing.h, sideways from the format family to the "
            "listing family, which it does not contain",
            "commands/table/table_sort.cpp: includes commands/format/para.h, sideways from the table family to "
            "the format family, which it does not contain",
        ])

    def test_a_ring_is_found_with_the_include_that_makes_each_edge(self):
        code, findings = check({
            "commands/table/table.h": includes("commands/command_kit.h"),
            "commands/table/table_sort.cpp": includes("commands/format/para.h"),
            "commands/format/para.h": includes("commands/command_kit.h"),
            "commands/format/para_styles.cpp": includes("commands/table/table.h"),
        })
        self.assertEqual(code, 1)
        self.assertEqual(findings[-3:], [
            "command families in a cycle: format table",
            "  format -> table (commands/format/para_styles.cpp includes commands/table/table.h)",
            "  table -> format (commands/table/table_sort.cpp includes commands/format/para.h)",
        ])

    def test_the_kit_includes_no_family(self):
        code, findings = check({
            "commands/command_kit_edit.cpp": includes("commands/command_kit.h", "commands/text/text.h"),
            "commands/text/text.h": "#pragma once\n",
        })
        self.assertEqual(code, 1)
        self.assertEqual(findings, [
            "commands/command_kit_edit.cpp: the command kit includes the family file commands/text/text.h"])


if __name__ == "__main__":
    unittest.main()
