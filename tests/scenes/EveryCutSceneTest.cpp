// Every cut-scene folder the data holds, played as a player meets it: started by its scene the way the
// scene starts it, each line read in turn (from the cut-scene's own text group, drawn inside its picture
// box and clear of its Skip button, no piece of a hidden HUD in view), then left with Skip clicked where
// it shows; the scene goes on as its end says. A folder the table does not know fails, so a new
// cut-scene gets its row.
#include "scenes/GameHarness.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "render/ImageFont.h"
#include "files/LocTable.h"
#include "hogame/TInGameMenu.h"
#include "layout/hxResourceCache.h"
#include "layout/hxTextLabel.h"
#include "scenes/location1/TScreen_1_5.h"
#include "scenes/location1/TScreen_1_8.h"
#include "scenes/location1/TScreen_1_9.h"
#include "scenes/location2/TScreen_2_2.h"
#include "scenes/location2/TScreen_2_3.h"
#include "scenes/location2/TScreen_2_4.h"
#include "scenes/location2/TScreen_2_8.h"
#include "scenes/location34/TScreen_3_2.h"
#include "scenes/location34/TScreen_3_5.h"
#include "scenes/location34/TScreen_3_6.h"

namespace {

namespace fs = std::filesystem;

// The cut-scene folders of the built data: a folder "screen\Trailer..." with a phrase list.
std::vector<std::string> CutSceneFolders()
{
    // Called by gtest to name the test cases before any of them runs, and again by the tests
    // themselves, so it may use only the files on disk and nothing of a started game. A folder
    // counts when its name begins with "Trailer" and it holds an entry named "text".
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(fs::path(VYRN_GAME_DATA_DIR) / "screen")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Trailer", 0) == 0 && fs::exists(entry.path() / "text"))
            folders.push_back(name);
    }
    // A directory is listed in no promised order; sorting keeps the order of the test cases the
    // same from run to run.
    std::sort(folders.begin(), folders.end());
    return folders;
}

// The speaker picks the label the line is shown in, and the key picks its text from the string
// table.
struct Phrase {
    std::string speaker;
    std::string key;
};
// The folder's phrase list: groups of four lines (speaker, text, voice, separator).
std::vector<Phrase> PhrasesOf(const std::string& folder)
{
    // A file that cannot be opened reads as no lines and so gives no phrases, which the
    // play-through test reports as a failure.
    std::ifstream in(fs::path(VYRN_GAME_DATA_DIR) / "screen" / folder / "text");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Lines ending in CR LF keep the CR after getline; left in place it would become part of
        // the speaker's name and the key, and neither would be found.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    std::vector<Phrase> phrases;
    // Only the speaker and the key have to be there, so the last group may lack its voice and
    // separator: six lines give two phrases, five lines give one.
    for (size_t i = 0; i + 1 < lines.size(); i += 4)
        phrases.push_back({lines[i], lines[i + 1]});
    return phrases;
}

// The cast through unsigned char matters: tolower is undefined for a negative char.
std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Right and bottom lie just past the last pixel. Inside therefore allows shared edges, and Meets
// does not count them: 0 to 10 and 10 to 20 only touch.
struct Rect {
    int left, top, right, bottom;
    bool Inside(const Rect& o) const { return left >= o.left && top >= o.top && right <= o.right && bottom <= o.bottom; }
    bool Meets(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};
// Lets the failure messages print where the text, the box and the button are.
std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

class EveryCutSceneTest : public gametest::GameHarness, public ::testing::WithParamInterface<std::string> {
protected:
    // How the scene starts the cut-scene (none: its first entry does) and how it goes on after it.
    struct Route {
        // The scene is entered first, then start is called if there is one, and after Skip goesOn
        // is asked again and again until it is true or ten seconds have passed.
        GameState scene;
        std::function<void(EveryCutSceneTest&)> start;
        std::function<bool(EveryCutSceneTest&)> goesOn;
        const char* after; // what the scene does next, for the message
    };

