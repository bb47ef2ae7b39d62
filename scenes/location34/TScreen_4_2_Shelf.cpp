// The bookshelf of zoom 1: the three missing books put on their places, then switched two at a time,
// along a half circle, until the line on their backs runs on; the solved shelf swings open.
#include <algorithm>
#include <cmath>

#include "core/Random.h"
#include "core/VyrnUtil.h"
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneView.h"
#include "scenes/location34/TScreen_4_2.h"

namespace {

constexpr int kShelfLeft = 270;
constexpr int kShuffleRounds = 200;
constexpr int kSwitchFrames = 20;
constexpr const char* kSwitchDepth = "90";
constexpr const char* kRestDepth = "60";
constexpr const char* kSkipCallback = "S42_BOOK_SKIP";
constexpr const char* kLit = "0xffffffff";
constexpr const char* kDark = "0x00000000";

// A widget that is not found reads as 0, so callers can add up positions and widths without a
// check of their own.
int IntOf(const std::string& widget, const char* property)
{
    hxWidget* found = gLayoutManager ? gLayoutManager->FindWidget(widget) : nullptr;
    return found ? found->GetIntByName(property) : 0;
}

float FloatOf(const std::string& widget, const char* property)
{
    hxWidget* found = gLayoutManager ? gLayoutManager->FindWidget(widget) : nullptr;
    return found ? found->GetFloatByName(property) : 0.0f;
}

void SetInt(const std::string& widget, const char* property, int value)
{
    if (hxWidget* found = gLayoutManager ? gLayoutManager->FindWidget(widget) : nullptr)
        found->SetIntByName(property, value, 0);
}

// The digit a shelf name ends with ("b6", "empty2"), as a character.
std::string LastDigit(const std::string& name) { return name.empty() ? std::string() : name.substr(name.size() - 1); }

// The book widget a place shows: its own, or the waiting book's for an empty place.
std::string BookWidget(const ShelfBook& place)
{
    // A waiting place still has its book's widget, kept dark, so its width counts in the row:
    // "empty2" gives "b2".
    return place.name.find("empty") != std::string::npos ? "b" + LastDigit(place.name) : place.name;
}

void EndSkipMode()
{
    if (THintManager* hints = gGameApp ? gGameApp->m_HintManager.get() : nullptr)
        hints->EndSkipMode();
}

void StartSkipMode()
{
    if (THintManager* hints = gGameApp ? gGameApp->m_HintManager.get() : nullptr)
        hints->StartSkipMode(kSkipCallback);
}

TZoomScreenFrame* ZoomFrame() { return gGameApp ? &gGameApp->m_zoomFrame : nullptr; }

} // namespace

ShelfBook TScreen_4_2::MakeShelfBook(const std::string& name) const
{
    // The digit ties a place to its widgets: "empty2" and "b2" both get light "l2" and its offset
    // from "b2". The offset is measured from where the two widgets are now, so the light must be
    // standing at its book when this is called; a switch moves the books and not the lights.
    const std::string d = LastDigit(name);
    ShelfBook book;
    book.name = name;
    book.lightWidget = "l" + d;
    book.lightDx = IntOf("l" + d, "Left") - IntOf("b" + d, "Left");
    book.lightDy = IntOf("l" + d, "Top") - IntOf("b" + d, "Top");
    return book;
}

std::vector<ShelfBook> TScreen_4_2::ShuffleBooks(const std::vector<ShelfBook>& books)
{
    std::vector<ShelfBook> shuffled = books;
    // Leaves before the remainder by count below, which would divide by zero.
    if (shuffled.empty())
        return shuffled;
    const int count = static_cast<int>(shuffled.size());
    // Each round swaps two places drawn at random, possibly the same one, so no book is lost or
    // doubled.
    for (int round = 0; round < kShuffleRounds; ++round) {
        const int i = Vyrn::Rand() % count;
        const int j = Vyrn::Rand() % count;
        std::swap(shuffled[static_cast<size_t>(i)], shuffled[static_cast<size_t>(j)]);
    }
    return shuffled;
}

bool TScreen_4_2::AreAllBooksPlaced() const
{
    return std::none_of(m_Shelf.begin(), m_Shelf.end(),
                        [](const ShelfBook& place) { return place.name.find("empty") != std::string::npos; });
}

bool TScreen_4_2::SwitchPlaying() const { return IsSceneAnimationPlaying(kSwitchAnimation); }

