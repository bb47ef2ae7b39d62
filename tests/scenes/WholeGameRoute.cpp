#include "WholeGameRoute.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "core/Random.h"
#include "core/VyrnUtil.h"
#include "hogame/THiddenObjectsList.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "scenes/ScreenShot.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TDrawArea.h"
#include "scenes/location2/TPuzzle_2_4A.h"
#include "scenes/location2/TPuzzle_2_6B.h"
#include "scenes/location2/TScreen_2_2.h"
#include "scenes/location2/TScreen_2_3.h"
#include "scenes/location2/TScreen_2_4.h"
#include "scenes/location2/TScreen_2_5.h"
#include "scenes/location2/TScreen_2_6.h"
#include "scenes/location2/TScreen_2_7.h"
#include "scenes/location2/TScreen_2_8.h"
#include "scenes/location1/TScreen_1_2.h"
#include "scenes/location34/TScreen_3_1.h"
#include "tools/CrossBowReader.h"
#include "tools/Location2Reader.h"
#include "tools/MirrorRoomReader.h"
#include "tools/PaintingReader.h"
#include "scenes/location34/TScreen_3_2.h"

namespace route {

// ---- the driver ----

namespace {

int IntOf(const std::string& widget, const char* property) { return std::stoi(hotest::Prop(widget, property)); }

// What the widgets show, each picture of the data folder laid where its widget stands, in the order
// given (the later over the earlier), over what the layout's widget `under` shows: the screen as far as
// these widgets make it.
Vyrn::Rgba DrawnFromData(const std::vector<std::string>& widgets, const std::string& layout = {},
                         const std::string& under = {})
{
    Vyrn::Rgba screen(1024, 768, 0xFF000000);
    std::vector<std::pair<std::string, std::pair<int, int>>> pictures;
    if (!layout.empty()) {
        const layoutreader::Placed back = layoutreader::WidgetsOf(layout).at(under);
        pictures.push_back({back.picture, {back.x, back.y}});
    }
    for (const std::string& widget : widgets)
        pictures.push_back({hotest::Prop(widget, "Image"), {IntOf(widget, "Left"), IntOf(widget, "Top")}});
    for (const auto& [name, place] : pictures) {
        const Vyrn::Rgba picture = cluereader::LoadPicture(Vyrn::ImageFileName(name));
        const int left = place.first, top = place.second;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if ((picture.Get(x, y) >> 24) >= 128 && left + x >= 0 && top + y >= 0 && left + x < screen.width &&
                    top + y < screen.height)
                    screen.At(left + x, top + y) = picture.Get(x, y) | 0xFF000000u;
    }
    return screen;
}

// A picture's data name as the generator's record of its captions keys it: lower case, "\\" between
// folders, no extension.
std::string PictureKey(std::string name)
{
    name = LowerAscii(name);
    std::replace(name.begin(), name.end(), '/', '\\');
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && name.find('\\', dot) == std::string::npos)
        name.erase(dot);
    return name;
}

// What the widget's picture writes under its thing (the workbook's name for it, as the generator's
// record beside the pictures tells); empty when it writes nothing.
std::string CaptionOf(const std::string& widget)
{
    static const std::map<std::string, std::string> captions = [] {
        std::map<std::string, std::string> read;
        std::ifstream in(std::filesystem::path(vyrn_game_data_dir) / "captions.txt", std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            const size_t first = line.find('\t'), last = line.rfind('\t');
            if (first != std::string::npos && last > first)
                read.emplace(PictureKey(line.substr(0, first)), line.substr(last + 1));
        }
        return read;
    }();
    const auto it = captions.find(PictureKey(hotest::Prop(widget, "Image")));
    return it == captions.end() ? std::string() : it->second;
}

// A line of the list as it names its thing: its count of pieces ("Ship(1/4)") left off.
std::string ThingOfLine(std::string text)
{
    const size_t open = text.rfind('(');
    if (open != std::string::npos && !text.empty() && text.back() == ')' && text.find('/', open) != std::string::npos)
        text.erase(open);
    return text;
}

} // namespace

// The name a thing of the scene goes by: what its picture writes under it, or else the workbook's
// word for the thing its picture shows (a hammer drawn as a hammer writes no name).
std::string WholeGameRoute::NameOf(const std::string& widget)
{
    // Asked of every picture of the scene before each click: each widget's picture named once.
    static std::map<std::pair<std::string, std::string>, std::string> named;
    const std::string image = hotest::Prop(widget, "Image");
    const auto known = named.find({widget, image});
    if (known != named.end())
        return known->second;
    std::string name = CaptionOf(widget);
    if (name.empty()) {
        static const Vyrn::WorkbookTexts texts =
            Vyrn::ReadWorkbookTexts((std::filesystem::path(vyrn_game_data_dir) / "loc.xml").string());
        Vyrn::ImageRequest picture;
        picture.name = image;
        picture.widget = widget;
        name = Vyrn::DisplayWord(picture, texts);
    }
    named.emplace(std::make_pair(widget, image), name);
    return name;
}

std::vector<std::string> WholeGameRoute::ListShown(const THiddenObjectGame& game)
{
    std::vector<std::string> names;
    if (game.m_pObjectList == &app->m_HOListPic) {
        // The picture list: each thing still to find by its picture, which writes its name.
        for (const auto& [name, item] : app->m_HOListPic.m_Items)
            if (Visible(item.widgetName))
                names.push_back(NameOf(item.widgetName));
        return names;
    }
    for (int line = 1; line <= THiddenObjectsList::kMaxLines; ++line)
        for (const char* set : {"HOList_BItem", "HOList_Item"}) {
            const std::string widget = set + std::to_string(line);
            if (!gLayoutManager->FindWidget(widget) || !Visible(widget) || Prop(widget, "StrikeOut") == "1")
                continue;
            if (const std::string thing = ThingOfLine(Prop(widget, "Text")); !thing.empty())
                names.push_back(thing);
        }
    return names;
}

void WholeGameRoute::SavedAndLoadedAgain(GameState state)
{
    SaveNow();
    ASSERT_TRUE(app->LoadGame(ProfileFile()));
    ASSERT_EQ(app->m_iState, state);
    Run(1500);
}

void WholeGameRoute::Go(const std::string& target, GameState to)
{
    ASSERT_NO_FATAL_FAILURE(ClickInScene(target));
    ASSERT_TRUE(RunUntilState(to, 8000)) << target << " to " << to;
    Run(1500);
}