    // This and the helpers below return a question to be asked later, not an answer: the table is
    // built once, before the cut-scene has played, and the test at hand is passed in when the
    // question is asked.
    static std::function<bool(EveryCutSceneTest&)> HudBack()
    {
        return [](EveryCutSceneTest& t) { return !t.app->m_Inventory.IsHudHidden(); };
    }
    static std::function<bool(EveryCutSceneTest&)> Next(const char* folder)
    {
        // Keeps the pointer and not a copy of the name, so it must be given a string literal, as
        // the table does.
        return [folder](EveryCutSceneTest&) { return TrailerRunning(folder); };
    }
    static std::function<bool(EveryCutSceneTest&)> State(GameState state)
    {
        return [state](EveryCutSceneTest& t) { return t.app->m_iState == state; };
    }
    // Without an end of its own the scene plays on where it is.
    static std::function<bool(EveryCutSceneTest&)> Stays(GameState state) { return State(state); }

    // A cut-scene that another one's end starts: the first started and skipped through to it.
    static std::function<void(EveryCutSceneTest&)> After(const char* first, std::function<void(EveryCutSceneTest&)> start)
    {
        // Holds its own copy of the inner start, so calls can be nested to any depth. The first
        // cut-scene is started and awaited for up to five seconds, and skipping it makes the scene
        // start the next one. An ASSERT in here leaves only this lambda; the test's
        // ASSERT_NO_FATAL_FAILURE around the start is what stops the test.
        return [first, start](EveryCutSceneTest& t) {
            start(t);
            ASSERT_TRUE(t.RunUntil([&] { return TrailerRunning(first); }, 5000)) << first;
            ASSERT_NO_FATAL_FAILURE(t.SkipWhereShown(first));
        };
    }

