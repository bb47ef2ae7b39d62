// Writes the demo seeds with the game's own demo writer: a session with every kind of record, one
// without markers and a version 1 file. Product version "1.0", as the fuzz target expects.
#include "app/DemoFile.h"
#include <cstdio>
#include <string>
using namespace Vyrn;
static void Save(const std::string& path, const std::vector<uint8_t>& b) { FILE* f = fopen(path.c_str(), "wb"); fwrite(b.data(), 1, b.size(), f); fclose(f); }
static void Long(Buffer& s, int delta, int cmd) { s.WriteNumBits(delta, 4); s.WriteNumBits(0, 1); s.WriteNumBits(cmd, 5); }
static void Short(Buffer& s, int delta, int cmd) { s.WriteNumBits(delta, 4); s.WriteNumBits(1, 1); s.WriteNumBits(cmd, 1); }
int main(int, char** argv) {
    const std::string dir = argv[1];
    Buffer s;
    Long(s, 0, 23); s.WriteNumBits(1, 8); s.WriteNumBits(60, 8);        // display
    Long(s, 0, 1); s.WriteNumBits(1, 1);                                // active
    Long(s, 3, 0); s.WriteNumBits(150, 12); s.WriteNumBits(120, 12);    // mouse to
    Long(s, 0, 7);                                                      // entered
    Short(s, 2, 0); s.WriteNumBits(5, 6); s.WriteNumBits(-7, 6);        // mouse by
    Short(s, 0, 1); s.WriteNumBits(1, 1); s.WriteNumBits(1, 3);         // left down
    Short(s, 1, 1); s.WriteNumBits(0, 1); s.WriteNumBits(1, 3);         // left up
    Long(s, 15, 31); Long(s, 4, 9);                                     // filler, loading done
    Long(s, 1, 11); s.WriteNumBits(1, 1); s.WriteLong(4); s.WriteLong(4); s.WriteLong(85); // registry read
    Long(s, 0, 12); s.WriteNumBits(1, 1);                               // registry write
    Long(s, 2, 3); s.WriteNumBits(65, 8); Long(s, 0, 5); s.WriteNumBits(0, 1); s.WriteNumBits('a', 8);
    Long(s, 1, 4); s.WriteNumBits(65, 8); Long(s, 0, 21); s.WriteNumBits(-2, 8);
    Long(s, 3, 18); s.WriteLong(6); s.WriteNumBits(4, 16); for (char c : std::string("clip")) s.WriteByte(c);
    Long(s, 2, 2); s.WriteNumBits(1, 8); Long(s, 1, 2); s.WriteNumBits(0, 8); Long(s, 0, 8);
    Long(s, 5, 6);                                                      // close
    Save(dir + "/session.dmo", BuildDemoFile(4357, "1.0", {{"start", 1}, {"bridge", 30}}, 60, s));
    Buffer t;
    Long(t, 0, 23); t.WriteNumBits(0, 8); t.WriteNumBits(100, 8);
    Long(t, 9, 0); t.WriteNumBits(4095, 12); t.WriteNumBits(0, 12);
    Save(dir + "/nomarkers.dmo", BuildDemoFile(1, "1.0", {}, 12, t));
    std::vector<uint8_t> v1 = BuildDemoFile(7, "1.0", {}, 12, t);
    v1[4] = 1; v1.erase(v1.begin() + 17, v1.begin() + 25); // version 1: no marker block
    Save(dir + "/version1.dmo", v1);
}
