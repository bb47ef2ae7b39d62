/*
 * Turns the table of effect rows into engine voices and plays them by number. LoadTable creates a
 * voice for each row without starting it and keeps the voice id in m_effects; Play, Stop and
 * StopAll later look up that entry and hand the id to the engine. StartLoading can run ahead of
 * LoadTable to get the reading under way, but Play finds nothing until LoadTable has filled the
 * map.
 */
#include "sound/SoundEffects.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Random.h"
#include "sound/SoundCache.h"
#include "sound/SoundEngine.h"

TSoundEffects* gGameSoundEffects = nullptr;

// The loops over this table end at the null file, not at the id of -1. The id becomes the map key,
// so a repeated id would overwrite the earlier entry and lose track of its voice. Rows may share a
// file: 2 and 3 both use click\_click.ogg, at volumes 0.5 and 0.3, and get a voice each.
const SoundEffectRow SoundEffectTable[] = {
    {0, "amb\\wind_noise.ogg", 0.2f, 0},
    {1, "objects\\demon_killed.ogg", 1.0f, 0},
    {2, "click\\_click.ogg", 0.5f, 0},
    {3, "click\\_click.ogg", 0.3f, 0},
    {4, "click\\clk10.ogg", 0.15f, 0},
    {5, "click\\clk9.ogg", 0.3f, 0},
    {6, "click\\clk13.ogg", 0.2f, 0},
    {7, "click\\inventory.ogg", 1.0f, 0},
    {8, "click\\changescreen.ogg", 1.0f, 0},
    {9, "menu\\_HintUsed.ogg", 0.4f, 0},
    {10, "menu\\_HintAvailable.ogg", 0.3f, 0},
    {11, "amb\\FirePlace.ogg", 0.1f, 0},
    {12, "amb\\Clock.ogg", 1.0f, 0},
    {13, "objects\\bell.ogg", 1.0f, 0},
    {14, "amb\\ClockChime.ogg", 1.0f, 0},
    {15, "amb\\veter1.ogg", 1.0f, 1},
    {16, "amb\\cranes.ogg", 0.2f, 0},
    {17, "amb\\morning_ambient_1.ogg", 0.2f, 1},
    {18, "amb\\morning_ambient_2.ogg", 0.2f, 1},
    {19, "amb\\house.ogg", 0.5f, 0},
    {20, "amb\\scene7_ray.ogg", 0.6f, 0},
    {21, "amb\\woman_scream.ogg", 0.6f, 0},
    {22, "amb\\thunder.ogg", 1.0f, 0},
    {23, "amb\\plate_quake.ogg", 0.5f, 0},
    {24, "amb\\dark1.ogg", 0.3f, 1},
    {25, "amb\\dark2.ogg", 0.3f, 1},
    {26, "amb\\dark3.ogg", 0.3f, 1},
    {27, "amb\\dark4.ogg", 0.3f, 1},
    {28, "amb\\dark5.ogg", 0.3f, 1},
    {29, "amb\\dark6.ogg", 0.3f, 1},
    {30, "amb\\dark7.ogg", 0.3f, 1},
    {31, "objects\\pour_water.ogg", 1.0f, 0},
    {32, "objects\\pour_water_fast.ogg", 1.0f, 0},
    {33, "objects\\pour_water2.ogg", 0.4f, 0},
    {34, "amb\\night_sver1.ogg", 0.2f, 1},
    {35, "amb\\night_sver2.ogg", 0.2f, 1},
    {36, "amb\\ocean.ogg", 0.25f, 0},
    {37, "objects\\mouse.ogg", 0.5f, 1},
    {38, "objects\\bird_attack.ogg", 0.5f, 0},
    {39, "amb\\owl.ogg", 0.5f, 1},
    {40, "objects\\steps.ogg", 0.5f, 0},
    {41, "amb\\seaside.ogg", 0.3f, 0},
    {42, "amb\\seagull1.ogg", 0.4f, 1},
    {43, "amb\\seagull2.ogg", 0.4f, 1},
    {44, "amb\\seagull3.ogg", 0.4f, 1},
    {45, "amb\\city_1.ogg", 1.0f, 1},
    {46, "amb\\city_2.ogg", 1.0f, 1},
    {47, "amb\\city_3.ogg", 1.0f, 1},
    {48, "amb\\city_4.ogg", 1.0f, 1},
    {49, "amb\\city_5.ogg", 1.0f, 1},
    {50, "amb\\city_6.ogg", 1.0f, 1},
    {51, "amb\\bar_noise.ogg", 0.5f, 0},
    {52, "amb\\bulk.ogg", 0.5f, 0},
    {53, "amb\\hangar_noise.ogg", 0.5f, 0},
    {54, "amb\\machine_work.ogg", 0.2f, 0},
    {55, "amb\\vodopad1.ogg", 0.2f, 0},
    {56, "amb\\day.ogg", 0.2f, 0},
    {57, "amb\\big_bell.ogg", 1.0f, 0},
    {58, "amb\\eagle.ogg", 0.2f, 1},
    {59, "objects\\picture_moves.ogg", 1.0f, 0},
    {60, "objects\\gorshok.ogg", 1.0f, 0},
    {61, "task_done.ogg", 0.6f, 0},
    {62, "task_done1.ogg", 0.6f, 0},
    {63, "task_done2.ogg", 0.6f, 0},
    {64, "amb\\cave.ogg", 0.2f, 0},
    {65, "amb\\waterfall.ogg", 0.1f, 0},
    {66, "amb\\snowstorm.ogg", 0.5f, 0},
    {67, "amb\\closed_space1.ogg", 1.0f, 0},
    {68, "amb\\demon_voice_1.ogg", 0.25f, 0},
    {69, "amb\\demon_voice_2.ogg", 0.25f, 0},
    {70, "amb\\demon_voice_3.ogg", 0.25f, 0},
    {71, "amb\\demon_voice_4.ogg", 0.25f, 0},
    {72, "objects\\gong.ogg", 1.0f, 1},
    {73, "amb\\wolf.ogg", 1.0f, 1},
    {74, "amb\\flies.ogg", 1.0f, 1},
    {75, "objects\\valve.ogg", 1.0f, 0},
    {76, "objects\\valve_and_water.ogg", 1.0f, 0},
    {77, "objects\\shovel.ogg", 0.3f, 0},
    {78, "objects\\door_open.ogg", 0.2f, 0},
    {79, "objects\\brick_on_wood.ogg", 0.2f, 0},
    {80, "objects\\lever.ogg", 0.3f, 0},
    {81, "objects\\pour_gas.ogg", 0.6f, 0},
    {82, "objects\\motor.ogg", 1.0f, 0},
    {83, "objects\\screwdriver.ogg", 0.5f, 0},
    {84, "objects\\motor.ogg", 0.4f, 0},
    {85, "objects\\wrench.ogg", 1.0f, 0},
    {86, "objects\\electric_motor_1s.ogg", 0.3f, 0},
    {87, "objects\\electric_motor_2s.ogg", 0.3f, 0},
    {88, "objects\\electric_motor_6s.ogg", 1.0f, 0},
    {89, "objects\\steam_out.ogg", 1.0f, 0},
    {90, "objects\\wagon_fall.ogg", 1.0f, 0},
    {91, "objects\\falling_staloktite.ogg", 1.0f, 0},
    {92, "Notes\\a.ogg", 1.0f, 0},
    {93, "Notes\\b.ogg", 1.0f, 0},
    {94, "Notes\\d.ogg", 1.0f, 0},
    {95, "Notes\\e.ogg", 1.0f, 0},
    {96, "Notes\\g.ogg", 1.0f, 0},
    {97, "notes\\eagdg.ogg", 1.0f, 0},
    {98, "objects\\ice_fall.ogg", 0.3f, 0},
    {-1, nullptr, 0.0f, 0},
};

