/*
 * Feeds small XML resource lists to ResourceManager and checks the records they produce, the
 * images, sounds and fonts loaded from them, and the exact error texts. The fixture writes tiny
 * pictures into a temporary tree, indexes it, and connects the manager to FakeApp, which shares
 * images and records popups, and to FakeSound, which logs each call. Parsing and loading are
 * separate steps: Parse fills the records of a group, and LoadGroup then opens what they name. The
 * reader stays attached in between, so load errors carry a line number as well.
 */
#include "resources/ResourceManager.h"

#include "core/VyrnUtil.h"
#include "render/FontData.h"
#include "render/ImageFont.h"
#include "render/MemoryImage.h"
#include "render/SysFont.h"
#include "files/DataTree.h"
#include "files/ImageLib.h"
#include "files/ImageTestSupport.h"
#include "files/XmlReader.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Vyrn::ResourceManager;

// Returns a new image that the caller owns, or null when the file cannot be read. The decoded file
// is freed on return, so the MemoryImage must have its own copy of the pixels by then.
Vyrn::MemoryImage* ImageFromFile(const std::string& path)
{
    std::unique_ptr<ImageLib::Image> file(ImageLib::LoadImageFile(path));
    if (!file)
        return nullptr;
    auto* image = new Vyrn::MemoryImage();
    image->SetBits(file->GetBits(), file->m_width, file->m_height);
    image->m_filePath = path;
    return image;
}

// Hands out ids and writes down what it is told. Volume and pan get an entry only when their
// setter is called, so a missing entry proves that the manager left the default alone.
class FakeSound : public Vyrn::ResourceSoundServices {
public:
    // Ids run from m_nextId up to m_lastId - 1, then -1 means none is free. A test sets m_lastId
    // to 0 to run out at once.
    int32_t GetFreeSoundId() override { return m_nextId < m_lastId ? m_nextId++ : -1; }
    bool LoadSound(int32_t id, const std::string& path) override
    {
        // The path is recorded even when the load is refused; a path with "missing" in it stands
        // for a file that cannot be loaded.
        m_loaded[id] = path;
        return path.find("missing") == std::string::npos;
    }
    void SetBaseVolume(int32_t id, double volume) override { m_volume[id] = volume; }
    void SetBasePan(int32_t id, int32_t pan) override { m_pan[id] = pan; }
    void ReleaseSound(int32_t id) override { m_released.push_back(id); }

    int32_t m_nextId = 0;
    int32_t m_lastId = 100;
    std::map<int32_t, std::string> m_loaded;
    std::map<int32_t, double> m_volume;
    std::map<int32_t, int32_t> m_pan;
    std::vector<int32_t> m_released;
};

// The application: shared images by upper-cased name and variant, loaded through the image reader.
class FakeApp : public Vyrn::ResourceAppServices, public Vyrn::FontAppServices {
public:
    ~FakeApp() override
    {
        // The map owns its images, so anything holding a handle to them must be gone before the
        // app is.
        for (auto& [key, shared] : m_shared)
            delete shared.m_image;
    }
    Vyrn::SharedImageHandle GetSharedImage(const std::string& name, const std::string& variant, bool& created) override
    {
        created = false;
        // Logged on each request, found or not, so a test can see which alpha colour was in force
        // while a given image was loaded.
        m_alphaColors.push_back(ImageLib::AlphaImageColor);
        const std::string key = ToUpper(name) + "|" + variant;
        auto it = m_shared.find(key);
        // The file is read only the first time a name and variant are asked for, and created is
        // true only then. A failed load adds no entry and returns an empty handle, so a later
        // request tries the file again.
        if (it == m_shared.end()) {
            Vyrn::MemoryImage* image = ImageFromFile(name);
            if (!image)
                return {};
            it = m_shared.emplace(key, Vyrn::SharedImage{image, 0}).first;
            created = true;
        }
        Vyrn::SharedImageHandle handle;
        // Entries of a std::map keep their address as others are added, so this pointer stays
        // good. It is set directly, which is why the reference is counted by hand on the next
        // line.
        handle.m_sharedImage = &it->second;
        ++it->second.m_refCount;
        return handle;
    }
    // Unlike GetSharedImage, this keeps no record: each call makes a separate image and passes it
    // to the caller.
    Vyrn::Image* CreateImageFromFile(const std::string& path, bool) override { return ImageFromFile(path); }
    Vyrn::FontAppServices* GetFontApp() override { return this; }
    Vyrn::ResourceSoundServices* GetSoundServices() override { return &m_sound; }
    void Popup(const std::string& message) override { m_popups.push_back(message); }

