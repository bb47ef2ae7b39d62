// The font every layout names, "fonts\sample", taken from the data folder the build makes for the
// game (the `sample_data` target) the way the game takes it: through the resource cache, with the
// application's own image loading. A label draws its text with it, and a name field takes what is
// typed (a character the font has no width for is never taken).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "WidgetTestSupport.h"
#include "app/VyrnAppBase.h"
#include "layout/hxEditWidget.h"
#include "layout/hxTextLabel.h"

using namespace widgettest;

namespace {

constexpr const char* kLayoutFont = "fonts\\sample";

class PlainApp : public Vyrn::VyrnAppBase {
public:
    void UpdateGameFrame() override {}
};

class BuiltDataFontTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        ASSERT_TRUE(std::filesystem::is_directory(VYRN_GAME_DATA_DIR)) << "the built data folder";
        BuildFileIndex(VYRN_GAME_DATA_DIR);
        m_app = std::make_unique<PlainApp>();
    }
    void TearDown() override
    {
        // The cache's fonts hold their strips in the application's shared images: the cache goes first.
        WidgetFixture::TearDown();
        m_app.reset();
        FreeFileIndex();
    }

    std::unique_ptr<PlainApp> m_app;
};

TEST_F(BuiltDataFontTest, ALabelDrawsItsTextWithTheLayoutsFont)
{
    hxTextLabel* label = Make<hxTextLabel>(HX_TEXT_LABEL_CLASS, "welcome");
    ASSERT_NE(label, nullptr);
    label->SetValueByName("FontName", kLayoutFont, 0);
    label->SetIntByName("Width", 400, 0);
    label->SetIntByName("Height", 40, 0);
    label->SetValueByName("Text", "Welcome! Please enter your name", 2);

    Vyrn::ImageFont* font = gResourceCache->GetFont(kLayoutFont);
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->m_pFontData->m_bLoaded) << "the game reads " << Vyrn::LanguageFontPath(kLayoutFont, 0);
    EXPECT_GT(font->CharWidth('W'), 0);
    EXPECT_GT(font->CharWidth(' '), 0);
    EXPECT_GT(font->GetHeight(), 8);

    auto canvas = Canvas(400, 40);
    Vyrn::Graphics g(canvas.get());
    label->DrawContent(&g);
    int lit = 0;
    for (int y = 0; y < 40; ++y)
        lit += LitInRow(*canvas, y);
    // Thirty-one characters of a 16-pixel face leave far more than a few stray pixels.
    EXPECT_GT(lit, 300);
}

TEST_F(BuiltDataFontTest, ANameFieldWithTheLayoutsFontTakesWhatIsTyped)
{
    hxEditWidget* field = Make<hxEditWidget>(HX_EDIT_CLASS, "LoginName");
    ASSERT_NE(field, nullptr);
    field->SetValueByName("FontName", kLayoutFont, 0);
    field->SetIntByName("Width", 300, 0);
    field->SetIntByName("Height", 30, 0);
    for (char c : std::string("Tester 1"))
        field->OnKeyChar(c);
    EXPECT_EQ(field->m_strText, "Tester 1");
}

} // namespace
