#!/usr/bin/env python3
"""scripts/check-layering run over small trees: each way of reaching up the layers or of including a
system header outside platform/ fails it, and a tree that keeps the rules passes."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layering"

ORDER = ["base", "platform", "core", "files", "high", "tools", "main"]

# CMake's target graph of the clean tree, as (target, linked) pairs; a case adds links to it.
CLEAN_LINKS = [("vyrn_platform", "vyrn_base"), ("vyrn_core", "vyrn_platform"), ("vyrn_core", "vyrn_base"),
               ("vyrn_files", "vyrn_core"), ("vyrn_files", "PkgConfig::TINYXML"), ("vyrn_high", "vyrn_files"),
               ("core_tests", "vyrn_core"), ("game", "vyrn_high"), ("files_tests", "PkgConfig::TINYXML"),
               ("high_tests", "game")]
PROGRAMS = {"game", "core_tests", "files_tests", "high_tests"}


def graph(links):
    """The graph as `cmake --graphviz` writes it."""
    names = sorted({name for link in links for name in link})
    node = {name: f"node{i}" for i, name in enumerate(names)}
    lines = ['digraph "T" {', 'node [', '  fontsize = "12"', '];']
    for name in names:
        lines.append(f'    "{node[name]}" [ label = "{name}", shape = {"egg" if name in PROGRAMS else "octagon"} ];')
    for a, b in links:
        lines.append(f'    "{node[a]}" -> "{node[b]}"  // {a} -> {b}')
    return "\n".join(lines + ["}"]) + "\n"


# A tree that keeps every rule, in every form the rules know.
CLEAN = {
    "docs/ARCHITECTURE.md": "# Architecture\n\nLayer order: " + " < ".join(f"`{f}`" for f in ORDER) + "\n",
    "CMakeLists.txt": f"set(VYRN_LAYERS {' '.join(ORDER)})\n",
    "base/Point.h": "#pragma once\n",
    "platform/Window.cpp": '#include <SDL.h>\n#include <unistd.h>\n#include <sys/stat.h>\n'
                           '#include <ft2build.h>\n#include FT_FREETYPE_H\n#include <fontconfig/fontconfig.h>\n'
                           '#include <openjpeg.h>\n#include "base/Point.h"\n',
    "platform/CMakeLists.txt": "vyrn_library(vyrn_platform PUBLIC_DEPS vyrn_base)\nvyrn_game_lib(vyrn_platform)\n",
    "core/Clock.h": '#pragma once\n#include <platform/Window.h>\n#include "../base/Point.h"\n#include <cstdio>\n',
    "core/sub/Part.cpp": '#include "../Clock.h"\n#include "../../platform/Window.h"\n#include "Local.h"\n',
    "core/sub/Local.h": "#pragma once\n",
    "core/CMakeLists.txt": "# Stands on vyrn_high in spirit only: a comment names no library.\n"
                           "vyrn_library(vyrn_core PUBLIC_DEPS vyrn_platform vyrn_base)\n"
                           "target_link_libraries(vyrn_core PRIVATE vyrn_sampledata)\n",
    # A folder whose name begins with a higher folder's name is not that folder.
    "core/highlights/Note.h": "#pragma once\n",
    "core/Notes.cpp": '#include "highlights/Note.h"\n',
    "files/Xml.cpp": '#include <tinyxml.h>\n#include "core/Clock.h"\n',
    "files/Table.inc": '#include "core/Clock.h"\n',
    "tests/files/XmlTest.cpp": '#include <tinyxml.h>\n',
    "high/Game.cpp": '#include "core/Clock.h"\n#include <core/Clock.h>\n',
    "main/Main.cpp": '#include "high/Game.h"\n#include "tools/Maker.h"\n',
    "main/CMakeLists.txt": "add_executable(game Main.cpp)\ntarget_link_libraries(game PRIVATE vyrn_high vyrn_core)\n",
    "tools/Fonts.cpp": "#include <ft2build.h>\n#include FT_FREETYPE_H\n#include <fontconfig/fontconfig.h>\n",
    "tests/core/ClockTest.cpp": '#include "core/Clock.h"\n#include <unistd.h>\n#include <sys/wait.h>\n',
    "tests/platform/WindowTest.cpp": "#include <SDL.h>\n",
    "tests/fuzz/ClockFuzz.cpp": '#include "high/Game.h"\n',
    "bench/ClockBench.cpp": '#include <SDL.h>\n#include <sys/wait.h>\n#include "high/Game.h"\n',
}

# (what the case shows, files added to or replacing the clean tree's, what the output must name)
FAILING = [
    ("a quoted include of a higher folder",
     {"core/Clock.cpp": '#include "high/Game.h"\n'}, "core/Clock.cpp:1"),
    ("an angled include of a higher folder",
     {"core/Clock.cpp": "#include <cstdio>\n#include <high/Game.h>\n"}, "core/Clock.cpp:2"),
    ("a relative include of a higher folder",
     {"core/Clock.cpp": '#include "../high/Game.h"\n'}, "core/Clock.cpp:1"),
    ("a relative include from a subfolder, two levels up",
     {"core/sub/Part.cpp": '#include "../../high/Game.h"\n'}, "core/sub/Part.cpp:1"),
    ("a test including the test helpers of a higher folder",
     {"tests/core/ClockTest.cpp": '#include "high/PlayHarness.h"\n'}, "tests/core/ClockTest.cpp:1"),
    ("a higher library among the public dependencies",
     {"core/CMakeLists.txt": "vyrn_library(vyrn_core PUBLIC_DEPS vyrn_platform vyrn_high)\n"},
     "core/CMakeLists.txt:1"),
    ("a higher library linked by target_link_libraries",
     {"platform/CMakeLists.txt": "vyrn_library(vyrn_platform)\n"
                                 "target_link_libraries(vyrn_platform PRIVATE vyrn_core)\n"},
     "platform/CMakeLists.txt:2"),
    ("an SDL header outside platform/", {"core/Clock.cpp": "#include <SDL.h>\n"}, "core/Clock.cpp:1"),
    ("an SDL header by its folder", {"core/Clock.cpp": "#include <SDL2/SDL_video.h>\n"}, "core/Clock.cpp:1"),
    ("a POSIX header outside platform/", {"high/Game.cpp": "#include <unistd.h>\n"}, "high/Game.cpp:1"),
    ("a POSIX header of sys/ outside platform/",
     {"high/Game.cpp": "#include <string>\n#include <sys/mman.h>\n"}, "high/Game.cpp:2"),
    ("a FreeType header by its macro outside platform/",
     {"core/Text.cpp": "#include <cstdio>\n#include FT_FREETYPE_H\n"}, "core/Text.cpp:2"),
    ("a fontconfig header outside platform/",
     {"core/Text.cpp": '#include "fontconfig/fontconfig.h"\n'}, "core/Text.cpp:1"),
    ("an OpenJPEG header outside platform/", {"core/Text.cpp": "#include <openjpeg.h>\n"}, "core/Text.cpp:1"),
    ("an SDL header in the tests, which may include only POSIX ones",
     {"tests/core/ClockTest.cpp": "#include <SDL.h>\n"}, "tests/core/ClockTest.cpp:1"),
    ("an SDL header in tools/, which may include only FreeType and fontconfig",
     {"tools/Fonts.cpp": "#include <SDL.h>\n"}, "tools/Fonts.cpp:1"),
    ("a build whose order is not the doc's",
     {"CMakeLists.txt": "set(VYRN_LAYERS base core platform high tools main)\n"}, "VYRN_LAYERS"),
    ("a folder of code that is in no layer", {"extra/Thing.cpp": "int x;\n"}, "extra/"),
    ("an include through a macro", {"core/Clock.cpp": '#define GAME "high/Game.h"\n#include GAME\n'},
     "core/Clock.cpp:2"),
    ("an include_next", {"core/Clock.cpp": "#include_next <high/Game.h>\n"}, "core/Clock.cpp:1"),
    ("an include_next of a header of its own folder", {"core/Clock.cpp": '#include_next "core/Clock.h"\n'},
     "core/Clock.cpp:1"),
    ("a higher include in an .inc file", {"core/Table.inc": '#include "high/Game.h"\n'}, "core/Table.inc:1"),
    ("a higher include in an .hh file", {"core/Thing.hh": '#pragma once\n#include "high/Game.h"\n'},
     "core/Thing.hh:2"),
    ("a higher include in a .cc file", {"core/Thing.cc": '#include <high/Game.h>\n'}, "core/Thing.cc:1"),
    ("a comment inside the include", {"core/Clock.cpp": '#include /* the game */ "high/Game.h"\n'},
     "core/Clock.cpp:1"),
    ("a line splice inside the include", {"core/Clock.cpp": 'int a;\n#inc\\\nlude "high/Ga\\\nme.h"\n'},
     "core/Clock.cpp:2"),
    ("a higher include in a .def table the folder includes",
     {"core/Clock.cpp": '#include "core/Table.def"\n', "core/Table.def": '#include "high/Game.h"\n'},
     "core/Table.def:1"),
    ("a higher include in a file without a suffix",
     {"core/Clock.cpp": '#include "Tables"\n', "core/Tables": 'int b;\n#include "high/Game.h"\n'},
     "core/Tables:2"),
    ("TinyXML outside files/", {"core/Xml.cpp": "#include <tinyxml.h>\n"}, "core/Xml.cpp:1"),
    ("TinyXML by a relative folder outside files/", {"high/Xml.cpp": '#include "tinyxml/tinyxml.h"\n'},
     "high/Xml.cpp:1"),
]

# (what the case shows, links added to the clean graph, what the output must name)
FAILING_LINKS = [
    ("a lower library linking a higher one, wherever the line is written",
     [("vyrn_core", "vyrn_high")], "vyrn_core links vyrn_high"),
    ("a folder's tests linking a higher library", [("core_tests", "vyrn_high")], "core_tests links vyrn_high"),
    ("a cycle of two libraries", [("vyrn_files", "vyrn_high")], "vyrn_files links vyrn_high"),
    ("a link through a target that is no folder's",
     [("vyrn_core", "core_extras"), ("core_extras", "Threads::Threads"), ("core_extras", "vyrn_high")],
     "vyrn_core links vyrn_high through core_extras"),
    ("a link through two targets between",
     [("core_tests", "test_support"), ("test_support", "shared_support"), ("shared_support", "vyrn_high")],
     "core_tests links vyrn_high through test_support -> shared_support"),
    ("TinyXML linked outside files/", [("vyrn_core", "PkgConfig::TINYXML")], "vyrn_core links PkgConfig::TINYXML"),
]


def make_tree(root, changes):
    files = dict(CLEAN)
    files.update(changes)
    for rel, text in files.items():
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def run_check(changes, links=()):
    with tempfile.TemporaryDirectory() as tmp, tempfile.TemporaryDirectory() as out:
        make_tree(pathlib.Path(tmp), changes)
        dot = pathlib.Path(out) / "targets.dot"
        dot.write_text(graph(CLEAN_LINKS + list(links)), encoding="utf-8")
        return subprocess.run([sys.executable, str(SCRIPT), "--graph", str(dot), tmp], capture_output=True,
                              text=True, timeout=60)


class CheckLayeringTest(unittest.TestCase):
    def test_passes_a_tree_that_keeps_every_rule(self):
        result = run_check({})
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("0 problem(s)", result.stdout)

    def test_fails_each_way_up_and_each_system_header_outside_platform(self):
        for what, changes, named in FAILING:
            with self.subTest(what):
                result = run_check(changes)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(named, result.stdout)
                self.assertIn("1 problem(s)", result.stdout)

    def test_fails_each_link_up_in_cmakes_own_graph(self):
        for what, links, named in FAILING_LINKS:
            with self.subTest(what):
                result = run_check({}, links)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(named, result.stdout)
                self.assertIn("1 problem(s)", result.stdout)

    def test_an_order_between_programs_is_no_link(self):
        result = run_check({}, [("core_tests", "game")])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    @unittest.skipUnless(shutil.which("cmake"), "cmake is not installed")
    def test_reads_the_graph_cmake_configures_when_none_is_handed_in(self):
        # A link written in the top CMakeLists.txt names no folder's file: only CMake's graph shows it.
        project = ("cmake_minimum_required(VERSION 3.25)\nproject(T C)\n"
                   f"set(VYRN_LAYERS {' '.join(ORDER)})\n"
                   "add_library(vyrn_core STATIC core/a.c)\nadd_library(vyrn_high STATIC high/b.c)\n")
        tree = {"CMakeLists.txt": project, "docs/ARCHITECTURE.md": CLEAN["docs/ARCHITECTURE.md"], "core/a.c": "int a;\n", "high/b.c": "int b;\n"}
        for what, link, code in (("clean", "", 0),
                                 ("a link up", "target_link_libraries(vyrn_core PUBLIC vyrn_high)\n", 1)):
            with self.subTest(what), tempfile.TemporaryDirectory() as tmp:
                make_tree(pathlib.Path(tmp), {**tree, "CMakeLists.txt": project + link})
                result = subprocess.run([sys.executable, str(SCRIPT), tmp], capture_output=True, text=True,
                                        timeout=300)
                self.assertEqual(result.returncode, code, result.stdout + result.stderr)
                if code:
                    self.assertIn("target graph: vyrn_core links vyrn_high", result.stdout)

    @unittest.skipUnless(shutil.which("cmake") and shutil.which("ninja") and shutil.which("cc"),
                         "cmake, ninja or a C compiler is missing")
    def test_reads_what_the_compiler_read_in_a_build(self):
        # Each case compiles a small tree with Ninja and hands the build to the check: every way past the
        # include scan shows in the compiler's own record of the files an object was made from.
        project = ("cmake_minimum_required(VERSION 3.25)\nproject(T C)\n"
                   f"set(VYRN_LAYERS {' '.join(ORDER)})\ninclude_directories(${{CMAKE_SOURCE_DIR}})\n"
                   "add_library(vyrn_core STATIC core/a.c)\nadd_library(vyrn_high STATIC high/b.c)\n"
                   "add_subdirectory(high)\n")
        tree = {"CMakeLists.txt": project, "docs/ARCHITECTURE.md": CLEAN["docs/ARCHITECTURE.md"], "core/a.c": "int a;\n", "high/b.c": "int b;\n",
                "high/Game.h": "int game;\n", "high/CMakeLists.txt": "\n", "high/extra.c": "int c;\n"}
        cases = [
            ("clean", {}, None),
            ("a source added to a lower library from a higher folder",
             {"high/CMakeLists.txt": "target_sources(vyrn_core PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/extra.c)\n"},
             "vyrn_core compiles high/extra.c, a file of high/"),
            ("a comment inside the include", {"core/a.c": '#include /* game */ "high/Game.h"\n'},
             "vyrn_core was compiled from high/Game.h"),
            ("a line splice inside the include", {"core/a.c": '#include "high/Ga\\\nme.h"\n'},
             "vyrn_core was compiled from high/Game.h"),
            ("a .def table between", {"core/a.c": '#include "core/t.def"\n', "core/t.def": '#include "high/Game.h"\n'},
             "vyrn_core was compiled from high/Game.h"),
            ("a file without a suffix between", {"core/a.c": '#include "core/Tables"\n',
                                                  "core/Tables": '#include "high/Game.h"\n'},
             "vyrn_core was compiled from high/Game.h"),
            ("a link through an interface target",
             {"high/CMakeLists.txt": "add_library(core_extras INTERFACE)\n"
                                     "target_link_libraries(core_extras INTERFACE vyrn_high)\n"
                                     "target_link_libraries(vyrn_core PUBLIC core_extras)\n"},
             "vyrn_core links vyrn_high through core_extras"),
        ]
        for what, changes, named in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as tmp:
                root = pathlib.Path(tmp) / "src"
                for rel, text in {**tree, **changes}.items():
                    (root / rel).parent.mkdir(parents=True, exist_ok=True)
                    (root / rel).write_text(text, encoding="utf-8")
                build = pathlib.Path(tmp) / "build"
                for step in (["cmake", "-S", str(root), "-B", str(build), "-G", "Ninja"],
                             ["cmake", "--build", str(build)]):
                    done = subprocess.run(step, capture_output=True, text=True, timeout=300)
                    self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                result = subprocess.run([sys.executable, str(SCRIPT), "--build", str(build), str(root)],
                                        capture_output=True, text=True, timeout=300)
                self.assertEqual(result.returncode, 1 if named else 0, result.stdout + result.stderr)
                if named:
                    self.assertIn(named, result.stdout)

    def test_fails_without_the_order_line(self):
        result = run_check({"docs/ARCHITECTURE.md": "# Architecture\n"})
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("Layer order:", result.stderr)


if __name__ == "__main__":
    unittest.main()