    std::map<std::string, Vyrn::SharedImage> m_shared;
    std::vector<uint32_t> m_alphaColors;
    std::vector<std::string> m_popups;
    FakeSound m_sound;
};

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tree.Root().empty());
        const uint32_t red = 0xFFFF0000;
        // A solid red 4 by 2 picture; with two columns each cell is 2 by 2, the size of the grid
        // below.
        tree.Write("images/ship.tga", imagetest::TgaBytes(4, 2, 0x28, 32, std::vector<uint32_t>(8, red)));
        // A 2 x 2 alpha grid: 0x10, 0x20 / 0x30, 0x40.
        tree.Write("images/grid.tga", imagetest::TgaBytes(2, 2, 0x28, 32, {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040}));
        // The same size as the ship, as a whole-picture alpha image has to be. Its low byte, 0x80,
        // becomes the alpha.
        tree.Write("images/mask.tga", imagetest::TgaBytes(4, 2, 0x28, 32, std::vector<uint32_t>(8, 0xFF000080)));
        // Only the name with the leading underscore exists, so a request for "glow" has nothing
        // but an alpha image to work from.
        tree.Write("images/alphaonly/_glow.tga", imagetest::TgaBytes(1, 1, 0x28, 32, {0xFF0000C0}));
        tree.Write("res/good.txt", imagetest::FixtureBytes("../../render/fonts/good.txt"));
        // Indexes the files written so far; the tree must be filled before this call.
        BuildFileIndex(tree.Root());
        ImageLib::Image face(12, 6);
        std::fill_n(face.GetBits(), 72, 0xFFFFFFFFu);
        ASSERT_TRUE(ImageLib::WritePngImage(tree.Path("res/face.png"), &face));
        // The picture was written after the index was built, so it is registered by itself, under
        // a path with a backslash.
        ASSERT_TRUE(GroupFileRegister("res\\face.png"));
    }

    // Parses a resource list (its first element opens the list) into the current group.
    bool Parse(const std::string& text, const std::string& group = "Init")
    {
        // The reader must already be past the opening element when ParseResources starts, which is
        // why one element is taken here first. The reader is a fixture member because the manager
        // keeps using it after this function returns.
        reader.OpenBuffer(text, "res.xml");
        XmlElement open;
        EXPECT_TRUE(reader.NextElement(open));
        manager.SetXmlReader(&reader);
        manager.m_curResGroup = group;
        return manager.ParseResources();
    }

    // Members are destroyed in reverse order: the manager goes first, while the reader and the app
    // it points to still exist, and the app then deletes the shared images.
    DataTree tree;
    FakeApp app;
    XmlReader reader;
    ResourceManager manager{&app};
};

