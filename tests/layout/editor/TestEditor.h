#pragma once
// The stand-in for the external screen editor: a library "libeditor.so" beside the test program that
// the layout layer attaches in editor mode. It records every message it receives, answers chosen
// codes with a non-zero result, and sends commands through the layer's entry it was given.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "layout/hxEditorMessage.h"

struct TestEditorRecord {
    int32_t code = 0;
    int32_t sendFlags = 0;
    std::string target;                // "<null>" for none
    std::vector<std::string> texts;    // the record's texts, in field order ("<null>" for none)
    std::vector<int32_t> values;       // its numbers, in field order
    std::vector<unsigned char> bytes;  // packed records (6, 7, 8, 44) as received
};

struct TestEditorState {
    int starts = 0;
    void* window = nullptr;
    hxEditorMessageFn send = nullptr;
    std::vector<TestEditorRecord> received;
    // Codes answered with 1 (the delivery ends there).
    std::set<int32_t> consume;

    void Reset()
    {
        received.clear();
        consume.clear();
    }
    std::vector<int32_t> Codes() const
    {
        std::vector<int32_t> codes;
        for (const TestEditorRecord& r : received)
            codes.push_back(r.code);
        return codes;
    }
};

// Exported by the library: its one state.
extern "C" TestEditorState* TestEditorGetState();
using TestEditorGetStateFn = TestEditorState* (*)();
