// The game's own globals. The framework's live in the units that own them (the file layer's index,
// the localisation table, the sound engine's locks and channels, the leak tracker, ...); each of those
// is either constant-initialised (the random generator is seeded with 4357 at compile time, the
// localisation table starts on language 0 with translations shown) or builds nothing that another
// global reads while it is built, so their order across units cannot change what the entry function
// finds. The leak tracker writes no report: nothing sets gLeakDumpEnabled.
#include "hogame/GameApp.h"

GameApp* gGameApp = nullptr;
bool gEditorMode = false;
