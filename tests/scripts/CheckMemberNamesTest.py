#!/usr/bin/env python3
"""scripts/check-member-names run over small trees and over the checkout: each form a member of ours may
not take fails it wherever the code holds it, and what the convention allows passes."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "check-member-names"

# A tree that keeps the convention in every form it allows.
CLEAN = {
    "CMakeLists.txt": "set(VYRN_LAYERS base core scenes main)\n",
    "scripts/member-names-pending.txt": "# older names\nmWidth\n",
    "base/Rect.h": "struct Rect { int left; int minDistance; };\n",
    "core/Clock.h": "class Clock { int m_rate = 0; bool m_isRunning; int mWidth; };\n",
    "scenes/TScreen_1_2.h": "class TScreen_1_2 { bool m_bZoom1; int m_iCurState; float m_fStartTime;\n"
                            "  void* m_HintManager; bool m_bBeenToScr_2_9; bool m_bScreen_1_2Solved; };\n",
    # What comments and literals say is no name of the code.
    "scenes/TScreen_1_2.cpp": '// mHeight and m_frame_end are only talked of here\n/* mDepth\n m_Other */\n'
                              'const char* key = "m_ZoomClose mHeight";\nchar c = \'m\';\n'
                              'const char* raw = R"x(mHeight "m_Zoom")x";\n',
    # A system record's member keeps the system's name.
    "main/Codec.cpp": "int n = info->m_default_tile_info.count; int ma = 0; int m = 1;\n",
    # Outside the folders of code nothing is read.
    "build/Generated.h": "int mHeight;\n",
    "docs/Notes.h": "int mHeight;\n",
}

# (what the case is, files added to or replacing those of the clean tree, a fault the output names or None)
CASES = [
    ("the clean tree", {}, None),
    ("an m straight before a capital", {"core/Size.h": "struct Size { int mHeight; };\n"}, "core/Size.h:1: mHeight"),
    ("one capital is enough", {"core/Size.h": "struct Size { int mX; };\n"}, "mX"),
    ("a use counts as much as a declaration", {"main/Main.cpp": "int f(Size s) { return s.mDepth; }\n"},
     "main/Main.cpp:1: mDepth"),
    ("the tests are held to it", {"tests/core/ClockTest.cpp": "struct Fake { int mCalls; };\n"},
     "tests/core/ClockTest.cpp:1: mCalls"),
    ("the benchmarks are held to it", {"bench/ClockBench.cpp": "int mRounds;\n"}, "bench/ClockBench.cpp:1: mRounds"),
    ("every source suffix is read", {"core/Table.inl": "int mRows;\n"}, "core/Table.inl:1: mRows"),
    ("a capital after m_ is the game's form only", {"scenes/Frame.h": "struct F { int m_FrameEnd; };\n"},
     "m_FrameEnd"),
    ("snake case", {"core/Clock.cpp": "int Clock::Now() { return m_frame_end; }\n"}, "core/Clock.cpp:1: m_frame_end"),
    ("the line is the one after a comment of many lines", {"core/Clock.cpp": "/* a\nb */ int\nmNext;\n"},
     "core/Clock.cpp:3: mNext"),
    ("code after a string is read", {"core/Clock.cpp": 'const char* s = "a\\"b"; int mTail;\n'}, "mTail"),
    ("a pending name no longer in the code",
     {"core/Clock.h": "class Clock { int m_rate = 0; bool m_isRunning; int m_width; };\n"},
     "mWidth is no longer in the code"),
    ("a pending name passes in any folder", {"tests/core/ClockTest.cpp": "int w = clock.mWidth;\n"}, None),
]


def run(root):
    return subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)


class CheckMemberNamesTest(unittest.TestCase):
    def test_cases(self):
        for what, files, fault in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                for name, text in {**CLEAN, **files}.items():
                    (root / name).parent.mkdir(parents=True, exist_ok=True)
                    (root / name).write_text(text)
                result = run(root)
                if fault is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(fault, result.stdout)

    def test_checkout_keeps_the_convention(self):
        result = run(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout[-3000:] + result.stderr)


if __name__ == "__main__":
    unittest.main()