void WholeGameRoute::Walk(const std::vector<std::pair<std::string, GameState>>& ways)
{
    for (const auto& [target, to] : ways)
        ASSERT_NO_FATAL_FAILURE(Go(target, to));
}

void WholeGameRoute::Find(THiddenObjectGame& game, const std::string& widget)
{
    ASSERT_NO_FATAL_FAILURE(ClickInScene(widget));
    // A coin a find drops may fly over a whole panorama.
    ASSERT_TRUE(RunUntil([&] { return !game.IsFlyOutRunning(); }, 8000)) << widget;
    Run(100);
}

std::vector<std::string> WholeGameRoute::ListLinesShown(const THiddenObjectGame& game)
{
    std::vector<std::string> lines;
    if (game.m_pObjectList == &app->m_HOListPic) {
        for (const auto& [name, item] : app->m_HOListPic.m_Items)
            if (Visible(item.widgetName))
                lines.push_back(item.widgetName);
        return lines;
    }
    for (int line = 1; line <= THiddenObjectsList::kMaxLines; ++line)
        for (const char* set : {"HOList_BItem", "HOList_Item"}) {
            const std::string widget = set + std::to_string(line);
            if (gLayoutManager->FindWidget(widget) && Visible(widget))
                lines.push_back(Prop(widget, "Text") + (Prop(widget, "StrikeOut") == "1" ? "/struck" : ""));
        }
    return lines;
}

std::vector<std::string> WholeGameRoute::PicturedInTheScene()
{
    // The HUD's own: its menu and strip, and the pictures of its list, which stand for the things but
    // are not them.
    std::set<std::string> hud;
    if (const auto* widgets = gLayoutManager->GetLayoutWidgets(app->m_InGameMenu.GetGameMenuLayout()))
        for (hxWidget* w : *widgets)
            hud.insert(w->GetName());
    for (const auto& [name, item] : app->m_HOListPic.m_Items)
        hud.insert(item.widgetName);
    std::vector<std::string> pictured;
    for (const auto& [layout, widgets] : gLayoutManager->m_mapLayouts)
        for (hxWidget* w : widgets) {
            const std::string name = w->GetName();
            if (!hud.count(name) && name.find("GAMEMENU_") == std::string::npos && !app->m_Inventory.ContainsWidget(w) &&
                !Prop(name, "Image").empty())
                pictured.push_back(name);
        }
    std::sort(pictured.begin(), pictured.end());
    return pictured;
}

bool WholeGameRoute::ReachedAtItsMiddle(const std::string& widget)
{
    hxWidget* w = gLayoutManager->FindWidget(widget);
    int x = 0, y = 0;
    if (!w || !Visible(widget) || !ScreenCentre(widget, x, y) || x < 0 || y < 0 || x >= 1024 || y >= 768)
        return false;
    Vyrn::WidgetManager* manager = Vyrn::gLayoutApp->GetWidgetManager();
    return manager && manager->GetEnabledWidgetAt(x, y) == w->GetWidget();
}

bool WholeGameRoute::RecordsKeepUnfound(const THiddenObjectGame& game, const std::string& name)
{
    for (const HiddenObject& o : game.m_HiddenObjects)
        for (int i = 0; i < o.count; ++i)
            if (o.Widget[i] && !o.bFound[i] && NameOf(o.Widget[i]->GetName()) == name)
                return true;
    return false;
}

bool WholeGameRoute::RecordsFoundAll(const THiddenObjectGame& game)
{
    for (const HiddenObject& o : game.m_HiddenObjects)
        for (int i = 0; i < o.count; ++i)
            if (o.Widget[i] && !o.bFound[i])
                return false;
    return true;
}

void WholeGameRoute::FindAllShown(THiddenObjectGame& game, const std::vector<std::string>& skip, bool panorama)
{
    const auto skipped = [&](const std::string& name) {
        return std::any_of(skip.begin(), skip.end(), [&](const std::string& p) { return name.rfind(p, 0) == 0; });
    };
    // The list read again before each click (a found line gives its place to the next thing): the
    // first thing drawn whose picture goes by a name the list shows, shown and reached by a click at its
    // middle, clicked. What a click gave nothing for (a thing locked yet, or only drawn like the thing) is
    // left until the list changes: a find may have freed it.
    std::set<std::string> tried, misnamed;
    std::vector<std::string> linesBefore;
    const GameState scene = app->m_iState;
    for (int clicks = 0; clicks < 200; ++clicks) {
        LowerStrip();
        // The last find may end the scene: the list shown then is the next scene's.
        if (app->m_iState != scene)
            return;
        // The panel may still be coming down over the list's lines.
        RunUntil([&] { return !ListShown(game).empty(); }, 2000);
        const std::vector<std::string> listed = ListShown(game);
        if (const std::vector<std::string> lines = ListLinesShown(game); lines != linesBefore) {
            tried.clear();
            linesBefore = lines;
        }
        const std::vector<std::string> pictured = PicturedInTheScene();
        std::string next;
        for (const std::string& name : listed) {
            bool named = false;
            for (const std::string& widget : pictured) {
                if (NameOf(widget) != name)
                    continue;
                named = true;
                if (!next.empty() || skipped(widget) || tried.count(widget) || !Visible(widget))
                    continue;
                if (panorama && !ReachedAtItsMiddle(widget)) {
                    // Looked for along the panorama: dragged until it is in view.
                    ASSERT_NO_FATAL_FAILURE(DragIntoView(widget));
                    LowerStrip();
                }
                if (ReachedAtItsMiddle(widget))
                    next = widget;
                else if (panorama)
                    tried.insert(widget);
            }
            if (!named && misnamed.insert(name).second) {
                std::string things;
                for (const std::string& widget : pictured)
                    if (Visible(widget) && !NameOf(widget).empty())
                        things += " " + widget + "=\"" + NameOf(widget) + "\"";
                ADD_FAILURE() << "the list shows \"" << name << "\", which no thing of the scene is named; the things"
                              << " drawn are named:" << things;
            }
        }
        if (next.empty()) {
            // A line still showing stands for a thing not found yet, though none can be reached now.
            for (const std::string& name : listed)
                EXPECT_TRUE(RecordsKeepUnfound(game, name))
                    << "the list shows \"" << name << "\" still to find, but every thing so named is found";
            return;
        }
        SCOPED_TRACE(next);
        tried.insert(next);
        ASSERT_NO_FATAL_FAILURE(Find(game, next));
    }
    ADD_FAILURE() << "two hundred clicks and the list still shows things to find";
}