namespace {

// Builds the full names that the cache calls take. SoundPlay and SoundGetChannelCount put the same
// "sounds\" prefix on by themselves, so those get the bare row->file instead; a prefix changed
// here but not there would make the lookups miss.
std::vector<std::string> EffectSoundNames()
{
    std::vector<std::string> names;
    for (const SoundEffectRow* row = SoundEffectTable; row->file; ++row)
        names.push_back(std::string("sounds\\") + row->file);
    return names;
}

} // namespace

void TSoundEffects::StartLoading()
{
    // Uses the same list as LoadTable, so both ask the cache for the same names.
    SoundStartLoadingMany(EffectSoundNames());
}

void TSoundEffects::LoadTable()
{
    // Every effect is decoded here, before the first row gets its voice; the sounds decode side by
    // side, which the start would otherwise wait for one after another.
    // The channel count is known only once the sound is in the cache.
    SoundLoadCachedMany(EffectSoundNames());
    for (const SoundEffectRow* row = SoundEffectTable; row->file; ++row) {
        uint32_t voice;
        // SoundGetChannelCount gives 0 for a sound that is not cached, so a positional row that
        // failed to load also falls through to the two-dimensional branch.
        if (row->positional && SoundGetChannelCount(row->file) == 1) {
            voice = SoundPlay(row->file, 0);
            if (SoundVoice* v = SoundGetVoice(voice))
                v->m_fRadius = kEffectLoadRadius;
        } else {
            voice = SoundPlay(row->file, SOUND_VOICE_2D);
        }
        // SoundPlay returns 0 when it cannot create the voice. No voice has that id, so the lookup
        // gives null and the volume is skipped; the entry is still stored, and playing it later
        // does nothing.
        if (SoundVoice* v = SoundGetVoice(voice))
            v->m_fVolume = row->volume < 0.0f ? 0.0f : row->volume;
        Entry& entry = m_effects[row->id];
        entry.m_uVoice = voice;
        entry.m_fVolume = row->volume;
        entry.m_bLooping = 0;
        entry.m_bPositional = row->positional;
    }
}

