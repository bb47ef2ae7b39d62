#!/usr/bin/env python3
"""scripts/check-upper-halves over small programs: each way SSE code runs with the upper halves of the
256-bit registers dirty fails it, named by function; the same code with the halves cleared, or the
helper built for AVX2, passes. The programs are assembled here (each rule exactly), and one is compiled
from C++ as the span code was (a helper without the AVX2 target called from inside a stretch)."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-upper-halves"

# Functions a case program may call: an SSE helper and an AVX one.
HELPERS = """
sse_helper:
    movd %edi, %xmm0
    paddd %xmm0, %xmm0
    movd %xmm0, %eax
    ret
__ubsan_handle_add_overflow_abort:
    ud2
__asan_report_load4_noabort:
    ret
avx_helper:
    vmovd %edi, %xmm0
    vpaddd %xmm0, %xmm0, %xmm0
    vmovd %xmm0, %eax
    ret
"""

# (what the case shows, the body of `stretch`, called from _start, the function the output must name or
# None where the program passes)
CASES = [
    ("an AVX function calling an AVX helper", "vpaddd %ymm0, %ymm1, %ymm1\n call avx_helper\n vzeroupper\n ret",
     None),
    ("the halves cleared before the SSE helper",
     "vpaddd %ymm0, %ymm1, %ymm1\n vzeroupper\n call sse_helper\n ret", None),
    ("an SSE helper called with the halves dirty", "vpaddd %ymm0, %ymm1, %ymm1\n call sse_helper\n vzeroupper\n ret",
     "stretch at"),
    ("a tail jump to an SSE helper with the halves dirty", "vpaddd %ymm0, %ymm1, %ymm1\n jmp sse_helper",
     "stretch at"),
    ("an SSE instruction after a 256-bit one", "vpaddd %ymm0, %ymm1, %ymm1\n paddd %xmm2, %xmm3\n vzeroupper\n ret",
     "stretch at"),
    ("the halves made dirty on a loop's way back, the call before it in the listing",
     "xor %ecx, %ecx\n1:\n call sse_helper\n vpaddd %ymm0, %ymm1, %ymm1\n inc %ecx\n cmp $4, %ecx\n jne 1b\n"
     " vzeroupper\n ret", "stretch at"),
    ("an SSE call reached only by a clean way, placed after a dirty block",
     "test %edi, %edi\n je 2f\n vpaddd %ymm0, %ymm1, %ymm1\n vzeroupper\n ret\n2:\n call sse_helper\n ret", None),
    ("a sanitizer's report that does not come back, after a dirty block, the clean way going on after it",
     "test %edi, %edi\n je 2f\n vpaddd %ymm0, %ymm1, %ymm1\n call __ubsan_handle_add_overflow_abort\n2:\n"
     " call sse_helper\n ret", None),
    ("a report that comes back, the halves still dirty",
     "vpaddd %ymm0, %ymm1, %ymm1\n call __asan_report_load4_noabort\n call sse_helper\n vzeroupper\n ret",
     "stretch at"),
    ("a return with the halves dirty to an SSE caller", "vpaddd %ymm0, %ymm1, %ymm1\n ret",
     "returns with the upper halves dirty to _start"),
]

PROGRAM = """
    .text
    .globl _start
_start:
    movd %edi, %xmm5
    call stretch
    paddd %xmm5, %xmm5
    mov $60, %eax
    xor %edi, %edi
    syscall
stretch:
{body}
{helpers}
"""

# The span code's fault as the compiler builds it: a helper without the target, called in a stretch.
CPP = r"""
#include <immintrin.h>
#include <cstdint>
struct Near { int64_t from, to; uint32_t index; };
__attribute__((noinline)) {target} Near NearOf(uint32_t u, uint32_t v, int w)
{ Near n{}; n.from = int64_t(double(u) * v / (w | 1)); n.to = u - v; n.index = uint32_t(w); return n; }
__attribute__((target("avx2"), noinline)) void Stretch(uint32_t* d, int n, uint32_t u, uint32_t v)
{
    __m256i acc = _mm256_set1_epi32(int(u));
    for (int i = 0; i + 8 <= n; i += 8) {
        acc = _mm256_add_epi32(acc, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i)));
        if (d[i] == 7) acc = _mm256_add_epi32(acc, _mm256_set1_epi32(int(NearOf(u, v, i).from)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), acc);
    }
}
int main(int argc, char**) { uint32_t d[16] = {7}; Stretch(d, 16, argc, 2); return int(d[3]); }
"""


def check(program):
    return subprocess.run([sys.executable, str(SCRIPT), str(program)], capture_output=True, text=True, timeout=120)


class CheckUpperHalvesTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def assemble(self, body):
        source = self.root / "case.s"
        source.write_text(PROGRAM.format(body=body, helpers=HELPERS), encoding="utf-8")
        program = self.root / "case"
        subprocess.run(["cc", "-nostdlib", "-static", "-o", str(program), str(source)], check=True,
                       capture_output=True, timeout=60)
        return program

    def test_each_way_sse_code_runs_with_the_halves_dirty(self):
        for what, body, named in CASES:
            with self.subTest(what):
                result = check(self.assemble(body))
                if named is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                    self.assertEqual(result.stdout, "")
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)
                    self.assertIn(named, result.stdout)

    @unittest.skipUnless(shutil.which("c++"), "no C++ compiler")
    def test_a_helper_without_the_avx2_target_called_from_a_stretch(self):
        for target, fails in (("", True), ('__attribute__((target("avx2")))', False)):
            with self.subTest(target or "no target"):
                source = self.root / "stretch.cpp"
                source.write_text(CPP.replace("{target}", target), encoding="utf-8")
                program = self.root / "stretch"
                subprocess.run(["c++", "-O2", "-o", str(program), str(source)], check=True, capture_output=True,
                               timeout=120)
                result = check(program)
                self.assertEqual(result.returncode, 1 if fails else 0, result.stdout + result.stderr)
                if fails:
                    self.assertIn("Stretch at", result.stdout)
                    self.assertIn("call to NearOf", result.stdout)


if __name__ == "__main__":
    unittest.main()