void TScreen_4_2::SetUpShelf()
{
    // Three places wait for their books and four books stand. ReadShelf overwrites these seven
    // entries in place, so this must have run before it.
    m_Shelf.clear();
    for (const char* name : {"empty1", "empty2", "empty3", "b4", "b5", "b6", "b7"})
        m_Shelf.push_back(MakeShelfBook(name));
    m_Shelf = ShuffleBooks(m_Shelf);
    m_ShelfGoal.clear();
    for (const char* name : kShelfGoal)
        m_ShelfGoal.push_back(MakeShelfBook(name));
    m_strSelectedBook.clear();
    // Not animated, so the shelf keeps its order: the call refreshes the scene and leaves a fresh
    // switch animation without keys, and the two books named play no part.
    SwitchBooks(false, MakeShelfBook("b6"), MakeShelfBook("b7"));
}

bool TScreen_4_2::IsValidShelf(const std::vector<std::string>& names)
{
    // Together the tests are a full check: seven names, of which four are the standing books and
    // three are books 1 to 3 in either form, leave no room for an unknown or doubled name. "b2"
    // and "empty2" together count 2 and fail.
    if (names.size() != kShelfPlaces)
        return false;
    const auto count = [&](const std::string& name) { return std::count(names.begin(), names.end(), name); };
    for (const char* standing : {"b4", "b5", "b6", "b7"})
        if (count(standing) != 1)
            return false;
    for (const char* d : {"1", "2", "3"})
        if (count(std::string("b") + d) + count(std::string("empty") + d) != 1)
            return false;
    return true;
}

// A "BookShell" the game did not write leaves the shuffled shelf, with the books the loaded targets
// show as placed standing on their places, so that no placed book's place waits again.
void TScreen_4_2::ReadShelf(XmlElementRef shelf)
{
    // Names are gathered aside first, so a list that breaks off half-way has not changed m_Shelf.
    // An index that no element fills stays an empty name, which IsValidShelf refuses.
    std::vector<std::string> names(kShelfPlaces);
    std::vector<bool> seen(kShelfPlaces, false);
    bool valid = static_cast<bool>(shelf);
    for (XmlElementRef book = shelf ? shelf.FirstChildElement() : nullptr; valid && book;
         book = book.NextSiblingElement()) {
        bool off = false;
        const int index = ReadStateNumber(book, "index", {0, kShelfPlaces - 1}, &off);
        const char* name = book.Attribute("widgetName");
        // The order of the tests matters: the index looks up seen only when it was not reported
        // off. A repeated index or a missing name also gives up the whole list.
        if (off || seen[static_cast<size_t>(index)] || !name) {
            valid = false;
            break;
        }
        seen[static_cast<size_t>(index)] = true;
        names[static_cast<size_t>(index)] = name;
    }
    if (valid && IsValidShelf(names)) {
        for (int i = 0; i < kShelfPlaces; ++i)
            m_Shelf[static_cast<size_t>(i)] = MakeShelfBook(names[static_cast<size_t>(i)]);
        return;
    }
    for (ShelfBook& place : m_Shelf) {
        const std::string d = LastDigit(place.name);
        if (place.name.find("empty") == std::string::npos)
            continue;
        // PlaceBook removes a place's target when its book goes in, so a missing "zoom1_b2_target"
        // means that book 2 was placed, and "empty2" becomes "b2".
        const bool waiting = std::any_of(m_TargetObjects.begin(), m_TargetObjects.end(), [&](const TargetObject& t) {
            return t.Widget == "zoom1_b" + d + "_target";
        });
        if (!waiting)
            place = MakeShelfBook("b" + d);
    }
}

