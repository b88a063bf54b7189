#!/usr/bin/env python3
"""Runs the batching program on small source trees and checks where each file lands.

usage: batches.py UNITY_BATCH
"""
import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "unity_batch"


# A project header every source of the kit-sized cases includes: what it costs to read
# outweighs their own small texts, so batching them saves time as it does for the command
# families.
KIT = {"m/kit.h": "#pragma once\n// " + "k" * 200000 + "\n"}


def with_kit(files):
    """The files with every source including the kit, and the kit."""
    return {**KIT, **{path: ('#include "m/kit.h"\n' + text if path.endswith(".cpp") else text)
                      for path, text in files.items()}}


def run_batching(files, batch_count, order, max_files=64, precompiled=(), costs=None):
    """Writes `files` (path -> text) below a fresh source folder, batches the sources named in
    `order` into `batch_count` batches of at most `max_files` files (with the `precompiled`
    headers precompiled, and the table of measured costs `costs` when given), and answers (the
    text of each batch, the text of each stub, the depfile's text)."""
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        src = root / "src"
        for path, text in files.items():
            (src / path).parent.mkdir(parents=True, exist_ok=True)
            (src / path).write_text(text)
        batches = [root / "out" / f"m_0_{i}.cpp" for i in range(1, batch_count + 1)]
        pairs = []
        for source in order:
            pairs += [source, str(root / "out" / "alone" / source)]
        depfile = root / "out" / "m_0.d"
        options = [f"--precompiled={','.join(precompiled)}"] if precompiled else []
        if costs is not None:
            (root / "costs.txt").write_text(costs)
            options.append(f"--costs={root / 'costs.txt'}")
        subprocess.run([PROGRAM, *options, str(src), str(depfile), str(max_files), str(batch_count),
                        *map(str, batches), *pairs], check=True)
        batch_texts = [b.read_text() for b in batches]
        stub_texts = {s: (root / "out" / "alone" / s).read_text() for s in order}
        return batch_texts, stub_texts, depfile.read_text()


def included(text):
    return [line.split("<")[1].rstrip(">") for line in text.splitlines() if line.startswith("#include")]


