#pragma once
// The cross-bow built from parts lying about the snow: each body part and each half of the arrow is
// picked up, carried on the mouse and dropped on its place (within 50 pixels it snaps in, farther off
// it goes back); the arrow made of its halves is used on the bow, the rope on the finished bow, and the
// finished cross-bow taken leads back to the plane (scene 2_2). The skip builds it all at once.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "layout/hxRegisterCallback.h"
#include "scenes/location2/Location2Screen.h"
#include "sound/AmbientSounds.h"

class TScreen_2_7 : public TLocation2Screen {
public:
    TScreen_2_7();

    // A loose part's place on the bow, and whether it sits there.
    struct PartPlace {
        bool bPlaced = false;
        int x = 0;
        int y = 0;
    };
    // How close to its place a dropped part snaps in.
    static constexpr int kSnapDistance = 50;

    bool MakeHint() override { return HintPickableObject(); }
    void OnTargetClick(hxWidget* widget) override;
    void OnUsableObjectUsed(UsableObject* record) override;
    void OnPickableObjectClick(hxWidget* widget, PickableObject* record) override;
    void OnAllObjectsFound() override { EndHiddenObjectPhase(*this); }
    void Update() override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    void Leave() override;
    bool CanGoBack() override { return false; }
    void ShowTask() override;
    void RefreshVisuals() override;
    // "S27_SKIP": the bow built at once.
    void OnSkip(void* info = nullptr);

    TAmbientSounds m_AmbientSounds;
    bool m_arrowPlaced = false;
    bool m_arbaletComplete = false;
    bool m_ropeInstalled = false;
    std::string m_strDraggedPart;
    // By name, which orders the body parts before the arrow's halves.
    std::map<std::string, PartPlace> m_PartPlaces;

protected:
    void AddRecords() override;
    void AfterRestore() override;
    void AfterEntry() override;
    void WriteOwn(XmlElementRef scene) override;
    void ReadOwn(XmlElementRef scene) override;

private:
    bool Placed(const char* part) const;
    bool BodyPlaced() const;
    void DropPart(bool onPlace);
    void OfferRope();
    void OfferCrossBow();

    std::vector<hxCallbackRegistration> m_namedCallbacks;
};