void TSoundEffects::Play(int32_t id, bool loop)
{
    auto it = m_effects.find(id);
    if (it == m_effects.end())
        return;
    Entry& entry = it->second;
    // StopAll goes by this flag and does not ask the engine whether the voice loops.
    entry.m_bLooping = loop ? 1 : 0;
    if (entry.m_bPositional) {
        // Picks a point on a circle of radius kEffectDistance in the y = 0 plane. A draw of a
        // quarter of kRandMax gives an angle of pi/2 and so a point at about (0, 0, 300). With the
        // listener at the origin, 300 is three tenths of the radius of 1000, for which
        // SoundDistanceGain returns 0.49.
        const double angle = Vyrn::Rand() * 2.0 * M_PI / Vyrn::kRandMax;
        if (SoundVoice* v = SoundGetVoice(entry.m_uVoice)) {
            v->m_fPosition[0] = static_cast<float>(kEffectDistance * std::cos(angle));
            v->m_fPosition[1] = 0.0f;
            v->m_fPosition[2] = static_cast<float>(kEffectDistance * std::sin(angle));
            // Replaces the much larger radius the voice got in LoadTable, before the voice is
            // started below.
            v->m_fRadius = kEffectRadius;
        }
    }
    SoundStart(loop ? SOUND_VOICE_LOOP : 0, entry.m_uVoice);
}

void TSoundEffects::PlayTaskDone()
{
    // The remainder is 0, 1 or 2, so a draw of 7 plays effect 62. The three task_done rows must
    // keep consecutive ids from kSoundEffectTaskDone on.
    Play(kSoundEffectTaskDone + Vyrn::Rand() % 3, false);
}

void TSoundEffects::Stop(int32_t id)
{
    auto it = m_effects.find(id);
    if (it == m_effects.end())
        return;
    // The voice is rewound, not freed, so its id stays good and the effect can be played again.
    SoundRewind(it->second.m_uVoice);
    it->second.m_bLooping = 0;
}

void TSoundEffects::StopAll()
{
    // Stop changes the entry but erases nothing from the map, so calling it inside this loop keeps
    // the iteration valid.
    for (auto& [id, entry] : m_effects) {
        if (entry.m_bLooping)
            Stop(id);
    }
}
