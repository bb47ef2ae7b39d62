#pragma once
// The pit under the mine's carriage: a search of its own, run beside the mine's and owned by it. Its
// element ("TZoom1_3_5" under "GameApp") is written only when the game is saved, not as the mine is left.
#include "hogame/THiddenObjectGame.h"

class TZoom1_3_5 : public THiddenObjectGame {
public:
    TZoom1_3_5() = default;

    bool MakeHint() override;
    void OnHintReady() override;
    void LoadState(bool sceneOnly) override;
    void OnAllObjectsFound() override;
    bool CanHintPickableObject(std::string) override { return true; }
    bool CanHintTaskObject(std::string) override { return true; }

    // The pit's records, ten of the twelve at random and the two that always stay.
    void AddRecords();
    void SaveState();
};