void WholeGameRoute::FindAllUntilTheFoundWindow(THiddenObjectGame& game, const std::vector<std::string>& skip)
{
    for (int round = 0; round < 4 && !app->m_FoundWindow.IsShown(); ++round) {
        ASSERT_NO_FATAL_FAILURE(FindAllShown(game, skip));
        RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 3000);
    }
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow(3000));
}

void WholeGameRoute::Use(const std::string& item, const std::string& place)
{
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip(item));
    ASSERT_NO_FATAL_FAILURE(UseOn(place));
    Run(300);
}

void WholeGameRoute::Carry(const std::string& item, const std::string& place)
{
    ASSERT_NO_FATAL_FAILURE(ClickInScene(item));
    ASSERT_NE(Held(), nullptr) << item;
    ASSERT_NO_FATAL_FAILURE(ClickInScene(place));
    Run(300);
}

void WholeGameRoute::ClickThroughTrailer(const std::string& name)
{
    const std::string layout = "screen\\" + name + "\\layout.xml";
    ASSERT_TRUE(RunUntil([&] { return gLayoutManager->GetLayoutWidgets(layout) != nullptr; }, 5000)) << name;
    for (int i = 0; i < 10 && gLayoutManager->GetLayoutWidgets(layout); ++i) {
        ClickShown(name + "_Back");
        Run(800);
    }
    ASSERT_EQ(gLayoutManager->GetLayoutWidgets(layout), nullptr) << name;
}

void WholeGameRoute::Await(const char* item, int maxMs)
{
    ASSERT_TRUE(RunUntil([&] { return app->m_Inventory.HasItem(item); }, maxMs)) << item;
}

void WholeGameRoute::ClickThroughSlides(const std::string& prefix, int slides, GameState to, int maxMs)
{
    ASSERT_TRUE(RunUntil([&] {
        if (app->m_iState == to)
            return true;
        for (int n = 1; n <= slides; ++n)
            if (Click(prefix + std::to_string(n) + "_Back"))
                break;
        return false;
    }, maxMs)) << prefix;
    Run(1500);
}

int WholeGameRoute::SavedInventoryObjects()
{
    TiXmlDocument doc;
    if (!doc.LoadFile(ProfileFile().c_str()) || !doc.RootElement())
        return -1;
    const TiXmlElement* strip = doc.RootElement()->FirstChildElement("Inventory");
    int n = 0;
    for (const TiXmlElement* o = strip ? strip->FirstChildElement("Object") : nullptr; o;
         o = o->NextSiblingElement("Object"))
        ++n;
    return n;
}

void WholeGameRoute::ExpectSaved(const LocationEnd& end)
{
    SaveNow();
    EXPECT_EQ(SavedProfileState(), end.state);
    for (const std::string& element : end.elements)
        EXPECT_TRUE(SavedState(element)) << element;
    if (end.inventoryEmpty) {
        EXPECT_EQ(SavedInventoryObjects(), 0);
    }
}

// ---- location 2: from the plane in the snow to the camp ----

void WholeGameRoute::ArriveInThePlane()
{
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer0202A"));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_2_2, {}, true}));
}

void WholeGameRoute::PlaneSearchToTheCrossBow()
{
    auto* plane = ScreenOf<TScreen_2_2>(STATE_SCREEN_2_2);
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*plane, {"HO_arrow", "HO_rope"}));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*plane));
    ASSERT_TRUE(RunUntil([&] { return plane->m_bGameFinnished; }, 5000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer0202B"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_7, 5000));
    Run(1200);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_2_7, {"Screen_2_2"}, false}));
}

void WholeGameRoute::CrossBowBuiltAndTheRopeShot()
{
    auto* bow = ScreenOf<TScreen_2_7>(STATE_SCREEN_2_7);
    // Each loose part clicked and dropped, by its reference point, where the shadow of its shape lies.
    for (const char* part : {"a_p2", "a_p3", "a_p4", "arrow_p1", "arrow_p2"}) {
        SCOPED_TRACE(part);
        ASSERT_NO_FATAL_FAILURE(ClickInScene(std::string("!") + part));
        ASSERT_EQ(bow->m_strDraggedPart, part);
        const auto [left, top] = crossbowreader::PlaceSeenInData(part);
        ASSERT_GE(left, 0) << "no shadow shows the part's place";
        const int x = left + std::stoi(Prop(part, "PointerX"));
        const int y = top + std::stoi(Prop(part, "PointerY"));
        MoveTo(x, y);
        Run(100);
        ClickAt(x, y);
        Run(100);
        ASSERT_TRUE(bow->m_PartPlaces[part].bPlaced);
    }
    ASSERT_NO_FATAL_FAILURE(Carry("arrow", "target_arrow"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("!a_p5"));
    {
        const auto [left, top] = crossbowreader::PlaceSeenInData("a_p5");
        ASSERT_GE(left, 0) << "no shadow shows the part's place";
        const int x = left + std::stoi(Prop("a_p5", "PointerX"));
        const int y = top + std::stoi(Prop("a_p5", "PointerY"));
        MoveTo(x, y);
        Run(100);
        ClickAt(x, y);
        Run(100);
    }
    ASSERT_TRUE(bow->m_arbaletComplete);
    ASSERT_NO_FATAL_FAILURE(Carry("rope_1", "rope_target"));
    ASSERT_NO_FATAL_FAILURE(Go("arbalet_complete", STATE_SCREEN_2_2));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_arbalet", "arrow_shoot_target"));
    auto* plane = ScreenOf<TScreen_2_2>(STATE_SCREEN_2_2);
    ASSERT_TRUE(RunUntil([&] { return plane->m_bArbaletUsed; }, 5000));
    Run(500);
    ASSERT_NO_FATAL_FAILURE(Go("Target_Screen_2_9", STATE_SCREEN_2_9));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_2_9, {"Screen_2_2", "Screen_2_7", "Screen_2_9"}, false}));
}