TEST_F(ResourceManagerTest, ListsAreParsedWithDefaultsIdsAndGroups)
{
    ASSERT_TRUE(Parse("<Resources>\n"
                      "  <SetDefaults path=\"images/\" idprefix=\"IMAGE_\"/>\n"
                      "  <Image path=\"ship.tga\" rows=\"1\" cols=\"2\" nopal=\"\" a4r4g4b4=\"\"/>\n"
                      "  <Image id=\"HERO\" path=\"hero.png\" alphacolor=\"FF00FF\" anim=\"pingpong\" cols=\"4\" framedelay=\"5\"/>\n"
                      "  <Image path=\"!program\" id=\"SCREEN\"/>\n"
                      "  <SetDefaults path=\"sounds\" idprefix=\"\"/>\n"
                      "  <Sound path=\"click.ogg\" volume=\"0.5\" pan=\"-20\"/>\n"
                      "  <Font path=\"!sys:DejaVu Sans\" id=\"SYS\" size=\"12\" bold=\"\" shadow=\"\"/>\n"
                      "</Resources>"))
        << manager.GetErrorText();
    // An id is the current prefix plus the id attribute, or plus the file name without folder and
    // extension if there is none: "ship.tga" gives IMAGE_ship.
    ASSERT_EQ(manager.m_imageMap.size(), 3u);
    auto* ship = static_cast<ResourceManager::ImageRes*>(manager.m_imageMap.at("IMAGE_ship"));
    EXPECT_EQ(ship->m_path, "images/ship.tga");
    EXPECT_EQ(ship->m_resGroup, "Init");
    // Flag attributes count by being present, even with an empty value, and nopal works in reverse
    // by switching palettizing off.
    EXPECT_FALSE(ship->m_palletize);
    EXPECT_TRUE(ship->m_a4R4G4B4);
    EXPECT_EQ(ship->m_cols, 2);
    // The attributes are also kept as plain text, as they stood in the list.
    EXPECT_EQ(ship->m_xMLAttributes.at("rows"), "1");
    auto* hero = static_cast<ResourceManager::ImageRes*>(manager.m_imageMap.at("IMAGE_HERO"));
    EXPECT_EQ(hero->m_alphaColor, 0xFF00FFu);
    EXPECT_EQ(hero->m_animInfo.m_animType, Vyrn::ImageAnimInfo::AnimType_PingPong);
    // Back and forth over four frames takes six steps: the way back leaves out both end frames, so
    // neither is shown twice in a row when the animation repeats.
    EXPECT_EQ(hero->m_animInfo.m_frameMap, (std::vector<int32_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(hero->m_animInfo.m_frameDelay, 5);
    auto* program = manager.m_imageMap.at("IMAGE_SCREEN");
    EXPECT_TRUE(program->m_fromProgram);
    // A "!program" path is taken as it is, without the default folder in front.
    EXPECT_EQ(program->m_path, "!program");
    auto* click = static_cast<ResourceManager::SoundRes*>(manager.m_soundMap.at("click"));
    // The second SetDefaults replaces both values: the prefix is now empty, and a folder given
    // without a slash gets one.
    EXPECT_EQ(click->m_path, "sounds/click.ogg");
    EXPECT_DOUBLE_EQ(click->m_volume, 0.5);
    EXPECT_EQ(click->m_panning, -20);
    auto* sys = static_cast<ResourceManager::FontRes*>(manager.m_fontMap.at("SYS"));
    EXPECT_TRUE(sys->m_sysFont && sys->m_bold && sys->m_shadow && !sys->m_italic);
    EXPECT_EQ(sys->m_size, 12);
    // Three images, one sound and one font, all entered in the group that was current while
    // parsing.
    EXPECT_EQ(manager.m_resGroupMap["Init"].size(), 5u);
}

TEST_F(ResourceManagerTest, ParseErrorsKeepTheFirstMessageWithLineAndFile)
{
    // Each list fails in one way. Two need a closer look: "a" and "b/a.png" clash because both
    // give the id "a", and the frame map "0,1,2" is out of range because two columns have only
    // frames 0 and 1.
    struct Case {
        const char* list;
        const char* error;
    } cases[] = {
        {"<R>\n\n<Music path=\"a\"/>\n</R>", "Invalid Section 'Music' on Line 3 in File 'res.xml'"},
        {"<R>\n<Image id=\"x\"/>\n</R>", "No path specified. on Line 2 in File 'res.xml'"},
        {"<R>stray words</R>", "Element Not Expected 'stray words' on Line 1 in File 'res.xml'"},
        {"<R><Image path=\"a\"><Image path=\"b\"/></Image></R>", "Unexpected element found. on Line 1 in File 'res.xml'"},
        {"<R><Image path=\"a\" anim=\"bounce\"/></R>", "Invalid animation type. on Line 1 in File 'res.xml'"},
        {"<R><Image path=\"a\" cols=\"0\"/></R>", "Invalid rows or cols. on Line 1 in File 'res.xml'"},
        {"<R><Image path=\"a\" cols=\"2\" anim=\"loop\" framemap=\"0,1,2\"/></R>", "Invalid frame map. on Line 1 in File 'res.xml'"},
        {"<R><Font path=\"!sys:Sans\"/></R>", "SysFont needs point size on Line 1 in File 'res.xml'"},
        {"<R><Font path=\"!sys:Sans\" size=\"-3\"/></R>", "SysFont needs point size on Line 1 in File 'res.xml'"},
        {"<R><Image path=\"a\"/><Image path=\"b/a.png\"/></R>", "Resource already defined. on Line 1 in File 'res.xml'"},
        {"<R><Image path=\"a\"/>", "Unexpected end of resource list. on Line 1 in File 'res.xml'"},
    };
    for (const Case& c : cases) {
        // A new manager for each case, since the first error stays with a manager and would hide
        // the next one.
        ResourceManager fresh(&app);
        reader.OpenBuffer(c.list, "res.xml");
        XmlElement open;
        ASSERT_TRUE(reader.NextElement(open));
        fresh.SetXmlReader(&reader);
        EXPECT_FALSE(fresh.ParseResources()) << c.list;
        EXPECT_EQ(fresh.GetErrorText(), c.error) << c.list;
        // A later failure leaves the first message in place.
        EXPECT_FALSE(fresh.Fail("second"));
        EXPECT_EQ(fresh.GetErrorText(), c.error);
    }
}

TEST_F(ResourceManagerTest, AlreadyDefinedResourcesMayBeAllowedKeepingTheFirst)
{
    // Must be set before parsing, because duplicates are judged as the list is read.
    manager.m_allowAlreadyDefinedResources = true;
    ASSERT_TRUE(Parse("<R><Image path=\"images/ship.tga\"/><Image path=\"other/ship.png\"/><Sound path=\"s.ogg\"/></R>"))
        << manager.GetErrorText();
    EXPECT_EQ(manager.m_imageMap.at("ship")->m_path, "images/ship.tga");
    EXPECT_EQ(manager.m_soundMap.size(), 1u);
    // The rejected duplicate is not entered in the group either, leaving one image and one sound.
    EXPECT_EQ(manager.m_resGroupMap["Init"].size(), 2u);
    EXPECT_FALSE(manager.HadError());
}

TEST_F(ResourceManagerTest, GroupsLoadImagesSoundsAndFonts)
{
    ASSERT_TRUE(Parse("<R>\n"
                      "<Image path=\"images/ship.tga\" alphagrid=\"images/grid.tga\" rows=\"1\" cols=\"2\" nopal=\"\" a8r8g8b8=\"\" minsubdivide=\"\"/>\n"
                      "<Image id=\"masked\" path=\"images/ship\" variant=\"v\" alphaimage=\"images/mask.tga\" nopal=\"\"/>\n"
                      "<Image id=\"glow\" path=\"images/alphaonly/glow\" alphacolor=\"00FF00\"/>\n"
                      "<Image id=\"PROG\" path=\"!program\"/>\n"
                      "<Sound path=\"sounds/click.ogg\" volume=\"0.25\" pan=\"30\"/>\n"
                      "<Sound path=\"sounds/quiet.ogg\"/>\n"
                      "<Font id=\"desc\" path=\"res/good.txt\" tags=\"shadow, soft\"/>\n"
                      "<Font id=\"copy\" path=\"!ref:desc\"/>\n"
                      "</R>"))
        << manager.GetErrorText();
    // Succeeds although the list names a "!program" image, which the load passes over.
    ASSERT_TRUE(manager.LoadGroup("Init")) << manager.GetErrorText();
    EXPECT_TRUE(manager.IsGroupLoaded("Init"));

    Vyrn::SharedImageHandle ship = manager.GetImageOrThrow("ship");
    auto* image = dynamic_cast<Vyrn::MemoryImage*>(ship.GetImage());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_numCols, 2);
    EXPECT_EQ(image->m_d3DFlags, Vyrn::D3DIMAGEFLAG_A8R8G8B8 | Vyrn::D3DIMAGEFLAG_MINSUBDIVIDE);
    // The grid's alpha in both cells.
    const uint32_t* bits = image->GetBits();
    // The 2 by 2 grid is repeated over both cells: the upper row reads 10 20 10 20, the lower 30
    // 40 30 40, and the red underneath is unchanged.
    const uint32_t want[8] = {0x10, 0x20, 0x10, 0x20, 0x30, 0x40, 0x30, 0x40};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bits[i], (want[i] << 24) | 0xFF0000u) << i;

    // The handle is a temporary, but the pointer stays usable, as FakeApp deletes shared images
    // only in its destructor. The variant gives this image its own map entry, so the mask does not
    // touch the ship.
    auto* masked = dynamic_cast<Vyrn::MemoryImage*>(manager.GetImageOrThrow("masked").GetImage());
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->GetBits()[5], 0x80FF0000u);

    // An image known only by its alpha image takes the resource's alpha colour.
    auto* glow = dynamic_cast<Vyrn::MemoryImage*>(manager.GetImageOrThrow("glow").GetImage());
    ASSERT_NE(glow, nullptr);
    // Only this one of the file images has no nopal attribute, so it is the one converted.
    EXPECT_TRUE(glow->IsPalletized());
    EXPECT_EQ(glow->GetBits()[0], 0xC000FF00u);
    ASSERT_GE(app.m_alphaColors.size(), 3u);
    // Index 2 relies on the order of the list: ship, masked, then glow. The next check shows that
    // the global colour is put back to white afterwards.
    EXPECT_EQ(app.m_alphaColors[2], 0x00FF00u) << "set around the load of its image";
    EXPECT_EQ(ImageLib::AlphaImageColor, 0x00FFFFFFu);

    const int32_t click = manager.GetSoundOrThrow("click");
    EXPECT_EQ(app.m_sound.m_loaded.at(click), "sounds/click.ogg");
    EXPECT_DOUBLE_EQ(app.m_sound.m_volume.at(click), 0.25);
    EXPECT_EQ(app.m_sound.m_pan.at(click), 30);
    // No volume attribute, so the setter was not called for this sound.
    EXPECT_EQ(app.m_sound.m_volume.count(manager.GetSoundOrThrow("quiet")), 0u);

    auto* desc = dynamic_cast<Vyrn::ImageFont*>(manager.GetFontOrThrow("desc"));
    ASSERT_NE(desc, nullptr);
    // The list gives the tags in lower case with a space after the comma; both are found in upper
    // case.
    EXPECT_TRUE(desc->HasTag("SHADOW") && desc->HasTag("SOFT"));
    auto* copy = dynamic_cast<Vyrn::ImageFont*>(manager.GetFontOrThrow("copy"));
    ASSERT_NE(copy, nullptr);
    // A "!ref" font is an object of its own that shares the font data of the one it names.
    EXPECT_NE(copy, desc);
    EXPECT_EQ(copy->m_pFontData, desc->m_pFontData);

    // A "!program" resource is never loaded from a list.
    EXPECT_THROW(manager.GetImageOrThrow("PROG"), Vyrn::ResourceManagerException);
    // With this flag the lookup that has just thrown returns an empty handle instead.
    manager.m_allowMissingProgramResources = true;
    EXPECT_EQ(manager.GetImageOrThrow("PROG").GetImage(), nullptr);

    // Unloading the group releases what it holds; the records stay.
    manager.DeleteResources("Init");
    EXPECT_FALSE(manager.IsGroupLoaded("Init"));
    // Both sounds of the group are given back, "click" and "quiet".
    EXPECT_EQ(app.m_sound.m_released.size(), 2u);
    // Caught by hand, because the text of the exception is checked and not just its type.
    try {
        manager.GetFontOrThrow("desc");
        ADD_FAILURE() << "no exception";
    } catch (const Vyrn::ResourceManagerException& e) {
        EXPECT_EQ(e.m_what, "Font resource not found: desc");
    }
    EXPECT_EQ(manager.m_fontMap.size(), 2u);
}

