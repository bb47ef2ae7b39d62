#pragma once
// The library with its secret room: the bookshelf (zoom 1), whose seven books are put back in their
// order to open it, and the desk (zoom 2) with the day pages, the globe's lock holding the door handle
// and the telephone dial.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "layout/hxRegisterCallback.h"
#include "scenes/common/ViewArgs.h"
#include "scenes/location34/Location34Screen.h"

// One place on the shelf: the book standing there ("b1" ... "b7"), or "empty<d>" for the place that
// waits for book d, with the light that marks it selected and the light's offset to its book.
struct ShelfBook {
    std::string name;
    std::string lightWidget;
    int lightDx = 0;
    int lightDy = 0;
    // Places are the same place when they hold the same name.
    bool operator==(const ShelfBook& other) const { return name == other.name; }
};

class TScreen_4_2 : public TLocation34Screen {
public:
    TScreen_4_2();
    ~TScreen_4_2() override;

    // The shelf's places and the order that opens it, left to right.
    static constexpr int kShelfPlaces = 7;
    static constexpr const char* kShelfGoal[kShelfPlaces] = {"b1", "b6", "b3", "b4", "b5", "b2", "b7"};
    // The globe's buttons in the order that opens it, and the telephone number in dialling order.
    static constexpr int kGlobeOrder[6] = {1, 2, 3, 4, 5, 6};
    static constexpr int kPhoneNumber[6] = {4, 1, 8, 6, 9, 3};
    static constexpr int kDays = 14;
    // The run-time animation of a switch of two books.
    static constexpr const char* kSwitchAnimation = "bookShellSwitch";
    static constexpr const char* kShelfOpenAnimation = "screen\\screen_4_2\\book_shelf_open.xml";
    static constexpr const char* kGlobeOpenAnimation = "screen\\screen_4_2\\zoom_2\\globe_open.xml";
    static constexpr const char* kDialAnimation = "screen\\screen_4_2\\zoom_2\\phone_disk.xml";

    // The day page shown, 0 to 13.
    int m_iDay = 0;
    bool m_bGlobeOpened = false;
    // The door handle has been taken from the globe.
    bool m_bHandlePicked = false;
    // The telephone number has been dialled.
    bool m_bNumberCorrect = false;
    // The shelf was looked at while a book was missing (the location's task list reads it).
    bool m_bBookShellSeen = false;
    // The books stand in their order.
    bool m_bZoom1Completed = false;
    // The close-ups open.
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;

    std::deque<int> m_GlobeButtons;
    std::deque<int> m_DialledDigits;
    std::deque<int> m_PhoneNumber;
    std::vector<ShelfBook> m_Shelf;
    std::vector<ShelfBook> m_ShelfGoal;
    std::string m_strSelectedBook;

    // ---- the scene ----
    // The shelf's books between the members and the kept animations.
    void SaveSceneElement(XmlElementRef scene) override;
    void LoadSceneElement(XmlElementRef scene, bool sceneOnly) override;
    void OnTargetClick(hxWidget* widget) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    bool CanHintPickableObject(std::string widgetName) override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    bool MakeHint() override;
    void ShowTask() override;
    void RefreshVisuals() override;

    void ShowZoom1(Open show, Animated animated);
    void ShowZoom2(Open show, Animated animated);
    void OnZoom1Close(void* info = nullptr);
    void OnZoom2Close(void* info = nullptr);

    // ---- the bookshelf ----
    ShelfBook MakeShelfBook(const std::string& name) const;
    static std::vector<ShelfBook> ShuffleBooks(const std::vector<ShelfBook>& books);
    bool AreAllBooksPlaced() const;
    void OnBookClick(void* info);
    void SwitchBooks(bool animated, const ShelfBook& a, const ShelfBook& b);
    void OnBookSwitchDone(void* info = nullptr);
    void OnBookSkip(void* info = nullptr);
    void OpenBookShelf(void* info = nullptr);
    void OnBookShelfOpened(void* info = nullptr);
    // A book item on one of the three empty places' targets.
    void PlaceBook(const std::string& target);
    // Whether "BookShell" names the seven places as the game writes them: indexes 0 to 6 once, "b4" to
    // "b7" once and each of books 1 to 3 either standing or waiting once.
    static bool IsValidShelf(const std::vector<std::string>& names);

    // ---- the desk ----
    void OnGlobeButtonClick(void* info);
    bool IsGlobeSequenceDone() const;
    void SetGlobeButtonsEnabled(bool enable);
    void OnGlobeOpened(void* info = nullptr);
    void DialDigit(const std::string& name);
    void SetPhoneTargetsEnabled(bool enable);
    bool AreDialledDigitsZero() const;
    void OnDialTurned(void* info = nullptr);

protected:
    MemberList Members() override;
    std::vector<SavedAnimation> SavedAnimations() override;
    AnimationContainer* SavedAnimationContainer(const char* file) override;
    std::vector<std::string> ZoomLayouts() override;
    void SetViewLayers() override;
    void AddRecords() override;
    void CloseViews() override;
    void AfterRestore() override;
    void ReopenSavedView() override;
    void StartLoops() override;

private:
    void SetUpShelf();
    void ReadShelf(XmlElementRef shelf);
    void RefreshShelf();
    void RefreshDesk();
    bool SwitchPlaying() const;
    void Say(const char* key) const;

    std::vector<hxCallbackRegistration> m_namedCallbacks;
    // The books' zoom closed as solved: the shelf opens.
    TZoomFrameEnd m_openBookShelf{MakeCallback(this, &TScreen_4_2::OpenBookShelf)};
};