void TScreen_4_2::RefreshShelf()
{
    // While a switch plays, its keys move the books; setting positions here as well would pull
    // them off their way.
    if (!SwitchPlaying()) {
        // The places have no coordinates of their own: the row is laid out from 270 by adding up
        // widths, so with books 40 and 35 wide the first three stand at 270, 310 and 345.
        int x = kShelfLeft;
        for (size_t i = 0; i < m_Shelf.size(); ++i) {
            const ShelfBook& place = m_Shelf[i];
            const std::string book = BookWidget(place);
            SetInt(book, "Left", x);
            SetInt(place.lightWidget, "Left", x + place.lightDx);
            SetInt(place.lightWidget, "Top", IntOf(book, "Top") + place.lightDy);
            SetSceneProperty(place.lightWidget, "Color", kDark);
            DebugPrint(" light widget: pos %d, %d \n", IntOf(place.lightWidget, "Left"),
                             IntOf(place.lightWidget, "Top"));
            x += IntOf(book, "Width");
        }
    }
    if (!m_strSelectedBook.empty())
        for (const ShelfBook& place : m_Shelf)
            if (place.name == m_strSelectedBook)
                SetSceneProperty(place.lightWidget, "Color", kLit);
    for (int i = 1; i <= 3; ++i) {
        const std::string d = std::to_string(i);
        const bool placed = std::none_of(m_Shelf.begin(), m_Shelf.end(),
                                         [&](const ShelfBook& place) { return place.name == "empty" + d; });
        SetSceneProperty("b" + d, "Color", placed ? kLit : kDark);
        SetSceneVisible("zoom1_b" + d + "_target", !placed);
        // The places were shuffled, so the target follows its waiting book, 20 to the left of the
        // book's edge.
        if (!placed)
            SetInt("zoom1_b" + d + "_target", "Left", IntOf("b" + d, "Left") - 20);
    }
}

// Whichever book is held, the place's own book comes: the places wait for their books.
void TScreen_4_2::PlaceBook(const std::string& target)
{
    std::string held;
    if (HeldItemFor(*this, {"inventory_book1", "inventory_book2", "inventory_book3"}, &held) != ItemOnTarget::Right) {
        RefreshVisuals();
        return;
    }
    RemoveTargetObject(target);
    UseUpHeldItem(*this);
    // The one character after "zoom1_b" is the book's number: "zoom1_b2_target" gives "2".
    const std::string d = target.substr(std::string("zoom1_b").size(), 1);
    for (ShelfBook& place : m_Shelf)
        if (place.name == "empty" + d) {
            place = MakeShelfBook("b" + d);
            break;
        }
    // The last book turns the puzzle on: OnBookClick ignores clicks until no place waits, and from
    // here the skip is offered.
    if (AreAllBooksPlaced()) {
        m_bBookShellSeen = false;
        StartSkipMode();
    }
    RefreshVisuals();
}

void TScreen_4_2::OnBookClick(void* info)
{
    // A click during a switch would start another from half-way positions, so it is ignored.
    if (!AreAllBooksPlaced() || SwitchPlaying())
        return;
    hxWidget* sender = hxCallbackSender(info);
    if (!sender)
        return;
    const std::string name = sender->GetName();
    if (m_strSelectedBook.empty()) {
        m_strSelectedBook = name;
    } else if (m_strSelectedBook == name) {
        m_strSelectedBook.clear();
    } else {
        const ShelfBook a = MakeShelfBook(m_strSelectedBook);
        const ShelfBook b = MakeShelfBook(name);
        // Cleared before the switch, so that the refresh at the start of SwitchBooks no longer
        // finds a selected book to light.
        m_strSelectedBook.clear();
        SwitchBooks(true, a, b);
    }
    RefreshVisuals();
}

