// Loading a screen layout of about 250 KB (a few thousand widgets, half of them inside panels) into a
// widget tree, against TinyXML parsing the same file alone: the floor any loader stands on.
#include <tinyxml.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "layout/LayoutAppServices.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidgetEx.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "widgets/WidgetManager.h"

namespace {

// Stands in for the game's application services: it hands out one widget manager and fixed screen
// sizes, and holds widgets given up for deletion until Flush.
class BenchApp : public Vyrn::LayoutAppServices {
public:
    Vyrn::WidgetManager* GetWidgetManager() override { return &m_manager; }
    // Only queues the widget, so it stays valid until the next Flush; the vector holds bare
    // pointers and frees nothing itself.
    void SafeDelete(Vyrn::Widget* widget) override { m_pending.push_back(widget); }
    int32_t GetAppWidth() override { return 1024; }
    int32_t GetAppHeight() override { return 768; }
    int32_t GetAppPlayWidth() override { return 1024; }
    void* GetMainWindowHandle() override { return nullptr; }
    void Flush()
    {
        for (Vyrn::Widget* w : m_pending)
            delete w;
        m_pending.clear();
    }
    Vyrn::WidgetManager m_manager{nullptr};
    std::vector<Vyrn::Widget*> m_pending;
};

// A widget with the shared properties and a text, like most layout classes.
class BenchWidget : public hxWidgetEx<Vyrn::Widget> {
public:
    explicit BenchWidget(const hxWidgetCreateInfo* info) : hxWidgetEx<Vyrn::Widget>(info, kTable) {}
    // Shared properties get the first try; an index that neither they nor the text claims leaves
    // the string as this method received it.
    void GetValue(int index, std::string& out) override
    {
        // 7 is the row of "Text" in kTable, counting from 0 at "Top"; moving rows means changing
        // this number here and in SetValue.
        if (!GetSharedValue(index, out) && index == 7)
            out = m_text;
    }
    void SetValue(int index, const std::string& text, int flags) override
    {
        if (!SetSharedValue(index, text, flags) && index == 7)
            m_text = NotifyStringChange(text, index, m_text, flags);
    }
    std::string m_text;
    // Row position is the property index that GetValue and SetValue receive. The table is passed
    // without a count, and the row with the null name closes it.
    static constexpr hxPropertyDesc kTable[] = {
        {"Top", HX_PROPERTY_FLOAT}, {"Left", HX_PROPERTY_FLOAT},  {"Width", HX_PROPERTY_INT},
        {"Height", HX_PROPERTY_INT}, {"zOrder", HX_PROPERTY_INT}, {"Visible", HX_PROPERTY_INT},
        {"Layer", HX_PROPERTY_INT},  {"Text", HX_PROPERTY_TEXT},  {nullptr, 0},
    };
};

hxWidget* CreateBenchWidget(const hxWidgetCreateInfo* info) { return new BenchWidget(info); }

constexpr int kPanels = 200;
constexpr int kWidgetsPerPanel = 10;

// Writes each panel ahead of its items, because the items refer to it by name through their parent
// attribute.
std::string BuildLayout()
{
    std::string xml = "<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n";
    xml += " <Widget class=\"Screen\" name=\"Screen\">\n  <Layer0Width value=\"1536\" />\n </Widget>\n";
    char line[512];
    for (int p = 0; p < kPanels; ++p) {
        // The remainders spread the panels without random numbers, so each run gets the same file:
        // panel 40 lands at left 1480 % 1400 = 80 and top 2120 % 700 = 20.
        std::snprintf(line, sizeof line,
                      " <Widget class=\"Bench\" name=\"panel%03d\">\n  <Left value=\"%d\" />\n  <Top value=\"%d\" />\n"
                      "  <Width value=\"200\" />\n  <Height value=\"150\" />\n </Widget>\n",
                      p, (p * 37) % 1400, (p * 53) % 700);
        xml += line;
        for (int w = 0; w < kWidgetsPerPanel; ++w) {
            // Offsets step diagonally, up to 108 and 81 for the tenth item, which stays within the
            // panel's 200 by 150.
            std::snprintf(line, sizeof line,
                          " <Widget class=\"Bench\" name=\"item%03d_%02d\" parent=\"panel%03d\">\n"
                          "  <Left value=\"%d\" />\n  <Top value=\"%d\" />\n </Widget>\n", p, w, p, w * 12, w * 9);
            xml += line;
        }
    }
    return xml + "</WidgetLayout>\n";
}

struct Fixture {
    Fixture()
    {
        plat::SetDebugOutputToStderr(false);
        folder = plat::MakeTempFolder("vyrn-layout-bench");
        path = folder + "/layout.xml";
        bytes = BuildLayout();
        // Binary mode keeps line ends as built, so the size printed later is the size on disk.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // The class name must match the one BuildLayout writes, and be registered before a load
        // meets it.
        gWidgetClassRegistry.Register("Bench", &CreateBenchWidget);
        // The manager side is given the address of app, so app has to outlive hxShutdown.
        hxInitialize(&app, false);
        gLayoutManager->CreateWidget(HX_SCREEN_CLASS, HX_SCREEN_NAME, nullptr);
    }
    // Shutdown comes first, while app can still take widgets through SafeDelete; Flush then
    // deletes whatever was queued.
    ~Fixture()
    {
        hxShutdown();
        app.Flush();
        plat::DeleteTree(folder);
    }
    BenchApp app;
    std::string folder;
    std::string path;
    std::string bytes;
};

// Set by MakeCases before any contender runs; the lambdas capture nothing and reach the fixture
// through it.
Fixture* gFixture = nullptr;

// One load as the game does it when a screen opens, and the unload when it closes: a loaded name
// is found again without reading, so every round must drop what it loaded.
bool LoadAndDrop()
{
    const bool loaded = gLayoutManager->LoadLayout(gFixture->path, true);
    gLayoutManager->UnloadAllLayouts();
    // Deletes the queued widgets within the round, so the measured work covers loading, unloading
    // and destruction, and the queue doesn't grow from round to round.
    gFixture->app.Flush();
    return loaded;
}

std::vector<BenchSupport::Case> MakeCases()
{
    // Static because the contenders run after this function has returned; its destructor cleans up
    // at program exit.
    static Fixture fixture;
    gFixture = &fixture;
    // Counts 200 * 11 = 2200 panels and items; the Screen entry is left out.
    std::printf("layout file: %zu bytes, %d widgets\n", fixture.bytes.size(), kPanels * (kWidgetsPerPanel + 1));
    BenchSupport::Case load{"LayoutLoad", {}};
    load.contenders.push_back({"ours", [] {}, [] { LoadAndDrop(); },
                               [] { return LoadAndDrop() ? std::string() : std::string("layout did not load"); },
                               "", {}, {}, {}, {}});
    // The document is built and destroyed inside each round, so freeing the parsed tree counts
    // here too.
    load.contenders.push_back({"tinyxml", [] {},
                               [] {
                                   TiXmlDocument doc;
                                   doc.LoadFile(gFixture->path.c_str());
                                   benchmark::DoNotOptimize(doc.RootElement());
                               },
                               [] {
                                   TiXmlDocument doc;
                                   return doc.LoadFile(gFixture->path.c_str()) ? std::string()
                                                                              : std::string("TinyXML did not parse");
                               },
                               "", {}, {}, {}, {}});
    return {load};
}

} // namespace

// Ours loads into widgets; TinyXML only parses the same file, the floor any loader stands on.
int main(int argc, char** argv) { return BenchSupport::RunCases(argc, argv, MakeCases); }
