#pragma once
// Short particle effects played at a point of the screen: the burst where an object was found, the
// glow of a hint. Each is a small layout with one animation; all state lives in the layout's widgets
// and the animation manager's cached containers.
#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"


struct EffectFiles {
    const char* layout;
    const char* animation;
};

inline constexpr int kEffectCount = 6;
enum EffectNumber { EFFECT_FOUND = 0, EFFECT_HINT = 1, EFFECT_NICELY = 2, EFFECT_SPARKS = 3, EFFECT_LITTLE_SPARK = 4,
                    EFFECT_HINT2 = 5 };
extern const EffectFiles EffectTable[kEffectCount];

class TEffectsManager : public TEffectsInterface {
public:
    // Loads the six layouts, caches their animations and hides their widgets (a scene's enter).
    void LoadEffects();
    // Centres the effect's widgets on (x, y) and plays it once; the widgets hide at its end.
    void PlayEffect(int effect, int x, int y, int zOrder, int layer);
    void OnEffectDone(void* info);
    // Freezes every effect where it is; no end callback runs afterwards.
    void StopAll() override;
    void Save(XmlElementRef parent);
    void Load(XmlElementRef parent);
};