void WholeGameRoute::LionStatueNote()
{
    auto* statue = ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4);
    ASSERT_NO_FATAL_FAILURE(Go("Target_Screen_2_4", STATE_SCREEN_2_4));
    // The note and its chalk; the cut-scene on closing it.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom3"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(ClickInScene("chalk_blue"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_chalk_blue"));
    Run(1500);
    ASSERT_TRUE(ClickShown(app->m_zoomFrame.m_strCloseButton));
    ASSERT_TRUE(RunUntil([&] { return statue->m_iCurState == 1; }, 5000));
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer0204A"));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_2_4, {"Screen_2_4"}, false}));
}

void WholeGameRoute::IceMelodyTempleAndBirdCoin()
{
    auto* statue = ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4);
    // Each piece of the ice clicked once to hear its note, then the zoom opened afresh and the melody
    // the horn's notes tell played on the pieces that sound them, a wrong third note first.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom2"));
    ASSERT_TRUE(Settle());
    std::map<std::string, std::string> pieceOf;
    for (int n = 1; n <= 9; ++n) {
        const std::string piece = "zoom2_i" + std::to_string(n) + "_b";
        if (!gLayoutManager->FindWidget(piece) || Prop(piece, "OnClickCallback") != "s24_lock_click")
            continue;
        ClearComment();
        ASSERT_NO_FATAL_FAILURE(ClickInScene(piece));
        if (Comment().rfind("Note ", 0) == 0)
            pieceOf[Comment().substr(5)] = piece;
    }
    ASSERT_TRUE(ClickShown(app->m_zoomFrame.m_strCloseButton));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom2"));
    ASSERT_TRUE(Settle());
    std::vector<std::string> tune;
    for (const std::string& note : m_hornNotes) {
        ASSERT_EQ(pieceOf.count(note), 1u) << "no ice piece sounds " << note;
        tune.push_back(pieceOf.at(note));
    }
    ASSERT_GE(tune.size(), 3u);
    std::vector<std::string> clicks{tune[0], tune[1], tune[0]};
    clicks.insert(clicks.end(), tune.begin(), tune.end());
    for (const std::string& piece : clicks)
        ASSERT_NO_FATAL_FAILURE(ClickInScene(piece));
    ASSERT_TRUE(RunUntil([&] { return statue->m_bIceDown; }, 8000));
    Run(300);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom2_reel_with_hook"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_reel_and_hook"));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom2_chalk_yell"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_chalk_yell"));
    Run(1500);
    ASSERT_TRUE(statue->m_bZoom2Complete);
    ASSERT_TRUE(ClickShown(app->m_zoomFrame.m_strCloseButton));
    ASSERT_TRUE(Settle());
    // Through the temple to the mirror room: the lion's head, the closet and its chalk.
    ASSERT_NO_FATAL_FAILURE(Go("Target_Zoom2", STATE_SCREEN_2_8));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("lion_head"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_lion_head"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("door"));
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer0208B"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("chalk_white"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_chalk_white"));
    Run(1000);
    // Back at the statue the head goes on and lets the bird coin fall.
    ASSERT_NO_FATAL_FAILURE(Go("Target_Back", STATE_SCREEN_2_4));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_lion_head", "Target_Head"));
    ASSERT_TRUE(statue->m_bLionHead);
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("coin_bird"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_coin_bird"));
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_2_4, {"Screen_2_4", "Screen_2_8"}, false}));
}

void WholeGameRoute::LeverHornAndWindmillThenTheBarrels()
{
    // The lever lies by the barrels, which stand still without the windmill.
    ASSERT_NO_FATAL_FAILURE(Go("Target_Door", STATE_PUZZLE_2_4A));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzlea_lever_nepal"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_lever_nepal"));
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(Walk({{"Target_Back", STATE_SCREEN_2_4},
                                  {"Target_Back", STATE_SCREEN_2_9},
                                  {"Target_Screen_2_5", STATE_SCREEN_2_5}}));
    auto* snow = ScreenOf<TScreen_2_5>(STATE_SCREEN_2_5);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_lever_nepal", "lever_target"));
    ASSERT_TRUE(RunUntil([&] { return snow->m_bLeverInstalled; }, 4000));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("lever_target"));
    ASSERT_TRUE(RunUntil([&] {
        return std::any_of(snow->m_TargetObjects.begin(), snow->m_TargetObjects.end(),
                           [](const TargetObject& t) { return t.Widget == "gorn_target"; });
    }, 4000));
    ClearComment();
    ASSERT_NO_FATAL_FAILURE(ClickInScene("gorn_target"));
    // The horn names its notes: "Notes: E#, A#, ...".
    const std::string notes = Comment();
    ASSERT_NE(notes.find(':'), std::string::npos) << notes;
    m_hornNotes.clear();
    for (size_t at = notes.find(':') + 1; at < notes.size();) {
        const size_t comma = std::min(notes.find(',', at), notes.size());
        std::string note = notes.substr(at, comma - at);
        note.erase(0, note.find_first_not_of(' '));
        note.erase(note.find_last_not_of(' ') + 1);
        m_hornNotes.push_back(note);
        at = comma + 1;
    }
    ASSERT_TRUE(RunUntil([&] { return snow->m_bSnowOut; }, 5000));
    Run(500);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("buddha_target"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*snow));
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow(6000));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_windmill"));
    ASSERT_TRUE(Settle());
    // The windmill set on the barrels' mount, the barrels kept turning to the end.
    ASSERT_NO_FATAL_FAILURE(Walk({{"Target_Back", STATE_SCREEN_2_9},
                                  {"Target_Screen_2_4", STATE_SCREEN_2_4},
                                  {"Target_Door", STATE_PUZZLE_2_4A}}));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_windmill", "Target_Mill"));
    auto* barrels = ScreenOf<TPuzzle_2_4A>(STATE_PUZZLE_2_4A);
    ASSERT_TRUE(barrels->m_bFanSet);
    MoveTo(512, 200);
    Run(300);
    for (int round = 0; round < 300 && !barrels->m_bRigel2; ++round)
        ASSERT_NO_FATAL_FAILURE(PushAllBarrels());
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_4, 8000));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_2_4, {"Screen_2_5", "Puzzle_2_4A"}, false}));
}