void TScreen_4_2::SwitchBooks(bool animated, const ShelfBook& a, const ShelfBook& b)
{
    RefreshVisuals();
    if (!gAnimationManager)
        return;
    if (AnimationContainer* old = CachedSceneAnimation(kSwitchAnimation)) {
        if (!old->m_bPaused)
            old->Stop();
        old->m_pEndCallback.reset();
        gAnimationManager->ReleaseAnimation(old);
    }
    AnimationContainer* move = gAnimationManager->CreateAnimation(kSwitchAnimation);
    if (!animated)
        return;
    // The last place of each name counts.
    size_t ia = m_Shelf.size();
    size_t ib = m_Shelf.size();
    for (size_t i = 0; i < m_Shelf.size(); ++i) {
        if (m_Shelf[i] == a)
            ia = i;
        if (m_Shelf[i] == b)
            ib = i;
    }
    // An index still at the size means a name that is not on the shelf; then nothing is swapped or
    // played.
    if (ia == m_Shelf.size() || ib == m_Shelf.size())
        return;
    // The order changes before the animation starts, so the loop below works out the places from
    // the new row, and OnBookSwitchDone compares the finished order.
    std::swap(m_Shelf[ia], m_Shelf[ib]);

    // Every book slides straight to its new place; the two switched take the arc keys below first.
    int x = kShelfLeft;
    for (const ShelfBook& place : m_Shelf) {
        const std::string book = BookWidget(place);
        // Books between the two move as well when the widths differ: with books 40, 35 and 30
        // wide, switching the outer two brings the middle one from 310 to 300.
        move->SetKey(book, "Left", std::to_string(IntOf(book, "Left")), HX_PROPERTY_INT, 0);
        move->SetKey(book, "Left", std::to_string(x), HX_PROPERTY_INT, kSwitchFrames);
        x += IntOf(book, "Width");
    }

    // The two books' lower left corners turn half a circle about their midpoint.
    const std::string bookA = BookWidget(a);
    const std::string bookB = BookWidget(b);
    const float xA = FloatOf(bookA, "Left");
    // Following the lower edge lets books of different heights trade places on one base; each
    // height is taken off again when Top is set.
    const float yA = FloatOf(bookA, "Top") + FloatOf(bookA, "Height");
    const float xB = FloatOf(bookB, "Left");
    const float yB = FloatOf(bookB, "Top") + FloatOf(bookB, "Height");
    const float heightA = FloatOf(bookA, "Height");
    const float heightB = FloatOf(bookB, "Height");
    const float mx = (xA + xB) / 2.0f;
    const float my = (yA + yB) / 2.0f;
    const float r = std::hypot(xB - xA, yB - yA) / 2.0f;
    const float dx = xA - mx;
    const float dy = yA - my;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The arc cosine gives an angle from 0 to pi and loses whether A lies above or below the
    // midpoint, so the sign comes from dy. Two corners at one point have no direction and take 0,
    // which avoids a division by zero.
    float t0 = length > 0.0f ? std::acos(dx / length) : 0.0f;
    if (!(dy > 0.0f))
        t0 = -t0;
    const float pi = static_cast<float>(M_PI);
    for (int k = 1; k <= kSwitchFrames; ++k) {
        // Each frame turns by pi / 20, or 9 degrees, with B opposite A. With A at 300 and B at 400
        // on one base, t0 is -pi: at frame 10 both are at 350, A 50 above the base and B 50 below
        // it; at frame 20 A stands at 400 and B at 300.
        const float t = t0 + static_cast<float>(k) * pi / kSwitchFrames;
        move->SetKey(bookA, "Left", FormatString("%f", mx + r * std::cos(t)), HX_PROPERTY_FLOAT, k);
        move->SetKey(bookA, "Top", FormatString("%f", my + r * std::sin(t) - heightA), HX_PROPERTY_FLOAT, k);
        move->SetKey(bookB, "Left", FormatString("%f", mx + r * std::cos(t + pi)), HX_PROPERTY_FLOAT, k);
        move->SetKey(bookB, "Top", FormatString("%f", my + r * std::sin(t + pi) - heightB), HX_PROPERTY_FLOAT,
                     k);
        DebugPrint("%d\t%f\t\t%f \n", k, t * 180.0f / pi, (t - t0) * 180.0f / pi);
    }
    // The two pass over the others and settle among them again.
    for (const std::string& book : {bookA, bookB}) {
        move->SetKey(book, "zOrder", kSwitchDepth, HX_PROPERTY_INT, 0);
        move->SetKey(book, "zOrder", kRestDepth, HX_PROPERTY_INT, kSwitchFrames);
    }
    move->Play(0, kSwitchFrames, false, MakeCallback(this, &TScreen_4_2::OnBookSwitchDone));
    move->SetFrame(0, 0, true);
}

void TScreen_4_2::OnBookSwitchDone(void*)
{
    // Places compare by name alone, so the light offsets play no part in whether the order is
    // right.
    if (m_Shelf == m_ShelfGoal) {
        m_bZoom1Completed = true;
        if (TZoomScreenFrame* frame = ZoomFrame()) {
            // The callback is handed over before the close is asked for, so that it is in place
            // when the close-up goes.
            frame->WhenClosed(m_openBookShelf);
            frame->CloseSolved();
        }
    }
    RefreshVisuals();
}

void TScreen_4_2::OnBookSkip(void*)
{
    if (TZoomScreenFrame* frame = ZoomFrame()) {
        frame->WhenClosed(m_openBookShelf);
        frame->CloseSolved();
    }
    EndSkipMode();
    // Ends in the same state as a solved shelf: flag set, nothing selected, and the order replaced
    // by the goal, whose light offsets were measured in SetUpShelf.
    m_bZoom1Completed = true;
    m_strSelectedBook.clear();
    m_Shelf = m_ShelfGoal;
    RefreshVisuals();
}
