// A profile is written again in its shape: every fixture profile loaded as Play loads it and saved at
// once keeps, for each scene element, its attributes and its child elements (the saved animations, the
// search) by name and in order. The game writes what the fixture has and may write more (an animation
// the fixture's run never loaded, a member a hand-made fixture leaves out), but a scene that moved or
// renamed a saved number or animation fails.
#include "scenes/GameHarness.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <tinyxml.h>

using namespace gametest;

namespace {

// The names of a scene element's attributes and children, in order.
struct Shape {
    std::vector<std::string> attributes;
    std::vector<std::string> children;
    bool operator==(const Shape&) const = default;
};

// Each scene element "<X>" of a "<X>_State" holder, by name, with its shape.
std::vector<std::pair<std::string, Shape>> ShapesOf(const std::string& file)
{
    std::vector<std::pair<std::string, Shape>> shapes;
    TiXmlDocument doc;
    if (!doc.LoadFile(file.c_str()) || !doc.RootElement())
        return shapes;
    for (TiXmlElement* holder = doc.RootElement()->FirstChildElement(); holder;
         holder = holder->NextSiblingElement()) {
        const std::string name = holder->Value();
        const size_t suffix = name.rfind("_State");
        if (suffix == std::string::npos || suffix + 6 != name.size())
            continue;
        TiXmlElement* scene = holder->FirstChildElement(name.substr(0, suffix).c_str());
        if (!scene)
            continue;
        Shape shape;
        for (TiXmlAttribute* a = scene->FirstAttribute(); a; a = a->Next())
            shape.attributes.push_back(a->Name());
        for (TiXmlElement* c = scene->FirstChildElement(); c; c = c->NextSiblingElement())
            shape.children.push_back(c->Value());
        shapes.emplace_back(scene->Value(), shape);
    }
    return shapes;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return text;
}

// The names of the written list that the fixture's list has, in the written order.
std::vector<std::string> Kept(const std::vector<std::string>& written, const std::vector<std::string>& fixture)
{
    std::vector<std::string> kept;
    for (const std::string& name : written)
        if (std::find(fixture.begin(), fixture.end(), name) != fixture.end())
            kept.push_back(name);
    return kept;
}

class SavedProfileShapeTest : public GameHarness {};

TEST_F(SavedProfileShapeTest, EveryFixtureProfileIsWrittenAgainInItsShape)
{
    const std::filesystem::path fixtures = std::filesystem::path(VYRN_FIXTURES_DIR) / "scenes";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".xml")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 30u);
    StartToMenu();
    GiveMusicTracks();
    app->m_SoundEffects.LoadTable();
    size_t compared = 0;
    for (const std::string& fixture : names) {
        SCOPED_TRACE(fixture);
        CopyFixtureProfile(fixture);
        const auto before = ShapesOf(profile);
        compared += before.size();
        ASSERT_TRUE(app->LoadGame(profile));
        ASSERT_TRUE(app->SaveGame(profile));
        const auto after = ShapesOf(profile);
        for (const auto& element : before) {
            SCOPED_TRACE(element.first);
            const auto again = std::find_if(after.begin(), after.end(),
                                            [&element](const auto& s) { return s.first == element.first; });
            ASSERT_NE(again, after.end()) << "the scene element was not written again";
            EXPECT_EQ(Joined(Kept(again->second.attributes, element.second.attributes)),
                      Joined(element.second.attributes));
            EXPECT_EQ(Joined(Kept(again->second.children, element.second.children)), Joined(element.second.children));
        }
    }
    EXPECT_GE(compared, 30u) << "the fixtures' scene elements were not read";
}

} // namespace