void WholeGameRoute::GongRoomSearch()
{
    ASSERT_NO_FATAL_FAILURE(Go("Target_Door", STATE_SCREEN_2_6));
    auto* room = ScreenOf<TScreen_2_6>(STATE_SCREEN_2_6);
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*room));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("fan"));
    Run(500);
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*room));
    ASSERT_NO_FATAL_FAILURE(Carry("kalatushka", "Target_Gong"));
    Run(500);
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*room));
    ASSERT_NO_FATAL_FAILURE(Carry("neck_stone_1", "Target_Necklace1"));
    ASSERT_NO_FATAL_FAILURE(Carry("neck_stone_2", "Target_Necklace2"));
    Run(500);
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*room));
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow(6000));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_autogen"));
    ASSERT_TRUE(app->m_Inventory.HasItem("inventory_painting"));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_2_6, {"Screen_2_6"}, false}));
}

void WholeGameRoute::PlaneDoorCutAndTheFireplace()
{
    ASSERT_NO_FATAL_FAILURE(Walk({{"Target_Back", STATE_SCREEN_2_4},
                                  {"Target_Back", STATE_SCREEN_2_9},
                                  {"Target_goto_back", STATE_SCREEN_2_2}}));
    auto* plane = ScreenOf<TScreen_2_2>(STATE_SCREEN_2_2);
    // The welder lit in the open door's zoom, its line traced by one drag.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(Use("inventory_autogen", "zoom1_autogen_target"));
    ASSERT_TRUE(plane->m_bFireInstalled);
    ASSERT_NE(plane->m_drawArea, nullptr);
    // The line its door shows, traced.
    const std::vector<std::pair<int, int>> path = location2reader::CutLineTrace(
        DrawnFromData({"zoom1_door_target"}), IntOf("zoom1_door_target", "Left"), IntOf("zoom1_door_target", "Top"),
        IntOf("zoom1_door_target", "Width"), IntOf("zoom1_door_target", "Height"));
    ASSERT_GE(path.size(), 2u);
    Press(path[0].first, path[0].second);
    for (size_t i = 1; i < path.size(); ++i)
        DragTo(path[i].first, path[i].second);
    Release(path.back().first, path.back().second);
    ASSERT_TRUE(RunUntil([&] { return plane->m_bDoorOpened; }, 3000));
    Run(2000);
    ASSERT_NO_FATAL_FAILURE(Go("zoom1_target_screen23", STATE_SCREEN_2_3));
    // The fireplace's first search, the close-up's cover slid away; the rusk and three cut-scenes.
    auto* fireplace = ScreenOf<TScreen_2_3>(STATE_SCREEN_2_3);
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*fireplace, {"zoom1_"}));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_fore"));
    ASSERT_TRUE(RunUntil([] { return !Playing("screen\\screen_2_3\\zoom_1\\open.xml"); }, 3000));
    Run(100);
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*fireplace));
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow(5000));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_rusk"));
    for (const char* folder : {"Trailer0203A", "Trailer0203B", "Trailer0203C"}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(RunUntil([&] { return TrailerRunning(folder); }, 3000));
        ASSERT_NO_FATAL_FAILURE(ClickThrough(folder));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_2_3, {"Screen_2_2", "Screen_2_3"}, false}));
}

void WholeGameRoute::MouseMaze()
{
    ASSERT_NO_FATAL_FAILURE(Walk({{"Target_Goto_back2", STATE_SCREEN_2_2},
                                  {"Target_Screen_2_9", STATE_SCREEN_2_9},
                                  {"Target_Screen_2_4", STATE_SCREEN_2_4},
                                  {"Target_Door", STATE_SCREEN_2_6}}));
    auto* room = ScreenOf<TScreen_2_6>(STATE_SCREEN_2_6);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_rusk", "Target_Rusk"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_reel_and_hook", "Target_Mouse"));
    ASSERT_TRUE(RunUntil([&] { return room->m_bZoomPuzzle; }, 8000));
    ASSERT_TRUE(Settle());
    const auto moving = [] {
        AnimationContainer* move = CachedSceneAnimation(TScreen_2_6::kMoveAnimation);
        return move && !move->m_bPaused;
    };
    // A way over every red chalk to the exit, as the maze's back shows it, clicked corner by corner.
    // The grid as the layout lays its squares ("cell<row>_<column>", each a square's size).
    const int kPitch = IntOf("cell0_0", "Width");
    int rows = 0, columns = 0;
    for (const auto& [name, placed] : layoutreader::WidgetsOf("screen\\Puzzle_2_6A\\layout.xml")) {
        int row = 0, column = 0;
        if (std::sscanf(name.c_str(), "cell%d_%d", &row, &column) == 2)
            rows = std::max(rows, row + 1), columns = std::max(columns, column + 1);
    }
    ASSERT_GT(kPitch, 0);
    location2reader::Maze maze = location2reader::ReadMaze(DrawnFromData({"puzzle_2_6a_back"}), IntOf("cell0_0", "Left"),
                                                           IntOf("cell0_0", "Top"), rows, columns, kPitch);
    ASSERT_FALSE(maze.chalks.empty());
    const auto squareOf = [&](const std::string& widget) {
        return std::make_pair((IntOf(widget, "Top") + IntOf(widget, "Height") / 2 - IntOf("cell0_0", "Top")) / kPitch,
                              (IntOf(widget, "Left") + IntOf(widget, "Width") / 2 - IntOf("cell0_0", "Left")) / kPitch);
    };
    const auto start = squareOf("puzzle_2_6a_mouse"), exit = squareOf("puzzle_2_6a_exit");
    maze.floor.insert(start);
    maze.floor.insert(exit);
    const auto corners = location2reader::Corners(start, location2reader::WayThrough(maze, start, exit));
    ASSERT_FALSE(corners.empty());
    for (const auto& [row, column] : corners) {
        const std::string cell = "cell" + std::to_string(row) + "_" + std::to_string(column);
        SCOPED_TRACE(cell);
        ASSERT_NO_FATAL_FAILURE(ClickInScene(cell));
        ASSERT_TRUE(RunUntil([&] { return !moving(); }, 5000));
        Run(50);
    }
    ASSERT_TRUE(room->m_bMouseSolved);
    ASSERT_TRUE(RunUntil([&] { return !room->m_bZoomPuzzle; }, 8000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_2_6, {"Screen_2_6"}, false}));
}