    static const std::map<std::string, Route>& Routes()
    {
        using T = EveryCutSceneTest;
        // The key must be the folder's exact name, as the test looks its parameter up here. A row
        // with nullptr for its start relies on entering the scene to start the cut-scene.
        static const std::map<std::string, Route> routes = {
            {"Trailer1", {STATE_TRAILER1, nullptr, State(STATE_SCREEN_3_3), "the generator"}},
            {"Trailer0101A", {STATE_SCREEN_1_1, nullptr, HudBack(), "the camp's search"}},
            {"Trailer0101B",
             {STATE_SCREEN_1_1,
              [](T& t) {
                  // The liana game is put at 6 and its end callback called by hand, so that the
                  // cut-scene is reached without playing the cutting.
                  t.Camp()->m_iCurLianGame = 6;
                  t.Camp()->OnLianaCutEnd(nullptr);
              },
              HudBack(), "the camp with the lianas down"}},
            {"Trailer0108A", {STATE_SCREEN_1_8, nullptr, HudBack(), "the search"}},
            {"Trailer0108B",
             {STATE_SCREEN_1_8, [](T& t) { t.ScreenOf<TScreen_1_8>(STATE_SCREEN_1_8)->OnAllObjectsFound(); },
              HudBack(), "the way on"}},
            {"Trailer_105",
             {STATE_SCREEN_1_5, [](T& t) { t.ScreenOf<TScreen_1_5>(STATE_SCREEN_1_5)->StartTrailer105(nullptr); },
              Stays(STATE_SCREEN_1_5), "the scene"}},
            {"Trailer_1_end1",
             {STATE_SCREEN_1_9, [](T& t) { t.ScreenOf<TScreen_1_9>(STATE_SCREEN_1_9)->OnAllObjectsFound(); },
              Stays(STATE_SCREEN_1_9), "the scene"}},
            {"Trailer_1_end2",
             {STATE_SCREEN_1_9, [](T& t) { t.ScreenOf<TScreen_1_9>(STATE_SCREEN_1_9)->StartEndTrailer2(); },
              Next("Trailer_1_end3"), "the last end cut-scene"}},
            {"Trailer_1_end3",
             {STATE_SCREEN_1_9,
              After("Trailer_1_end2", [](T& t) { t.ScreenOf<TScreen_1_9>(STATE_SCREEN_1_9)->StartEndTrailer2(); }),
              State(STATE_SCREEN_4_1), "the fourth location"}},
            {"Trailer0202A", {STATE_SCREEN_2_2, nullptr, HudBack(), "the search by the plane"}},
            {"Trailer0202B",
             {STATE_SCREEN_2_2, [](T& t) { t.ScreenOf<TScreen_2_2>(STATE_SCREEN_2_2)->OnAllObjectsFound(); },
              State(STATE_SCREEN_2_7), "the cross-bow scene"}},
            {"Trailer0203A",
             {STATE_SCREEN_2_3, [](T& t) { t.ScreenOf<TScreen_2_3>(STATE_SCREEN_2_3)->OnFoundWindowClosed(); },
              Next("Trailer0203B"), "the second cut-scene"}},
            {"Trailer0203B",
             {STATE_SCREEN_2_3,
              After("Trailer0203A", [](T& t) { t.ScreenOf<TScreen_2_3>(STATE_SCREEN_2_3)->OnFoundWindowClosed(); }),
              Next("Trailer0203C"), "the third cut-scene"}},
            {"Trailer0203C",
             {STATE_SCREEN_2_3,
              After("Trailer0203B", After("Trailer0203A",
                                          [](T& t) {
                                              // The innermost start runs first: closing the found
                                              // window starts Trailer0203A, skipping that brings
                                              // Trailer0203B, and skipping that brings
                                              // Trailer0203C, the one under test.
                                              t.ScreenOf<TScreen_2_3>(STATE_SCREEN_2_3)->OnFoundWindowClosed();
                                          })),
              HudBack(), "the second search"}},
            {"Trailer0204A",
             {STATE_SCREEN_2_4, [](T& t) { t.ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4)->StartTrailer(); }, HudBack(),
              "the scene"}},
            {"Trailer0208B",
             {STATE_SCREEN_2_8,
              [](T& t) {
                  // The callback is told which animation called it, so the info is filled in as if
                  // l8.xml had just ended. It lives only for the length of the call.
                  hxCallbackInfo lamp;
                  lamp.sender = Anim("screen\\screen_2_8\\l8.xml");
                  t.ScreenOf<TScreen_2_8>(STATE_SCREEN_2_8)->OnLampLit(&lamp);
              },
              HudBack(), "the lamps"}},
            {"Trailer_208_end",
             {STATE_SCREEN_2_8, [](T& t) { t.ScreenOf<TScreen_2_8>(STATE_SCREEN_2_8)->OnCutSceneFadedOut(); },
              Next("Trailer_208_end2"), "the second end cut-scene"}},
            {"Trailer_208_end2",
             {STATE_SCREEN_2_8,
              After("Trailer_208_end", [](T& t) { t.ScreenOf<TScreen_2_8>(STATE_SCREEN_2_8)->OnCutSceneFadedOut(); }),
              State(STATE_SCREEN_1_1), "the camp"}},
            {"Trailer0301A", {STATE_SCREEN_3_1, nullptr, HudBack(), "the shore"}},
            {"Trailer0302A", {STATE_SCREEN_3_2, nullptr, HudBack(), "the hut's search"}},
            {"Trailer0302B",
             {STATE_SCREEN_3_2, [](T& t) { t.ScreenOf<TScreen_3_2>(STATE_SCREEN_3_2)->OnFirstSearchClosed(); },
              State(STATE_SCREEN_3_1), "the shore"}},
            {"Trailer0303A", {STATE_SCREEN_3_3, nullptr, HudBack(), "the generator"}},
            {"Trailer0305B",
             {STATE_SCREEN_3_5, [](T& t) { t.ScreenOf<TScreen_3_5>(STATE_SCREEN_3_5)->OnZoom1FoundClosed(nullptr); },
              Next("Trailer0305C"), "the letter's cut-scene"}},
            {"Trailer0305C",
             {STATE_SCREEN_3_5,
              After("Trailer0305B",
                    [](T& t) { t.ScreenOf<TScreen_3_5>(STATE_SCREEN_3_5)->OnZoom1FoundClosed(nullptr); }),
              HudBack(), "the mine"}},
            {"Trailer_306_end",
             {STATE_SCREEN_3_6, [](T& t) { t.ScreenOf<TScreen_3_6>(STATE_SCREEN_3_6)->OnCutSceneFadedOut(); },
              Next("Trailer_306_end2"), "the second end cut-scene"}},
            {"Trailer_306_end2",
             {STATE_SCREEN_3_6,
              After("Trailer_306_end", [](T& t) { t.ScreenOf<TScreen_3_6>(STATE_SCREEN_3_6)->OnCutSceneFadedOut(); }),
              Next("Trailer_306_end3"), "the third end cut-scene"}},
            {"Trailer_306_end3",
             {STATE_SCREEN_3_6,
              After("Trailer_306_end2",
                    After("Trailer_306_end",
                          [](T& t) { t.ScreenOf<TScreen_3_6>(STATE_SCREEN_3_6)->OnCutSceneFadedOut(); })),
              State(STATE_SCREEN_2_2), "the plane in the snow"}},
        };
        return routes;
    }