class Batches(unittest.TestCase):
    def test_a_file_reaching_a_header_with_plain_macros_comes_last_in_its_batch(self):
        # a.cpp reaches <X11/Xlib.h> (which defines None, Bool, Status) through two project
        # headers; b.cpp must not compile behind those macros, so it goes before a.cpp.
        files = {
            "m/a.cpp": '#include "m/window.h"\nint a() { return 1; }\n',
            "m/window.h": '#pragma once\n#include "m/platform.h"\n',
            "m/platform.h": "#pragma once\n#include <X11/Xlib.h>\n",
            "m/b.cpp": "#include <vector>\nint b() { return 2; }\n",
        }
        files = with_kit(files)
        batch_texts, _, depfile = run_batching(files, 1, ["m/a.cpp", "m/b.cpp"])
        self.assertEqual(included(batch_texts[0]), ["m/b.cpp", "m/a.cpp"])
        self.assertIn("m/window.h", depfile)
        self.assertIn("m/platform.h", depfile)

    def test_a_file_that_ends_its_batch_goes_after_the_files_that_join_later(self):
        # a.cpp defines a macro: b.cpp still joins its batch, but is included before it; a
        # second file with a macro needs another batch.
        files = {
            "m/a.cpp": "#define HELPER 1\nint a() { return HELPER; }\n",
            "m/b.cpp": "int b() { return 2; }\n",
            "m/c.cpp": "#pragma once\nint c() { return 3; }\n",
        }
        files = with_kit(files)
        batch_texts, _, _ = run_batching(files, 2, ["m/a.cpp", "m/b.cpp", "m/c.cpp"])
        self.assertEqual(included(batch_texts[0]), ["m/b.cpp", "m/a.cpp"])
        self.assertEqual(included(batch_texts[1]), ["m/c.cpp"])

    def test_batches_keep_within_their_bounds_and_none_is_left_empty(self):
        def source(i, own_bytes=0, kit=True):
            head = '#include "m/kit.h"\n' if kit else ""
            return head + f"// {'x' * own_bytes}\nint f{i}() {{ return {i}; }}\n"

        cases = [
            # (name: text in order, batch count, max files, the batches expected)
            ({"a": source(0), "b": source(1), "c": source(2), "d": source(3), "e": source(4)}, 3, 2,
             [["a", "b"], ["c", "d"], ["e"]]),
            # a file that does not read the kit would pay for it in a batch with the others
            ({"a": source(0), "light": source(1, kit=False), "b": source(2)}, 2, 8, [["a", "b"], ["light"]]),
            # two long files cost about what the kit does: with a third, the batch would cost
            # nearly twice what each file does alone
            ({"a": source(0, 40000), "b": source(1, 40000), "c": source(2, 40000), "d": source(3, 40000)}, 2, 8,
             [["a", "b"], ["c", "d"]]),
            # more batches than the files fill: the fullest gives its newest file to the empty one
            ({"a": source(0), "b": source(1), "c": source(2)}, 2, 8, [["a", "b"], ["c"]]),
        ]
        for texts, count, max_files, expected in cases:
            with self.subTest(files=list(texts), count=count, max_files=max_files):
                files = {**KIT, **{f"m/{name}.cpp": text for name, text in texts.items()}}
                order = [f"m/{name}.cpp" for name in texts]
                batch_texts, stubs, _ = run_batching(files, count, order, max_files)
                self.assertEqual([included(t) for t in batch_texts], [[f"m/{n}.cpp" for n in b] for b in expected])
                self.assertTrue(all(included(stub) == [] for stub in stubs.values()))

    def test_a_precompiled_kit_weighs_as_read_already(self):
        # Without the kit precompiled, what reading it costs is shared by every file of a
        # batch; precompiled, each file's own text is most of its cost, so long files stay
        # apart, and a file that does not read the kit pays for it anyway and joins the others.
        def source(i, own_bytes=0, kit=True):
            head = '#include "m/kit.h"\n' if kit else ""
            return head + f"// {'x' * own_bytes}\nint f{i}() {{ return {i}; }}\n"

        cases = [
            # (name: text in order, batch count, the precompiled headers, the batches expected)
            ({"a": source(0, 30000), "b": source(1, 30000), "c": source(2, 30000)}, 2, (),
             [["a", "b"], ["c"]]),
            ({"a": source(0, 30000), "b": source(1, 30000), "c": source(2, 30000)}, 3, ("m/kit.h",),
             [["a"], ["b"], ["c"]]),
            ({"a": source(0), "light": source(1, kit=False), "b": source(2)}, 2, (),
             [["a", "b"], ["light"]]),
            ({"a": source(0), "light": source(1, kit=False), "b": source(2)}, 1, ("m/kit.h",),
             [["a", "light", "b"]]),
        ]
        for texts, count, precompiled, expected in cases:
            with self.subTest(files=list(texts), precompiled=precompiled):
                files = {**KIT, **{f"m/{name}.cpp": text for name, text in texts.items()}}
                order = [f"m/{name}.cpp" for name in texts]
                batch_texts, stubs, depfile = run_batching(files, count, order, 8, precompiled)
                self.assertEqual([included(t) for t in batch_texts], [[f"m/{n}.cpp" for n in b] for b in expected])
                # a change to the precompiled kit sorts the files again too
                self.assertIn("m/kit.h", depfile)
                with tempfile.TemporaryDirectory() as tmp:
                    src = pathlib.Path(tmp)
                    for path, text in files.items():
                        (src / path).parent.mkdir(parents=True, exist_ok=True)
                        (src / path).write_text(text)
                    options = [f"--precompiled={','.join(precompiled)}"] if precompiled else []
                    counted = subprocess.run([PROGRAM, "--count", *options, str(src), "8", *order], check=True,
                                             capture_output=True, text=True).stdout
                self.assertEqual(int(counted), len([b for b in expected if b]))

    def test_a_file_reaching_a_heavy_library_keeps_apart_from_light_files(self):
        # The logging library costs a compile more than the kit does: a file reaching it
        # through a project header would make a light file's edit rebuild several times its
        # own cost. The formatting library costs little more than the kit's text.
        cases = [
            # (what a.cpp's header includes, the one batch expected, the file left on its own)
            ("<spdlog/spdlog.h>", ["m/a.cpp"], "m/b.cpp"),
            ("<fmt/format.h>", ["m/a.cpp", "m/b.cpp"], None),
        ]
        for library, batch, alone in cases:
            with self.subTest(library=library):
                files = with_kit({
                    "m/log.h": f"#pragma once\n#include {library}\n",
                    "m/a.cpp": '#include "m/log.h"\nint a() { return 1; }\n',
                    "m/b.cpp": "int b() { return 2; }\n",
                })
                batch_texts, stubs, _ = run_batching(files, 1, ["m/a.cpp", "m/b.cpp"])
                self.assertEqual(included(batch_texts[0]), batch)
                self.assertEqual([s for s, text in stubs.items() if included(text)], [alone] if alone else [])

    def test_measured_costs_outweigh_what_the_texts_suggest(self):
        # Four files of one size with the kit: by their texts they share one batch. Measured,
        # b costs four times what the others do, so an edit of a would rebuild far more than a
        # alone: b compiles apart, and at least half of what each measured file costs is its own,
        # so two of the others fill a batch and the last compiles on its own. A line for a file
        # that has since grown by more than a quarter is stale and the text decides again; a
        # table naming none of the files changes nothing.
        texts = {name: '#include "m/kit.h"\n' + f"int {name}() {{ return 1; }}\n" for name in "abcd"}
        files = {**KIT, **{f"m/{name}.cpp": text for name, text in texts.items()}}
        order = [f"m/{name}.cpp" for name in texts]
        size = len(texts["a"])

        def table(b_size):
            return (f"# comment\n1000 {size} m/a.cpp\n4000 {b_size} m/b.cpp\n1000 {size} m/c.cpp\n"
                    f"1000 {size} m/d.cpp\n")

        cases = [
            (table(size), [["m/a.cpp", "m/c.cpp"], ["m/b.cpp"]]),
            (table(size // 2), [["m/a.cpp", "m/b.cpp"], ["m/c.cpp", "m/d.cpp"]]),
            ("5000 10 m/other.cpp\nnot a line\n", [["m/a.cpp", "m/b.cpp", "m/c.cpp"], ["m/d.cpp"]]),
        ]
        for costs, expected in cases:
            with self.subTest(costs=costs):
                batch_texts, _, _ = run_batching(files, 2, order, 8, (), costs)
                self.assertEqual(sorted(included(t) for t in batch_texts), sorted(expected))

    def test_the_measuring_script_writes_a_table_the_batching_reads(self):
        # A timed one-by-one build of two files of one size: the script finds each object's
        # source and size, leaves out what is not below src/, and the batching then keeps the
        # costly file apart (by their texts alone the two share a batch).
        script = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "unity-costs"
        files = with_kit({"m/a.cpp": "int a() { return 1; }\n", "m/b.cpp": "int b() { return 2; }\n"})
        order = ["m/a.cpp", "m/b.cpp"]
        self.assertEqual(included(run_batching(files, 1, order, 8)[0][0]), order)
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            src, build = root / "src", root / "build"
            for path, text in files.items():
                (src / path).parent.mkdir(parents=True, exist_ok=True)
                (src / path).write_text(text)
            build.mkdir()
            commands = [{"directory": str(build), "file": str(source), "command": f"c++ -O2 -o {obj} -c {source}"}
                        for source, obj in [(src / "m/a.cpp", "m/a.o"), (src / "m/b.cpp", "m/b.o"),
                                            (build / "gen.cpp", "gen.o")]]
            (build / "compile_commands.json").write_text(json.dumps(commands))
            (root / "times.log").write_text("0.900 0.100 m/a.o\n3.500 0.500 m/b.o\n1.000 0.000 gen.o\n")
            table = root / "costs.txt"
            subprocess.run([sys.executable, str(script), "--log", str(root / "times.log"), "--build", str(build),
                            "--table", str(table), "--source-dir", str(src)], check=True, capture_output=True)
            rows = [line.split() for line in table.read_text().splitlines() if not line.startswith("#")]
            self.assertEqual(rows, [["1000", str(len(files["m/a.cpp"])), "m/a.cpp"],
                                    ["4000", str(len(files["m/b.cpp"])), "m/b.cpp"]])
            batch_texts, stubs, _ = run_batching(files, 1, order, 8, (), table.read_text())
        self.assertEqual(included(batch_texts[0]), ["m/a.cpp"])
        self.assertEqual(included(stubs["m/b.cpp"]), ["m/b.cpp"])

    def test_the_count_is_the_number_of_batches_the_files_fill(self):
        # a and b share a batch; c clashes with a; d is too long for either
        files = with_kit({
            "m/a.cpp": "namespace {\nint helper() { return 1; }\n}  // namespace\n",
            "m/b.cpp": "int b() { return 2; }\n",
            "m/c.cpp": "namespace {\nint helper() { return 3; }\n}  // namespace\n",
            "m/d.cpp": "// " + "x" * 100000 + "\nint d() { return 4; }\n",
        })
        order = ["m/a.cpp", "m/b.cpp", "m/c.cpp", "m/d.cpp"]
        with tempfile.TemporaryDirectory() as tmp:
            src = pathlib.Path(tmp)
            for path, text in files.items():
                (src / path).parent.mkdir(parents=True, exist_ok=True)
                (src / path).write_text(text)
            counted = subprocess.run([PROGRAM, "--count", str(src), "8", *order], check=True, capture_output=True,
                                     text=True).stdout
        self.assertEqual(counted.strip(), "3")
        batch_texts, stubs, _ = run_batching(files, 3, order)
        self.assertEqual([included(t) for t in batch_texts], [["m/a.cpp", "m/b.cpp"], ["m/c.cpp"], ["m/d.cpp"]])

    def test_files_reaching_only_tidy_libraries_share_a_batch(self):
        files = {
            "m/a.cpp": '#include "m/text.h"\nint a() { return 1; }\n',
            "m/text.h": "#pragma once\n#include <fmt/format.h>\n#include <unistd.h>\n#include <string>\n",
            "m/b.cpp": '#include "m/text.h"\nint b() { return 2; }\n',
        }
        files = with_kit(files)
        batch_texts, stubs, _ = run_batching(files, 1, ["m/a.cpp", "m/b.cpp"])
        self.assertEqual(included(batch_texts[0]), ["m/a.cpp", "m/b.cpp"])
        self.assertEqual(included(stubs["m/a.cpp"]), [])

    def test_files_whose_names_could_meet_go_to_different_batches(self):
        files = {
            "m/a.cpp": "namespace {\nint helper() { return 1; }\n}  // namespace\nint a() { return helper(); }\n",
            "m/b.cpp": "namespace {\nint helper() { return 2; }\n}  // namespace\nint b() { return helper(); }\n",
            "m/c.cpp": "int c() { return 3; }\n",
        }
        files = with_kit(files)
        batch_texts, stubs, _ = run_batching(files, 2, ["m/a.cpp", "m/b.cpp", "m/c.cpp"])
        self.assertEqual(included(batch_texts[0]), ["m/a.cpp", "m/c.cpp"])
        self.assertEqual(included(batch_texts[1]), ["m/b.cpp"])
        # with one batch, b.cpp compiles on its own
        batch_texts, stubs, _ = run_batching(files, 1, ["m/a.cpp", "m/b.cpp", "m/c.cpp"])
        self.assertEqual(included(batch_texts[0]), ["m/a.cpp", "m/c.cpp"])
        self.assertEqual(included(stubs["m/b.cpp"]), ["m/b.cpp"])

    def test_headers_including_each_other_are_read_once(self):
        files = {
            "m/a.cpp": '#include "m/x.h"\nint a() { return 1; }\n',
            "m/x.h": '#pragma once\n#include "m/y.h"\n',
            "m/y.h": '#pragma once\n#include "m/x.h"\n#include <SDL.h>\n',
            "m/b.cpp": "int b() { return 2; }\n",
        }
        files = with_kit(files)
        batch_texts, _, depfile = run_batching(files, 1, ["m/a.cpp", "m/b.cpp"])
        self.assertEqual(included(batch_texts[0]), ["m/b.cpp", "m/a.cpp"])  # a.cpp reaches <SDL.h>
        self.assertEqual(depfile.count("m/x.h"), 1)


if __name__ == "__main__":
    unittest.main()