void WholeGameRoute::RedChalkAndTheSecondFireplaceSearch()
{
    // The mouse's rope lowers the red chalk within reach.
    ASSERT_NO_FATAL_FAILURE(Go("Target_Back", STATE_SCREEN_2_4));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Mouse"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_target_red"));
    ASSERT_TRUE(RunUntil([] { return !Playing("screen\\screen_2_4\\zoom_1\\rope.xml"); }, 5000));
    Run(300);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_chalk_red"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_chalk_red"));
    // The close-up closes by itself, solved.
    auto* statue = ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4);
    ASSERT_TRUE(RunUntil([&] { return !statue->m_bZoom1; }, 8000));
    ASSERT_TRUE(Settle());
    // Back in the fireplace the second search: the boot and the matches free footprint and coal.
    ASSERT_NO_FATAL_FAILURE(Walk({{"Target_Back", STATE_SCREEN_2_9}, {"Target_goto_back", STATE_SCREEN_2_2}}));
    // The cut door leads straight in now.
    ASSERT_NO_FATAL_FAILURE(Go("Target_Zoom1", STATE_SCREEN_2_3));
    auto* fireplace = ScreenOf<TScreen_2_3>(STATE_SCREEN_2_3);
    ASSERT_EQ(fireplace->m_iCurState, 2);
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*fireplace));
    ASSERT_NO_FATAL_FAILURE(Carry("i_boot", "i_boot_target"));
    ASSERT_TRUE(RunUntil([&] { return fireplace->m_bFootprintActive; }, 5000));
    ASSERT_NO_FATAL_FAILURE(Carry("i_matches", "fire_target"));
    ASSERT_TRUE(RunUntil([&] { return fireplace->m_bCoalActive; }, 5000));
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*fireplace));
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow(5000));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_coal"));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_2_3, {"Screen_2_3", "Screen_2_4"}, false}));
}

void WholeGameRoute::PaintingAndMonkCoin()
{
    ASSERT_NO_FATAL_FAILURE(Walk({{"Target_Goto_back2", STATE_SCREEN_2_2},
                                  {"Target_Screen_2_9", STATE_SCREEN_2_9},
                                  {"Target_Screen_2_5", STATE_SCREEN_2_5}}));
    auto* snow = ScreenOf<TScreen_2_5>(STATE_SCREEN_2_5);
    // The painting brought from the gong room goes up as the scene is entered.
    ASSERT_TRUE(snow->m_bPaintingFound);
    ASSERT_FALSE(app->m_Inventory.HasItem("inventory_painting"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Puzzle_2_5a"));
    ASSERT_TRUE(Settle());
    for (const char* chalk : {"inventory_coal", "inventory_chalk_red", "inventory_chalk_yell", "inventory_chalk_blue",
                              "inventory_chalk_white"}) {
        SCOPED_TRACE(chalk);
        ASSERT_NO_FATAL_FAILURE(Use(chalk, "puzzlea_whole_target"));
    }
    // Each area in the colour the small finished painting beside the outline shows; the first one
    // painted with another chalk first and mended last.
    const auto paint = [&](const std::string& chalk, const std::string& area) {
        if (!Held() || std::string(Held()->GetName()) != chalk) {
            ASSERT_NO_FATAL_FAILURE(ClickInScene(chalk));
        }
        ASSERT_NO_FATAL_FAILURE(ClickInScene(area));
    };
    const auto seen = paintingreader::ChalksSeenInData();
    ASSERT_EQ(seen.size(), static_cast<size_t>(TScreen_2_5::kAreas));
    const auto wrong = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.second != seen[0].second; });
    ASSERT_NE(wrong, seen.end()) << "the small painting shows one colour only";
    ASSERT_NO_FATAL_FAILURE(paint(wrong->second, seen[0].first));
    for (size_t i = 1; i < seen.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(paint(seen[i].second, seen[i].first));
    ASSERT_NO_FATAL_FAILURE(paint(seen[0].second, seen[0].first));
    ASSERT_TRUE(RunUntil([&] { return snow->m_bPuzzleSolved; }, 4000));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzlea_coin_monk"));
    ASSERT_TRUE(
        RunUntil([&] { return app->m_Inventory.HasItem("inventory_coin_monk") && !snow->m_bZoomPuzzle; }, 8000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_2_5, {"Screen_2_5"}, false}));
}

void WholeGameRoute::CoinMachineLotus()
{
    ASSERT_NO_FATAL_FAILURE(Walk({{"Target_Back", STATE_SCREEN_2_9},
                                  {"Target_Screen_2_4", STATE_SCREEN_2_4},
                                  {"Target_Door", STATE_SCREEN_2_6},
                                  {"Target_PuzzleBudha", STATE_PUZZLE_2_6B}}));
    auto* machine = ScreenOf<TPuzzle_2_6B>(STATE_PUZZLE_2_6B);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_coin_bird", "puzzle26b_coin_2"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_coin_monk", "puzzle26b_coin_4"));
    // The coins swapped until each shows the sign carved over its slot.
    std::vector<std::string> shown;
    std::vector<location2reader::Box> slots;
    for (int n = 1; n <= TPuzzle_2_6B::kSlots; ++n) {
        const std::string slot = "puzzle26b_coin_" + std::to_string(n);
        shown.push_back(slot);
        slots.push_back({IntOf(slot, "Left"), IntOf(slot, "Top"), IntOf(slot, "Width"), IntOf(slot, "Height")});
    }
    for (int swaps = 0;; ++swaps) {
        const std::vector<int> wanted = location2reader::CoinWantedIn(DrawnFromData(shown, "screen\\Puzzle_2_6B\\layout.xml", "back"), slots);
        size_t wrong = 0;
        while (wrong < wanted.size() && wanted[wrong] == static_cast<int>(wrong))
            ++wrong;
        if (wrong == wanted.size())
            break;
        ASSERT_LT(swaps, TPuzzle_2_6B::kSlots);
        ASSERT_GE(wanted[wrong], 0) << "no coin shows the sign over slot " << wrong + 1;
        ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzle26b_coin_" + std::to_string(wrong + 1)));
        ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzle26b_coin_" + std::to_string(wanted[wrong] + 1)));
    }
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ScreenCentre("puzzle26b_m_wheel", x, y));
    Press(x, y);
    ASSERT_TRUE(machine->m_bLeverHeld);
    DragTo(x, 650);
    const auto rising = [] {
        AnimationContainer* holder = gAnimationManager->GetAnimation("screen\\Puzzle_2_6B\\holder_up.xml");
        return holder && !holder->m_bPaused;
    };
    ASSERT_TRUE(RunUntil(rising, 5000));
    Release(x, 650);
    ASSERT_TRUE(RunUntil([&] { return machine->m_bFlowerVisible; }, 30000));
    ASSERT_TRUE(RunUntil([&] { return !machine->m_PickableObjects.empty(); }, 10000));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzle26b_lotus"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_lotos"));
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(Go("puzzle26b_goto_back", STATE_SCREEN_2_6));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_2_6, {"Puzzle_2_6B"}, false}));
}