    static std::string Layout(const std::string& folder) { return "screen\\" + folder + "\\layout.xml"; }
    static bool FullScreen(const std::string& folder)
    {
        // A full-screen cut-scene shows its lines in the one label PhraseWindow, the others in a
        // label for each speaker. The answer holds only while the folder's layout is loaded, so
        // ask it while the cut-scene plays.
        return gLayoutManager->GetLayoutWidgets(Layout(folder)) && gLayoutManager->FindWidget("PhraseWindow");
    }

    static Rect RectOf(const std::string& widget)
    {
        hxWidget* w = gLayoutManager->FindWidget(widget);
        if (!w)
            return {0, 0, 0, 0};
        // A layer's scroll shifts what is drawn without changing the widget's own place, so the
        // offset is added to compare things where the player sees them. An absent widget gives an
        // empty rectangle at the corner.
        const int left = static_cast<int>(w->GetLeft() + w->GetLayerOffsetX());
        const int top = static_cast<int>(w->GetTop() + w->GetLayerOffsetY());
        return {left, top, left + w->GetWidth(), top + w->GetHeight()};
    }
    // Where the label's text is drawn: its rows wrapped to its width (or one row as wide as the text),
    // placed by its justification from the label's top.
    static Rect TextRect(const std::string& label)
    {
        // The cast gives null both when no widget has this name and when the widget is not a text
        // label.
        auto* text = dynamic_cast<hxTextLabel*>(gLayoutManager->FindWidget(label));
        if (!text)
            return {0, 0, 0, 0};
        Vyrn::ImageFont* font = gResourceCache->GetFont(text->m_strFontName);
        if (!font)
            return {0, 0, 0, 0};
        // The font comes from the resource cache and not from the label, so it is set to this
        // label's scale before anything is measured; the width and height below depend on it.
        font->SetScale(static_cast<double>(text->m_fFontScale));
        const Rect box = RectOf(label);
        const int widest = font->StringWidth(text->m_strText);
        // A wrapped label's rows are no wider than the label. Without wrapping the full width is
        // kept, which is how a line too long for its box is noticed.
        const int width = text->m_bWrapping ? std::min(widest, box.right - box.left) : widest;
        const int height = text->CountLines() * font->GetHeight();
        int left = box.left;
        // 0 centres the text, 1 sets it to the right, and other values leave it at the left. For a
        // label from 100 to 500 and text 300 wide, the left edge is 150, 200 or 100. Unwrapped
        // text 460 wide and centred would start at 70, outside the label.
        if (text->m_iJustification == 0)
            left = box.left + (box.right - box.left - width) / 2;
        else if (text->m_iJustification == 1)
            left = box.right - width;
        return {left, box.top, left + width, box.top + height};
    }


