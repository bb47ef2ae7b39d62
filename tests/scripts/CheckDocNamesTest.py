#!/usr/bin/env python3
"""scripts/check-doc-names over small trees: a page naming code the tree holds passes; each kind of name
the tree lacks fails it, named by page and line."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-doc-names"

TREE = {
    "scenes/common/SceneScreen.h": "class TSceneScreen { void RestorePlayStates(); int m_frameEnds; };\n",
    "scenes/location2/TScreen_2_2_Zoom.cpp": "// zooms\n",
    "tools/CMakeLists.txt": "add_library(vyrn_sampledata STATIC x.cpp)\n",
    "tests/scenes/RandomPlay.h": 'const char* kSeed = "VYRN_RANDOM_PLAY_SEED";\n',
}

GOOD = ("# Page\n`TSceneScreen::RestorePlayStates()` reads `m_frameEnds`; `tests/scenes/RandomPlay.h` and\n"
        "`RandomPlay.h` with `VYRN_RANDOM_PLAY_SEED`; each `_Zoom.cpp`; `tools/vyrn_sampledata` fills\n"
        "`build/game`; members `m_camelCase`; run `scripts/test --sanitize`, `-screen101`.\n")

# (what the case shows, a line added to the page, what the output must name)
FAILING = [
    ("a function the code does not have", "Reads back (`ReadPlayStates`).", "`ReadPlayStates`"),
    ("a class part of a qualified name", "`TSceneScreens::RestorePlayStates`", "TSceneScreens"),
    ("a member named one letter off", "`m_frameEnd`", "`m_frameEnd`"),
    ("a path that is not there", "See `tests/scenes/RandomPlays.h`.", "`tests/scenes/RandomPlays.h`"),
    ("a file name that is a prefix of one there", "`RandomPlay.hpp`", "`RandomPlay.hpp`"),
    ("a unit ending no file has", "`_Zooms.cpp`", "`_Zooms.cpp`"),
    ("a target its folder does not build", "`tools/vyrn_sample`", "`tools/vyrn_sample`"),
]


def run(extra_line):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for rel, text in {**TREE, "docs/ARCHITECTURE.md": GOOD + extra_line + "\n"}.items():
            (root / rel).parent.mkdir(parents=True, exist_ok=True)
            (root / rel).write_text(text, encoding="utf-8")
        return subprocess.run([sys.executable, str(SCRIPT), tmp], capture_output=True, text=True, timeout=60)


class CheckDocNamesTest(unittest.TestCase):
    def test_passes_a_page_whose_names_the_tree_holds(self):
        result = run("")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("0 problem(s)", result.stdout)

    def test_fails_each_name_the_tree_lacks(self):
        for what, line, named in FAILING:
            with self.subTest(what):
                result = run(line)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn("docs/ARCHITECTURE.md:5:", result.stdout)
                self.assertIn(named, result.stdout)
                self.assertIn("1 problem(s)", result.stdout)


if __name__ == "__main__":
    unittest.main()
