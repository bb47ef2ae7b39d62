#pragma once
// SDL's own memory: its large buffers (a window's surface, a texture's pixels) come from pixel memory,
// its small ones from the heap as before.

namespace plat {

// Hands SDL our allocator; once is enough, and any time is safe: a block SDL took from the heap before
// is still given back to the heap.
void UseOwnSdlMemory();

} // namespace plat