    // The line on screen now is the phrase's, from the cut-scene's own text group, inside its box.
    void ExpectLine(const std::string& folder, const Phrase& phrase)
    {
        const std::string label = FullScreen(folder) ? "PhraseWindow" : phrase.speaker + "Phrase";
        const std::string group = "trailer_" + Lower(folder);
        // Checked apart from the text on screen, because GetCommonString below is given the key
        // without a group and so cannot show which group the line belongs to. For Trailer0101A the
        // group is "trailer_trailer0101a".
        EXPECT_NE(gLocTable.FindRow(group, phrase.key), nullptr) << "\"" << phrase.key << "\" is no text of " << group;
        // The whole text must match, so the wait also gives a line that is typed out letter by
        // letter time to finish.
        ASSERT_TRUE(RunUntil([&] { return Prop(label, "Text") == gLocTable.GetCommonString(phrase.key.c_str()); }, 3000))
            << label << " shows \"" << Prop(label, "Text") << "\", not \"" << phrase.key << "\"";
        EXPECT_TRUE(Visible(label)) << label;
        const Rect box = RectOf(folder + "_Back");
        const Rect text = TextRect(label);
        EXPECT_TRUE(text.Inside(box)) << label << "'s text at " << text << " outside the picture box " << box;
        const Rect skip = RectOf(folder + "_Skip");
        EXPECT_FALSE(text.Meets(skip)) << label << "'s text at " << text << " under the Skip button at " << skip;
        // Asked only when the inventory reports the HUD hidden; a cut-scene that leaves the HUD up
        // is not held to this.
        if (app->m_Inventory.IsHudHidden()) {
            const std::vector<std::string> hud = HudInView();
            EXPECT_TRUE(hud.empty()) << "the HUD is hidden, yet " << hud.size() << " of its pieces show, "
                                     << (hud.empty() ? "" : hud.front());
        }
    }

    // The next line, by a click on the picture where it shows (a full-screen line once it is typed out).
    void ClickOnToNextLine(const std::string& folder, const std::string& shown)
    {
        // The label's name doubles as a switch. When it is empty, one click that lands ends the
        // wait, so no line is passed over. In a full-screen cut-scene every round clicks again
        // until the label's text is no longer the shown line, so shown must be the line just
        // checked.
        const std::string label = FullScreen(folder) ? "PhraseWindow" : "";
        ASSERT_TRUE(RunUntil([&] {
            if (!ClickShown(folder + "_Back"))
                return false;
            Run(100);
            return label.empty() || Prop(label, "Text") != shown;
        }, 8000));
    }

    // Skip pressed where the player sees it: the cut-scene ends.
    void SkipWhereShown(const std::string& folder)
    {
        // Also used by After and Enter to get past cut-scenes that are not under test, so a
        // covered or dead Skip button there fails the test too.
        const std::string skip = folder + "_Skip";
        ASSERT_TRUE(Visible(skip)) << skip;
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenCentre(skip, x, y));
        // Asks which enabled widget would take a click at the button's centre. Anything else on
        // top would swallow the player's click even though the button is visible.
        Vyrn::Widget* top = Vyrn::gLayoutApp->GetWidgetManager()->GetEnabledWidgetAt(x, y);
        hxWidget* button = gLayoutManager->FindWidget(skip);
        ASSERT_EQ(top, button->GetWidget()) << skip << " is covered by " << (top ? top->GetName() : "nothing");
        // Clicks the place and not the widget by name, so the click takes the same way through the
        // widgets as a player's.
        ClickAt(x, y);
        ASSERT_TRUE(RunUntil([&] { return !TrailerRunning(folder); }, 5000))
            << "Skip (" << Prop(skip, "OnClickCallback") << ") left " << folder << " playing";
    }

    // The scene entered; a cut-scene of its first entry that is not the one at hand skipped.
    void Enter(const Route& route, const std::string& folder)
    {
        // Trailer1 is a state of the game of its own and not part of a scene, so the state is set
        // directly and there is no earlier cut-scene to clear away.
        if (route.scene == STATE_TRAILER1) {
            StartSilent();
            app->SetState(STATE_TRAILER1, false);
            return;
        }
        EnterScreen(route.scene);
        // With no start of its own, the cut-scene at hand is the one that entering the scene
        // plays, and it must not be skipped here.
        if (!route.start)
            return;
        // The entry may have begun the scene's opening cut-scene. It has to be gone before the
        // route's start is called, or two would be running in one scene.
        for (const std::string& other : CutSceneFolders())
            if (other != folder && TrailerRunning(other)) {
                // Skip is pressed only once the start animation is over, when the button can be
                // expected at its final place.
                ASSERT_TRUE(RunUntil([&] { return !Playing("screen\\" + other + "\\start.xml"); }, 5000));
                ASSERT_NO_FATAL_FAILURE(SkipWhereShown(other));
                Run(1500);
            }
    }
};