void WholeGameRoute::LotusAndMirror()
{
    ASSERT_NO_FATAL_FAILURE(Walk({{"Target_Back", STATE_SCREEN_2_4},
                                  {"Target_Back", STATE_SCREEN_2_9},
                                  {"Target_Screen_2_5", STATE_SCREEN_2_5}}));
    auto* snow = ScreenOf<TScreen_2_5>(STATE_SCREEN_2_5);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("buddha_target"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(Use("inventory_lotos", "zoom1_target_lotus"));
    ASSERT_TRUE(snow->m_bLotusPlaced);
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_mirror"));
    ASSERT_TRUE(RunUntil([&] { return app->m_Inventory.HasItem("inventory_mirror") && !snow->m_bZoom1; }, 8000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_2_5, {"Screen_2_5"}, false}));
}

void WholeGameRoute::MirrorRoomFinale()
{
    ASSERT_NO_FATAL_FAILURE(Walk({{"Target_Back", STATE_SCREEN_2_9},
                                  {"Target_Screen_2_4", STATE_SCREEN_2_4},
                                  {"Target_Zoom2", STATE_SCREEN_2_8}}));
    auto* room = ScreenOf<TScreen_2_8>(STATE_SCREEN_2_8);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_mirror", "target_mirror"));
    // The beam followed on the screen: the first mirror it reaches beyond those followed is turned
    // through its turns, the beam followed on from each, until it has reached every lamp but the
    // closet's.
    ASSERT_NO_FATAL_FAILURE(LookAtTheScreen());
    Run(500);
    const mirrorreader::Room drawn = mirrorreader::RoomOf();
    ASSERT_FALSE(drawn.lamps.empty());
    std::set<int> lampsSeen;
    const auto everyLamp = [&] { return lampsSeen.size() + 1 >= drawn.lamps.size(); };
    const auto look = [&] {
        const mirrorreader::Seen seen = mirrorreader::Read(screenshot::Shot(*app, "mirror_room"), drawn);
        lampsSeen.insert(seen.lamps.begin(), seen.lamps.end());
        return seen;
    };
    const auto turn = [&](const mirrorreader::Box& mirror) {
        ClickAt(mirror.cx(), mirror.cy());
        Run(50);
    };
    ASSERT_NO_FATAL_FAILURE(mirrorreader::FollowBeam(drawn, {}, look, turn, everyLamp));
    ASSERT_TRUE(everyLamp()) << "the beam was not seen to reach every lamp";
    LookAway();
    for (int lamp = 1; lamp < static_cast<int>(drawn.lamps.size()); ++lamp)
        ASSERT_TRUE(RunUntil([&] { return room->m_bLightEnabled[lamp - 1]; }, 5000)) << lamp;
    ASSERT_TRUE(room->AllLampsEnabled());
    ASSERT_NO_FATAL_FAILURE(ClickInScene("target_zoom"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_ring_2"));
    ASSERT_TRUE(RunUntil([&] { return room->m_bScullDoorOpened; }, 4000));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_scull"));
    // The room's cut-scene and both trailers clicked through to the camp.
    ASSERT_TRUE(RunUntil([&] { return Playing("Screen\\Trailer0208A\\loop1.xml"); }, 10000));
    ClickAt(512, 300);
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_208_end"));
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_208_end2"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_1, 5000));
    Run(1500);
}

void WholeGameRoute::PlayLocation2()
{
    ASSERT_NO_FATAL_FAILURE(PlaneSearchToTheCrossBow());
    ASSERT_NO_FATAL_FAILURE(CrossBowBuiltAndTheRopeShot());
    ASSERT_NO_FATAL_FAILURE(LionStatueNote());
    ASSERT_NO_FATAL_FAILURE(LeverHornAndWindmillThenTheBarrels());
    ASSERT_NO_FATAL_FAILURE(IceMelodyTempleAndBirdCoin());
    ASSERT_NO_FATAL_FAILURE(GongRoomSearch());
    ASSERT_NO_FATAL_FAILURE(PlaneDoorCutAndTheFireplace());
    ASSERT_NO_FATAL_FAILURE(MouseMaze());
    ASSERT_NO_FATAL_FAILURE(RedChalkAndTheSecondFireplaceSearch());
    ASSERT_NO_FATAL_FAILURE(PaintingAndMonkCoin());
    ASSERT_NO_FATAL_FAILURE(CoinMachineLotus());
    ASSERT_NO_FATAL_FAILURE(LotusAndMirror());
    ASSERT_NO_FATAL_FAILURE(MirrorRoomFinale());
    // The camp: every scene of location 2 saved, nothing carried over.
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_1,
                                         {"Screen_2_2", "Screen_2_3", "Screen_2_4", "Screen_2_5", "Screen_2_6",
                                          "Screen_2_7", "Screen_2_8", "Screen_2_9", "Puzzle_2_4A", "Puzzle_2_6B"},
                                         true}));
}

// ---- location 1: from the camp to the hall ----

void WholeGameRoute::CampToTheTent()
{
    TScreen_1_1* camp = Camp();
    ASSERT_NE(camp, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickThroughTheCutScene());
    // The tent's place, the search for its parts, the tent put up.
    ASSERT_TRUE(ClickShown("Target_Tent"));
    for (const std::string& object : CampObjects()) {
        ASSERT_TRUE(ClickShown(object)) << object;
        Run(1500);
    }
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow(5000));
    ASSERT_TRUE(camp->m_bTentGameSolved);
    ASSERT_NO_FATAL_FAILURE(PutUpTheTent());
    ASSERT_TRUE(camp->m_bRopesPut);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 8000));
    // The five coins and the six stones, wherever the panorama shows them.
    for (const char* coin : {"hint_5", "hint_1", "hint_2", "hint_3", "hint_4"}) {
        ASSERT_NO_FATAL_FAILURE(BringIntoView(coin));
        ASSERT_TRUE(ClickShown(coin)) << coin;
        Run(1200);
    }
    for (int i = 1; i <= 6; ++i) {
        const std::string stone = "b_" + std::to_string(i);
        ASSERT_NO_FATAL_FAILURE(BringIntoView(stone));
        ASSERT_TRUE(ClickShown(stone)) << stone;
        Run(1200);
        ASSERT_TRUE(app->m_Inventory.HasItem(("inventory_s1_1_lock_part" + std::to_string(i)).c_str())) << stone;
    }
    ASSERT_NO_FATAL_FAILURE(BringIntoView("Target_Screen_1_2"));
    ASSERT_TRUE(ClickShown("Target_Screen_1_2"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_2, 5000));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_2, {"Screen_1_1"}, false}));
}