TEST_F(ResourceManagerTest, LoadFailuresStopTheGroupWithTheFirstMessage)
{
    // The size cases use a 2 by 2 picture where the whole 4 by 2 ship needs covering, and a 4 by 2
    // one where a 2 by 2 cell does. In the last case SetUp writes no "res/w.txt" either, so the
    // message shows that the image is tried before the descriptor.
    struct Case {
        const char* list;
        const char* error;
    } cases[] = {
        {"<R><Image path=\"images/missing.png\"/><Image path=\"images/gone.png\"/></R>",
         "Failed to load image: images/missing.png"},
        {"<R><Image path=\"images/ship.tga\" alphaimage=\"images/grid.tga\"/></R>",
         "AlphaImage size mismatch between images/ship.tga and images/grid.tga"},
        {"<R><Image path=\"images/ship.tga\" alphagrid=\"images/mask.tga\" cols=\"2\"/></R>",
         "GridAlphaImage size mismatch between images/ship.tga and images/mask.tga"},
        {"<R><Image path=\"images/ship.tga\" alphaimage=\"images/none.tga\"/></R>", "Failed to load image: images/none.tga"},
        {"<R><Sound path=\"sounds/missing.ogg\"/></R>", "Failed to load sound: sounds/missing.ogg"},
        {"<R><Font path=\"res/none.txt\"/></R>", "Failed to load font: res/none.txt"},
        {"<R><Font path=\"!ref:nobody\"/></R>", "Ref font not found: nobody"},
        {"<R><Font path=\"res/w.txt\" image=\"res/noimage.png\"/></R>", "Failed to load image: res/noimage.png"},
    };
    for (const Case& c : cases) {
        // Declared before the manager that points to it, so it is destroyed after it.
        FakeApp localApp;
        ResourceManager fresh(&localApp);
        reader.OpenBuffer(c.list, "");
        XmlElement open;
        ASSERT_TRUE(reader.NextElement(open));
        fresh.SetXmlReader(&reader);
        fresh.m_curResGroup = "G";
        // Parsing succeeds even for files that do not exist, since paths are opened only when the
        // group is loaded.
        ASSERT_TRUE(fresh.ParseResources()) << fresh.GetErrorText();
        EXPECT_FALSE(fresh.LoadGroup("G")) << c.list;
        // Line 1 of a nameless file: the reader's line is added, no file.
        EXPECT_EQ(fresh.GetErrorText(), std::string(c.error) + " on Line 1") << c.list;
        EXPECT_FALSE(fresh.IsGroupLoaded("G"));
    }

    // No id is below 0, so the first request already returns -1.
    app.m_sound.m_lastId = 0;
    ASSERT_TRUE(Parse("<R><Sound path=\"a.ogg\"/></R>"));
    // Detached only after parsing, which needs the reader. Without one, no line is added to the
    // message below.
    manager.SetXmlReader(nullptr);
    EXPECT_FALSE(manager.LoadGroup("Init"));
    EXPECT_EQ(manager.GetErrorText(), "Out of free sound ids");
}

} // namespace