TEST_P(EveryCutSceneTest, StartedByItsSceneReadInItsBoxAndSkipped)
{
    const std::string folder = GetParam();
    const auto found = Routes().find(folder);
    // Must stay a fatal check placed before found is used: reading through the end of the map is
    // undefined.
    ASSERT_NE(found, Routes().end()) << folder << ": no scene is known to start it; give it its row";
    const Route& route = found->second;
    const std::vector<Phrase> phrases = PhrasesOf(folder);
    // Without this an empty phrase list would pass, as the loop below would check nothing.
    ASSERT_FALSE(phrases.empty()) << folder;

    ASSERT_NO_FATAL_FAILURE(Enter(route, folder));
    if (route.start) {
        ASSERT_NO_FATAL_FAILURE(route.start(*this));
    }
    ASSERT_TRUE(RunUntil([&] { return TrailerRunning(folder); }, 10000)) << folder << " never started";
    // The text, the box and the Skip button are measured below, so the start animation has to be
    // over first.
    ASSERT_TRUE(RunUntil([&] { return !Playing("screen\\" + folder + "\\start.xml"); }, 5000));

    for (size_t i = 0; i < phrases.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + " of " + folder);
        ASSERT_NO_FATAL_FAILURE(ExpectLine(folder, phrases[i]));
        // The last line is not clicked on, so the cut-scene is still playing when Skip is pressed.
        if (i + 1 < phrases.size()) {
            ASSERT_NO_FATAL_FAILURE(ClickOnToNextLine(folder, gLocTable.GetCommonString(phrases[i].key.c_str())));
        }
    }
    ASSERT_NO_FATAL_FAILURE(SkipWhereShown(folder));
    // Asked for up to ten seconds, since the scene may need time after the skip before it moves
    // on.
    EXPECT_TRUE(RunUntil([&] { return route.goesOn(*this); }, 10000)) << "after " << folder << " the scene never went on to "
                                                                       << route.after;
}

// No two cut-scenes speak the same line: each says what happens in its own scene.
TEST(CutSceneLines, EachLineBelongsToOneCutScene)
{
    // Maps each key to the first folder found to speak it.
    std::map<std::string, std::string> owner;
    for (const std::string& folder : CutSceneFolders())
        for (const Phrase& p : PhrasesOf(folder)) {
            // emplace leaves an existing entry alone, so a key met again still names its first
            // folder. Repeating a line within one cut-scene is allowed; the check fails only when
            // the two folders differ.
            const auto [it, fresh] = owner.emplace(p.key, folder);
            EXPECT_TRUE(fresh || it->second == folder) << "\"" << p.key << "\" is spoken in " << it->second << " and "
                                                       << folder;
        }
    // Keeps the test from passing on nothing: with no folders or empty phrase lists the loop above
    // would find no clash.
    EXPECT_GT(owner.size(), 40u);
}

// Makes one test per folder, named after it, so a failure shows its cut-scene at once. gtest takes
// only letters, digits and underscores in such names, which a new folder's name has to respect.
INSTANTIATE_TEST_SUITE_P(Data, EveryCutSceneTest, ::testing::ValuesIn(CutSceneFolders()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
