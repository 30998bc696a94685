# SPDX-License-Identifier: GPL-3.0-or-later
"""The parts of scripts/mutate that need no build: the mutants of sample code, the sample, the
listings read back, the changed lines of a diff and the map from sources to tests."""

import json
import os
import sys
import textwrap
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "scripts"))
import mutants  # noqa: E402


def news(code, path="src/x.cpp"):
    """{line number: sorted new texts} of every mutant of CODE."""
    out = {}
    for m in mutants.mutants_of(path, textwrap.dedent(code)):
        out.setdefault(m.line, []).append(m.new)
    return {line: sorted(texts) for line, texts in out.items()}


class Operators(unittest.TestCase):
    def test_each_operator_on_a_line(self):
        cases = [
            ("if (a < b) {",
             ["if (!(a < b)) {", "if (a <= b) {", "if (a >= b) {", "if (false) {",
              "if (true) {"]),
            ("while (n >= limit) {",
             ["while (!(n >= limit)) {", "while (false) {", "while (n < limit) {",
              "while (n > limit) {"]),
            ("x = a == b && c != d;",
             ["x = a != b && c != d;", "x = a == b && c == d;", "x = a == b || c != d;"]),
            ("return true;", ["return false;"]),
            ("n = 0;", ["n = 1;"]),
            ("n = size - 1;", ["n = size - 0;", "n = size - 2;"]),
            ("mask = 0x7f;", ["mask = 0x7e;", "mask = 0x80;"]),
            ("mode = 0755;", ["mode = 0754;", "mode = 0756;"]),
            ("limit = 64'000u;", ["limit = 63999u;", "limit = 64001u;"]),
            ("wait = 10ms;", ["wait = 11ms;", "wait = 9ms;"]),
            ("Save(file, 2);", ["", "Save(file, 1);", "Save(file, 3);"]),
            ("out.Say(\"pgp: done\");", ["", "out.Say(\"gp: done\");"]),
            ("text += \"\\r\\n\";", ["text += \"\\n\";"]),
            ("text += \"\\x1b[0m\";", ["text += \"[0m\";"]),
            ("text = \"é!\";", ["text = \"!\";"]),
            ("text = R\"(a<b)\";", ["text = R\"(<b)\";"]),
            ("break;", [""]),
            ("if (const auto* key = Find(name)) {",
             ["if (const auto* key = Find(name); !key) {",
              "if (const auto* key = Find(name); false) {",
              "if (const auto* key = Find(name); true) {"]),
            ("if (auto at = text.find(c); at != npos) {",
             ["if (auto at = text.find(c); !(at != npos)) {",
              "if (auto at = text.find(c); at == npos) {",
              "if (auto at = text.find(c); false) {", "if (auto at = text.find(c); true) {"]),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(news("void F() {\n" + line + "\n}\n"), {2: sorted(expected)}
                                 if expected else {})

    def test_nothing_that_only_looks_like_an_operator(self):
        cases = [
            "#include <vector>",
            "#define LIMIT (a < b)",
            "std::vector<int> values;",
            "template <typename T>",
            "std::map<std::string, std::vector<int>> table;",
            "void Take(std::string&& text);",
            "auto p = q->next;",
            "std::cout << text << '\\n';",
            "c = '<';",
            "// if (a < b) return 1;",
            "/* a == b && c */",
            "static_assert(kLimit > 1, \"big enough\");",
            "qDebug() << \"size\" << 3;",
            "virtual int Size() const = 0;",
            "extern \"C\" int Count();",
            "bool operator==(const Key& other) const = default;",
            "x = 1.5;",
            "x = 1e5;",
            "x = \"\";",
            "bool ok = a && b && c;",
        ]
        for line in cases:
            with self.subTest(line=line):
                self.assertEqual(news(line + "\n"), {})

    def test_a_literal_or_comment_across_lines_hides_its_inside(self):
        code = """\
            /* a < b
               && c */
            auto s = R"(x == y
            )";
            int n = 1'000;  // 2 < 3
        """
        self.assertEqual(news(code), {5: ["int n = 1001;", "int n = 999;"]})

    def test_a_statement_is_removed_only_where_it_stands_alone(self):
        code = """\
            void F() {
                Save(a);
                if (ready)
                    Save(b);
                auto x =
                    Make(c);
                while (more) {
                    continue;
                }
            }
        """
        removed = {m.line for m in mutants.mutants_of("src/x.cpp", textwrap.dedent(code))
                   if m.new == ""}
        self.assertEqual(removed, {2, 8})

    def test_the_break_that_ends_a_switch_is_left_alone(self):
        code = """\
            void F(int k) {
                switch (k) {
                    case 1:
                        Go();
                        break;
                    case 2: {
                        Stop();
                        break;
                    }
                    default:
                        Wait();
                        break;
                }
                while (more) {
                    if (done) {
                        break;
                    }
                }
            }
        """
        removed = {m.line for m in mutants.mutants_of("src/x.cpp", textwrap.dedent(code))
                   if m.new == ""}
        self.assertEqual(removed, {4, 5, 7, 8, 11, 16})

    def test_a_forced_loop_is_only_ever_false(self):
        self.assertEqual(news("void F() {\n    while (busy) {\n    }\n}\n"),
                         {2: ["while (!(busy)) {", "while (false) {"]})

    def test_a_mutant_changes_its_line_alone_and_keeps_its_comment(self):
        text = "int F(int a) {\n    return a < 2;  // why\n}\n"
        [mutant] = [m for m in mutants.mutants_of("src/x.cpp", text) if m.new == "return a <= 2;"]
        lines = text.split("\n")
        self.assertEqual(mutant.apply(lines[1]), "    return a <= 2;  // why")
        self.assertEqual(mutant.shown(), "src/x.cpp:2: return a < 2; → return a <= 2;")
        [removal] = mutants.mutants_of("src/x.cpp", "void F() {\n    Go();  // why\n}\n")
        self.assertEqual(removal.apply("    Go();  // why"), "      // why")
        self.assertEqual(removal.shown(), "src/x.cpp:2: Go(); → (removed)")


def fake(path, count):
    return [mutants.Mutant(path, line, ((0, 1, "x"),), "integer", f"old {line}", f"new {line}")
            for line in range(1, count + 1)]


class Sample(unittest.TestCase):
    def setUp(self):
        self.candidates = fake("src/a.cpp", 100) + fake("src/b.cpp", 50) + fake("src/c.cpp", 6)

    def test_a_seed_draws_the_same_sample_again(self):
        first = mutants.sample(self.candidates, 30, seed=7)
        self.assertEqual(mutants.sample(list(reversed(self.candidates)), 30, seed=7), first)
        self.assertNotEqual(mutants.sample(self.candidates, 30, seed=8), first)
        self.assertEqual(mutants.run_order(first, set(), 7), mutants.run_order(first, set(), 7))

    def test_each_file_gets_its_share(self):
        # The whole part of each share, then one more for the largest remainders.
        cases = [((100, 50, 6), 30, (19, 10, 1)), ((13, 13, 24), 10, (3, 2, 5)),
                 ((3, 1, 1), 9, (3, 1, 1))]
        for sizes, count, expected in cases:
            with self.subTest(sizes=sizes, count=count):
                paths = ["src/a.cpp", "src/b.cpp", "src/c.cpp"]
                candidates = [m for p, n in zip(paths, sizes) for m in fake(p, n)]
                chosen = mutants.sample(candidates, count, seed=1)
                self.assertEqual(tuple(sum(1 for m in chosen if m.path == p) for p in paths),
                                 expected)
                self.assertEqual(len(set(chosen)), len(chosen))

    def test_every_mutant_of_a_changed_line_is_made_besides_the_sample(self):
        changed = {"src/b.cpp": {3, 4, 5}}
        chosen, always = mutants.choose(self.candidates, changed, 10, seed=2)
        self.assertEqual({(m.path, m.line) for m in always},
                         {("src/b.cpp", 3), ("src/b.cpp", 4), ("src/b.cpp", 5)})
        self.assertTrue(always <= set(chosen))
        self.assertEqual(len(chosen), 13)
        order = mutants.run_order(chosen, always, seed=2)
        self.assertEqual(set(order[:3]), always)

    def test_a_run_order_takes_the_files_in_turn(self):
        order = mutants.run_order(self.candidates, set(), seed=3)
        self.assertEqual([m.path for m in order[:6]], ["src/a.cpp", "src/b.cpp", "src/c.cpp"] * 2)
        self.assertEqual(sorted(order), sorted(self.candidates))


class Listings(unittest.TestCase):
    CODE = "bool F(int a) {\n    return a < 2;\n}\n\nbool G(int a) {\n    return a < 2;\n}\n"

    def test_an_equivalent_is_found_by_its_texts_where_its_line_moved(self):
        found = mutants.mutants_of("src/x.cpp", "\n\n\n" + self.CODE)
        listed, problems = mutants.parse_listing(
            "# the format\n\n"
            "src/x.cpp:8: return a < 2; → return a <= 2;  # a is never 2 here\n", reasons=True)
        self.assertEqual(problems, [])
        matched = mutants.match_listed(listed, found)
        self.assertEqual([(m.line, m.new, e.reason) for m, e in matched.items()],
                         [(9, "return a <= 2;", "a is never 2 here")])

    def test_an_entry_stands_for_one_mutant(self):
        found = mutants.mutants_of("src/x.cpp", self.CODE)
        listed, _ = mutants.parse_listing("src/x.cpp:2: return a < 2; → return a >= 2;  # r\n"
                                          "src/x.cpp:2: return a < 2; → return a >= 2;  # r\n"
                                          "src/x.cpp:2: return a < 2; → return a >= 2;  # r\n",
                                          reasons=True)
        self.assertEqual(sorted(m.line for m in mutants.match_listed(listed, found)), [2, 6])

    def test_an_equivalent_needs_its_reason(self):
        _, problems = mutants.parse_listing(
            "src/x.cpp:2: return a < 2; → return a <= 2;\n"
            "src/x.cpp:2: return a < 2; → return a <= 2;  # \n"
            "src/x.cpp:2: return a < 2; return a <= 2;  # no arrow\n"
            "return a < 2; → return a <= 2;  # no place\n", reasons=True)
        self.assertEqual(problems, ["line 1: no reason given", "line 2: no reason given",
                                    "line 3: not one `→`",
                                    "line 4: not `file:line: old → new  # reason`"])

    def test_the_survivors_of_a_run_are_read_back_from_its_output(self):
        output = textwrap.dedent("""\
            mutate: 3 of 9 mutants in 1 files; seed 5
            [   1/3] survived           src/x.cpp:2

            survivors:
            src/x.cpp:2: return a < 2; → return a <= 2;
            src/x.cpp:6: Go(); → (removed)

            listed in scripts/mutate-equivalent.txt but killed (take them out):
              src/x.cpp:6: return a < 2; → return a >= 2;

            folder  made killed
            src      3      1
        """)
        listed, problems = mutants.parse_listing(output)
        self.assertEqual(problems, [])
        self.assertEqual([(e.path, e.line, e.old, e.new) for e in listed],
                         [("src/x.cpp", 2, "return a < 2;", "return a <= 2;"),
                          ("src/x.cpp", 6, "Go();", "")])


class ChangedLines(unittest.TestCase):
    def test_the_added_and_changed_lines_of_each_file(self):
        diff = textwrap.dedent("""\
            diff --git a/src/a.cpp b/src/a.cpp
            --- a/src/a.cpp
            +++ b/src/a.cpp
            @@ -3 +3 @@ int F() {
            -    return 1;
            +    return 2;
            @@ -10,0 +11,2 @@ int G() {
            +    Go();
            +    Stop();
            @@ -20,3 +22,0 @@ int H() {
            diff --git a/src/gone.cpp b/src/gone.cpp
            --- a/src/gone.cpp
            +++ /dev/null
            @@ -1,2 +0,0 @@
        """)
        self.assertEqual(mutants.changed_lines(diff), {"src/a.cpp": {3, 11, 12}})


class Coverage(unittest.TestCase):
    BUILD = "/t/tree/build"
    QUERY = {
        "bin/core_tests": ("CXX_EXECUTABLE_LINKER__core_tests_Debug",
                           ["tests/core/CMakeFiles/core_tests.dir/settings_test.cpp.o"],
                           ["src/libtarn_core.a", "/usr/lib/libgtest.a"], ["src/libtarn_core.a"]),
        "bin/pgp_e2e_tests": ("CXX_EXECUTABLE_LINKER__pgp_e2e_tests_Debug",
                              ["tests/pgp/CMakeFiles/pgp_e2e_tests.dir/fixture.cpp.o"],
                              ["src/libtarn_core.a"], ["bin/tarn-pgp", "src/libtarn_core.a"]),
        "bin/tarn-pgp": ("CXX_EXECUTABLE_LINKER__tarn-pgp_Debug",
                         ["tools/tarn-pgp/CMakeFiles/tarn-pgp.dir/main.cpp.o"],
                         ["src/libtarn_core.a"], []),
        "bin/tarn-sdel": ("CXX_EXECUTABLE_LINKER__tarn-sdel_Debug",
                          ["tools/tarn-sdel/CMakeFiles/tarn-sdel.dir/main.cpp.o"], [], []),
        "src/libtarn_core.a": ("CXX_STATIC_LIBRARY_LINKER__tarn_core_Debug",
                               ["src/CMakeFiles/tarn_core.dir/settings/settings.cpp.o",
                                "src/CMakeFiles/tarn_core.dir/words.cpp.o"], [], []),
        "src/CMakeFiles/tarn_core.dir/settings/settings.cpp.o": (
            "CXX_COMPILER__tarn_core_Debug", ["/t/tree/src/settings/settings.cpp"], [],
            ["cmake_object_order_depends_target_tarn_core"]),
        "src/CMakeFiles/tarn_core.dir/words.cpp.o": (
            "CXX_COMPILER__tarn_core_Debug", ["/t/tree/src/words.cpp"], [], []),
        "tests/core/CMakeFiles/core_tests.dir/settings_test.cpp.o": (
            "CXX_COMPILER__core_tests_Debug", ["/t/tree/tests/core/settings_test.cpp"], [], []),
        "tests/pgp/CMakeFiles/pgp_e2e_tests.dir/fixture.cpp.o": (
            "CXX_COMPILER__pgp_e2e_tests_Debug", ["/t/tree/tests/pgp/fixture.cpp"], [], []),
        "tools/tarn-pgp/CMakeFiles/tarn-pgp.dir/main.cpp.o": (
            "CXX_COMPILER__tarn-pgp_Debug", ["/t/tree/tools/tarn-pgp/main.cpp"], [], []),
        "tools/tarn-sdel/CMakeFiles/tarn-sdel.dir/main.cpp.o": (
            "CXX_COMPILER__tarn-sdel_Debug", ["/t/tree/tools/tarn-sdel/main.cpp"], [], []),
    }
    DEPS = textwrap.dedent("""\
        src/CMakeFiles/tarn_core.dir/settings/settings.cpp.o: #deps 3, deps mtime 1 (VALID)
            ../src/settings/settings.cpp
            ../src/settings/settings.h
            /usr/include/c++/12/string

        tools/tarn-pgp/CMakeFiles/tarn-pgp.dir/main.cpp.o: #deps 2, deps mtime 1 (VALID)
            ../tools/tarn-pgp/main.cpp
            ../tools/tarn-pgp/pgp_words.h

    """)

    def query(self, nodes):
        self.asked.append(list(nodes))
        text = ""
        for node in nodes:
            if node in self.QUERY:
                rule, explicit, implicit, order = self.QUERY[node]
                text += f"{node}:\n  input: {rule}\n"
                text += "".join(f"    {i}\n" for i in explicit)
                text += "".join(f"    | {i}\n" for i in implicit)
                text += "".join(f"    || {i}\n" for i in order)
                text += "  outputs:\n    somewhere\n"
        return text

    def tests(self):
        def gtest(program, name):
            return {"name": name, "command": [f"{self.BUILD}/{program}", f"--gtest_filter={name}"],
                    "properties": [{"name": "LABELS", "value": ["x"]}]}
        return [
            gtest("bin/core_tests", "Settings.Reads"),
            gtest("bin/pgp_e2e_tests", "Rows.Encrypt"),
            {"name": "sdel_script", "command": ["/t/tree/tests/sdel.sh"],
             "properties": [{"name": "ENVIRONMENT",
                             "value": [f"SDEL={self.BUILD}/bin/tarn-sdel", "LANG=C"]}]},
            {"name": "pgp_script", "command": ["/t/tree/tests/pgp.sh"], "properties": []},
        ]

    def derive(self):
        self.asked = []
        return mutants.derive_map(self.tests(), self.BUILD, "/t/tree", self.query, self.DEPS,
                                  {"pgp_s.*": ["bin/tarn-pgp"]})

    def test_a_source_is_covered_by_the_tests_of_every_program_built_from_it(self):
        coverage = self.derive()
        json.dumps(coverage)  # kept as JSON in the build folder
        core = "bin/core_tests --gtest_filter=Settings.Reads"
        e2e = "bin/pgp_e2e_tests --gtest_filter=Rows.Encrypt"
        cases = [
            ("src/settings/settings.cpp", [core, e2e, "pgp_script"], [core]),
            ("src/settings/settings.h", [core, e2e, "pgp_script"], [core]),
            ("tools/tarn-pgp/pgp_words.h", [e2e, "pgp_script"], ["pgp_script"]),
            ("tools/tarn-sdel/main.cpp", ["sdel_script"], ["sdel_script"]),
            ("src/words.cpp", [core, e2e, "pgp_script"], [core]),
            ("src/unbuilt.cpp", [], []),
        ]
        for path, tests, first in cases:
            with self.subTest(path=path):
                self.assertEqual(mutants.covering(coverage, path), (sorted(tests), sorted(first)))
        self.assertEqual(coverage["objects"]["src/settings/settings.cpp"],
                         ["src/CMakeFiles/tarn_core.dir/settings/settings.cpp.o"])
        self.assertEqual(coverage["programs"]["bin/pgp_e2e_tests"],
                         {"links": ["src/settings/settings.cpp", "src/settings/settings.h",
                                    "src/words.cpp", "tests/pgp/fixture.cpp"],
                          "runs": ["tools/tarn-pgp/main.cpp", "tools/tarn-pgp/pgp_words.h"],
                          "objects": 3, "test_sources": ["tests/pgp/fixture.cpp"]})

    def test_a_program_only_run_by_tests_is_tried_first_by_the_quickest(self):
        coverage = {
            "tests": {"slow": ["bin/a_tests"], "quick": ["bin/b_tests"]},
            "programs": {
                "bin/a_tests": {"links": ["tests/a.cpp"], "runs": ["tools/t.cpp"], "objects": 1,
                                "test_sources": ["tests/a.cpp"]},
                "bin/b_tests": {"links": ["tests/b.cpp", "tests/c.cpp"], "runs": ["tools/t.cpp"],
                                "objects": 2, "test_sources": ["tests/b.cpp", "tests/c.cpp"]},
            },
            "objects": {},
        }
        self.assertEqual(mutants.covering(coverage, "tools/t.cpp", {"slow": 9.0, "quick": 0.5}),
                         (["quick", "slow"], ["quick"]))
        self.assertEqual(mutants.covering(coverage, "tools/t.cpp"), (["quick", "slow"], ["slow"]))

    def test_the_build_order_of_objects_is_not_followed(self):
        self.derive()
        self.assertNotIn("cmake_object_order_depends_target_tarn_core",
                         [n for nodes in self.asked for n in nodes])

    def test_a_test_is_known_by_its_command_line(self):
        test = {"name": "P/T.Case/0  # GetParam() = 40-byte object <20-E2 ...>",
                "command": [f"{self.BUILD}/bin/pgp_tests", "--gtest_filter=P/T.Case/0"]}
        key = mutants.test_key(test, self.BUILD)
        self.assertEqual(key, "bin/pgp_tests --gtest_filter=P/T.Case/0")
        self.assertEqual(mutants.test_label(key), "P/T.Case/0")


if __name__ == "__main__":
    unittest.main()
