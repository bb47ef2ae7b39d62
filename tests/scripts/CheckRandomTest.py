#!/usr/bin/env python3
"""scripts/check-random run over small trees: each way of reaching the C library's random numbers fails
it, named by file and line; the game's generator, members of those names, comments and strings pass."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-random"

# A tree that draws only from the game's generator, with every look-alike the check must pass by.
CLEAN = {
    "core/Random.h": "#pragma once\nnamespace Vyrn { inline constexpr int kRandMax = 32767; int Rand(); "
                     "void SeedRand(unsigned); }\n",
    "scenes/Sky.cpp": '#include "core/Random.h"\n'
                      "// rand() / 32767 was the old draw; srand(time) seeded it.\n"
                      "/* std::rand() and RAND_MAX\n   span lines */\n"
                      'const char* kNote = "rand() is refused";\n'
                      "const char* kRaw = R\"x(srand(1); \"rand()\")x\";\n"
                      "char c = '(';\n"
                      "float Draw() { Vyrn::SeedRand(3); return float(Vyrn::Rand()) / Vyrn::kRandMax; }\n"
                      "int Operand(int a) { return a; }\n"
                      "int Brand(int a) { return Operand(a) + grand(a) + rand_count(a); }\n",
    "hogame/Dice.cpp": "#include \"hogame/Dice.h\"\n"
                       "int Roll(Dice& d, Dice* p) { return d.rand() + p->random(6) + p -> rand() + d . rand(); }\n"
                       "int Own() { return own::rand(); }\n"
                       "int Less(int a) { return a>Dice{}.rand(); }\n",
    "tests/Engine.cpp": "#include <random>\nstd::mt19937 engine(7);\nstd::random_device device;\n"
                        "std::uniform_int_distribution<int> pick(0, 9);\n",
}

# (what the case shows, files added to or replacing the clean tree's, what the output must name)
FAILING = [
    ("a plain call", {"scenes/Sky.cpp": "int r = rand();\n"}, "scenes/Sky.cpp:1"),
    ("std::rand", {"scenes/Sky.cpp": "#include <cstdlib>\n\nfloat f = std::rand() / 32767.0f;\n"},
     "scenes/Sky.cpp:3"),
    ("the global ::rand", {"hogame/Dice.cpp": "int r = ::rand();\n"}, "hogame/Dice.cpp:1"),
    ("std :: rand with spaces and a space before the bracket",
     {"hogame/Dice.cpp": "int r = std :: rand ();\n"}, "hogame/Dice.cpp:1"),
    ("a call after an operator with no space", {"hogame/Dice.cpp": "bool b = 3>rand();\n"},
     "hogame/Dice.cpp:1"),
    ("srand", {"main/Main.cpp": "void Start() { srand(42); }\n"}, "main/Main.cpp:1"),
    ("std::srand", {"main/Main.cpp": "void Start() { std::srand(42); }\n"}, "main/Main.cpp:1"),
    ("random", {"core/Shuffle.c": "long r;\nvoid f(void) { r = random(); }\n"}, "core/Shuffle.c:2"),
    ("srandom", {"core/Shuffle.c": "void f(void) { srandom(1); }\n"}, "core/Shuffle.c:1"),
    ("rand_r", {"core/Shuffle.c": "unsigned s; int f(void) { return rand_r(&s); }\n"}, "core/Shuffle.c:1"),
    ("drand48", {"core/Shuffle.cpp": "double d = drand48();\n"}, "core/Shuffle.cpp:1"),
    ("srand48", {"core/Shuffle.cpp": "void f() { srand48(1); }\n"}, "core/Shuffle.cpp:1"),
    ("the C library's range", {"scenes/Sky.cpp": "float f(int r) { return r / float(RAND_MAX); }\n"},
     "scenes/Sky.cpp:1"),
    ("a call in a header", {"hogame/Dice.h": "#pragma once\ninline int Roll() { return rand() % 6; }\n"},
     "hogame/Dice.h:2"),
    ("a call in a test", {"tests/Engine.cpp": "int r = rand();\n"}, "tests/Engine.cpp:1"),
    ("a function of ours under the C library's name",
     {"hogame/Dice.h": "#pragma once\nstruct Dice {\n  int rand();\n};\n"}, "hogame/Dice.h:3"),
    ("a call after a comment on the same line", {"scenes/Sky.cpp": "/* draw */ int r = rand();\n"},
     "scenes/Sky.cpp:1"),
]


def run_check(changes):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for rel, text in {**CLEAN, **changes}.items():
            path = root / rel
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        # A build folder's generated code is not the tree's.
        (root / "build" / "gen").mkdir(parents=True)
        (root / "build" / "gen" / "Gen.cpp").write_text("int r = rand();\n", encoding="utf-8")
        return subprocess.run([sys.executable, str(SCRIPT), tmp], capture_output=True, text=True, timeout=60)


class CheckRandomTest(unittest.TestCase):
    def test_passes_a_tree_that_draws_only_from_the_games_generator(self):
        result = run_check({})
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("0 problem(s)", result.stdout)

    def test_fails_each_way_to_the_c_librarys_random_numbers(self):
        for what, changes, named in FAILING:
            with self.subTest(what):
                result = run_check(changes)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(named + ":", result.stdout)
                self.assertIn("1 problem(s)", result.stdout)

    def test_the_tree_itself_passes(self):
        result = subprocess.run([sys.executable, str(SCRIPT)], capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