void WholeGameRoute::TentFirstSearchAndBack()
{
    auto* tent = ScreenOf<TScreen_1_2>(STATE_SCREEN_1_2);
    ASSERT_NE(tent, nullptr);
    for (const char* target : {"Target_Lemur", "Target_BackPack", "Target_TapeRecorder"})
        ASSERT_NO_FATAL_FAILURE(ClickInScene(target));
    ASSERT_NO_FATAL_FAILURE(FindAllUntilTheFoundWindow(*tent));
    ASSERT_NO_FATAL_FAILURE(Go("goto_back", STATE_SCREEN_1_1));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_1, {"Screen_1_1", "Screen_1_2"}, false}));
}

// Location 1 from the camp to the hall of location 4.
void WholeGameRoute::PlayLocation1()
{
    ASSERT_NO_FATAL_FAILURE(CampToTheTent());
    ASSERT_NO_FATAL_FAILURE(TentFirstSearchAndBack());
    ASSERT_NO_FATAL_FAILURE(PlayLocation1ToTheShip());
    ASSERT_NO_FATAL_FAILURE(PlayLocation1FromTheShip());
}

// ---- location 3: from the story intro to the plane ----

void WholeGameRoute::StoryIntroToTheShore()
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerWith("", STATE_INTRO));
    menuPlayer = true;
    app->m_SoundEffects.LoadTable();
    ASSERT_NO_FATAL_FAILURE(ClickThroughSlides("intro", 6, STATE_SCREEN_3_1, 60000));
}

void WholeGameRoute::ShoreTutorialAccepted()
{
    ASSERT_TRUE(RunUntil([] { return TrailerRunning("Trailer0301A"); }, 10000));
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0301A"));
    ASSERT_TRUE(ClickShown("YN_YesButton"));
    Run(1000);
}

void WholeGameRoute::FishGivenToTheCrab()
{
    ASSERT_NO_FATAL_FAILURE(ClickBeside("Target_Zoom3"));
    Run(2500);
    ASSERT_NO_FATAL_FAILURE(ClickBeside("inventory_fish", 745));
    ASSERT_NE(Held(), nullptr);
    Run(500);
    ASSERT_NO_FATAL_FAILURE(ClickBeside("zoom_3_fish_target"));
    Run(3000);
}

void WholeGameRoute::ScrewdriverTakenOnToTheHut()
{
    ASSERT_NO_FATAL_FAILURE(ClickBeside("zoom_3_screwdriver"));
    Run(2500);
    ASSERT_NO_FATAL_FAILURE(Await("inventory_screwdriver"));
    ASSERT_NO_FATAL_FAILURE(ClickBeside("Target_S0301"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_3_2, 8000));
    Run(1500);
}

void WholeGameRoute::ShoreTutorialToTheHut()
{
    // The tutorial accepted and followed: the fish to the crab, the screwdriver, the way to the hut.
    ASSERT_NO_FATAL_FAILURE(ShoreTutorialAccepted());
    ASSERT_NO_FATAL_FAILURE(ClickBeside("Target_Zoom2"));
    Run(2500);
    ASSERT_NO_FATAL_FAILURE(ClickBeside("zoom_2_fish"));
    Run(2500);
    ASSERT_NO_FATAL_FAILURE(FishGivenToTheCrab());
    ASSERT_NO_FATAL_FAILURE(ScrewdriverTakenOnToTheHut());
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_2, {"Screen_3_1"}, false}));
}

void WholeGameRoute::HutFirstSearchToTheRibbon()
{
    auto* hut = ScreenOf<TScreen_3_2>(STATE_SCREEN_3_2);
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0302A"));
    // The five messages of the hut's tutorial, each closed by what it asks for.
    const auto at = [&](int message) {
        return RunUntil([&] { return hut->m_iCurrentMessage == message; }, 2000) &&
               (message >= 5 || RunUntil([&] { return app->m_TutorialWindow.m_bOpened; }, 2000));
    };
    ASSERT_TRUE(at(0));
    ASSERT_NO_FATAL_FAILURE(ClickBeside("item_ship_1"));
    ASSERT_TRUE(at(1));
    ASSERT_NO_FATAL_FAILURE(ClickBeside("GAMEMENU_Hint"));
    ASSERT_TRUE(at(2));
    ASSERT_NO_FATAL_FAILURE(ClickBeside("brick"));
    ASSERT_TRUE(at(3));
    ASSERT_NO_FATAL_FAILURE(ClickBeside("Target_DoorClosed"));
    Run(800);
    ASSERT_NO_FATAL_FAILURE(ClickBeside("scotch"));
    ASSERT_TRUE(at(4));
    ASSERT_NO_FATAL_FAILURE(ClickBeside("hint_1"));
    Run(500);
    ASSERT_TRUE(at(5));
    // The rest of the list, the ribbon, and the closing cut-scene back to the shore.
    ASSERT_NO_FATAL_FAILURE(FindAllUntilTheFoundWindow(*hut));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_scotch"));
    ASSERT_TRUE(RunUntil([] { return TrailerRunning("Trailer0302B"); }, 3000));
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0302B"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_3_1, 5000));
    Run(1200);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_1, {"Screen_3_1", "Screen_3_2"}, false}));
}

// Location 3 from the story intro to the plane in the snow.
void WholeGameRoute::PlayLocation3()
{
    ASSERT_NO_FATAL_FAILURE(StoryIntroToTheShore());
    // The game seeds its draws from the clock at start; a fixed seed keeps the run the same each time.
    Vyrn::SeedRand(1);
    ASSERT_NO_FATAL_FAILURE(ShoreTutorialToTheHut());
    ASSERT_NO_FATAL_FAILURE(HutFirstSearchToTheRibbon());
    ASSERT_NO_FATAL_FAILURE(PlayLocation3ToTheGenerator());
    ASSERT_NO_FATAL_FAILURE(PlayLocation3FromTheGenerator());
}

} // namespace route
