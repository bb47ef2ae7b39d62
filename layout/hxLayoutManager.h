#pragma once
// The one owner of the loaded layout widgets: it creates them by class name, keeps one map from
// widget name to widget across all loaded layouts, records which widgets each layout file created so
// that the layout can be unloaded again, writes the whole widget set back as a layout file for the
// editor, and runs the screen's twelve layers with their parallax scroll offsets and clip rectangles.
// Created by hxInitialize and kept in gLayoutManager for the whole run; main thread only.
//
// Layout file: <WidgetLayout version="1"> with one <Widget class= name= [editorHidden=]
// [editorFrozen=] [parent=]> per widget, one child element per property (element name = property
// name, attribute "value"), and raw data children "ZZZRAWData<n>".
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/VyrnTypes.h"
#include "files/XmlDocument.h"
#include "layout/hxEditorMessage.h"
#include "layout/hxWidget.h"
#include "platform/DynLib.h"

class AnimationContainer;

namespace Vyrn {
class LayoutAppServices;
}

using hxWidgetSet = std::set<hxWidget*>;

inline constexpr const char* HX_SCREEN_CLASS = "Screen";
inline constexpr const char* HX_SCREEN_NAME = "Screen";
inline constexpr const char* HX_PARTICLE_LAYOUT_FILE = "screen\\particles\\tail\\layout.xml";
inline constexpr const char* HX_PARTICLE_KEY_PREFIX = "PARTICLE_";
inline constexpr const char* HX_PARTICLE_CLASS = "Particle Source";
inline constexpr const char* HX_RAW_DATA_ELEMENT = "ZZZRAWData";
inline constexpr const char* HX_EDITOR_LIBRARY = "editor.dll";
inline constexpr const char* HX_EDITOR_ENTRY = "StartEditor";

class hxLayoutManager {
public:
    hxLayoutManager();
    hxLayoutManager(const hxLayoutManager&) = delete;
    hxLayoutManager& operator=(const hxLayoutManager&) = delete;

    // A widget of the registered class, attached to the parent (to "Screen" when none is given, to the
    // application's widget manager when there is no "Screen" either) and entered in the name map.
    // A name already loaded gives the existing widget and creates nothing; an unknown class gives null.
    hxWidget* CreateWidget(const std::string& className, const std::string& name, hxWidget* parent);
    // The loaded widget of exactly that name, or null.
    hxWidget* FindWidget(const std::string& name) const;
    // Reads a layout file into widgets. False when the file cannot be read or parsed or lacks its root
    // (nothing changed), or when it is malformed (then every layout is unloaded, "Screen" excepted).
    // With applyScreenLayers false the "Screen" widget's layer widths in the file are passed over.
    bool LoadLayout(const std::string& fileName, bool applyScreenLayers);
    // Writes every loaded widget, in name order; false when the file cannot be written.
    bool SaveLayout(const std::string& fileName);
    // Removes the widgets the load of that file created.
    void UnloadLayout(const std::string& fileName);
    // Removes every widget but those of class "Screen", resets the layers and forgets every layout.
    void UnloadAllLayouts();
    // Removes the widget with every widget below it from the name map and from every layout's set and
    // hands them to deferred deletion. A name not loaded is ignored.
    void RemoveWidget(const std::string& name);
    // The widgets recorded for a loaded layout key, or null.
    const hxWidgetSet* GetLayoutWidgets(const std::string& fileName) const;
    // The first layout key (in key order) that recorded a widget of that name; "" when none.
    std::string FindLayoutOfWidget(const std::string& name) const;

    // Particle layouts: one instance of the particle file per effect, with names of their own.
    int LoadParticleLayout();
    void UnloadParticleLayout(int id);
    void UnloadAllParticleLayouts();
    void SetParticleLayoutKey(const std::string& property, const std::string& value, int id,
                              AnimationContainer* container, int propertyType, int frame);

    // --- Layers and scrolling ---
    // The first layer of the largest width above 0; 0 when all are 0.
    int GetWidestLayer() const;
    // "Layer<n>Width" of the "Screen" widget; 0 when negative, missing, or without "Screen".
    int GetLayerWidth(int layer) const;
    // How far the widest layer reaches past the play field.
    int GetScrollRange() const;
    // Scrolls every layer wider than the play field in proportion to the position (clamped).
    void SetScrollPosition(float position);
    // Re-applies every widget's position.
    void SetLayerOffsets();
    void ResetLayerRect(int layer);
    void ResetAllLayerRects();
    static Vyrn::Rect DefaultLayerRect() { return Vyrn::Rect(-168, 0, 1360, 768); }

    // --- Editor bridge ---
    // The layout manager's editor codes (1, 2, 24, 25, 27, 32, 49).
    int HandleEditorMessage(hxEditorMessage* message);
    // Sends code 3 for every registered class, in name order.
    void ListWidgetClasses();
    // Refused (nothing changes) when the old name is not loaded or the new name is in use.
    bool RenameWidget(const std::string& oldName, const std::string& newName);
    // Loads the editor library beside the executable and starts it; false when it or its entry is
    // missing (then no editor is attached).
    bool AttachEditor();

    int32_t m_iNextParticleLayoutId = 1;
    plat::HMODULE m_hEditorModule = nullptr;
    hxEditorMessageFn m_pfnEditorCallback = nullptr;
    std::map<std::string, hxWidget*> m_mapWidgets;
    bool m_bEditorMode = false;
    std::map<std::string, hxWidgetSet> m_mapLayouts;
    std::array<float, HX_LAYER_COUNT> m_fLayerOffsetX{};
    std::array<float, HX_LAYER_COUNT> m_fLayerOffsetY{};
    std::array<Vyrn::Rect, HX_LAYER_COUNT> m_rcLayers;
    Vyrn::LayoutAppServices* m_pApp = nullptr;

private:
    bool ReadWidgetElement(XmlElementRef element, hxWidgetSet& created, bool applyScreenLayers);
    // Takes one widget and, first, everything below it out of the maps and the tree.
    void RemoveWidgetTree(hxWidget* widget);
    void RemoveWidgetSet(const hxWidgetSet& widgets);
    int PlayWidth() const;
};

// The layer's manager, from hxInitialize on.
extern hxLayoutManager* gLayoutManager;

// Start-up of the whole layer: registers the widget classes, creates the resource cache, the
// animation manager and the layout manager, and in editor mode attaches the external editor.
void hxInitialize(Vyrn::LayoutAppServices* app, bool editorMode);
// Removes every widget and deletes the manager, for tests and tools that start the layer again.
void hxShutdown();

// Sets one property on every widget of a set.
void SetWidgetsProperty(const hxWidgetSet* widgets, const std::string& property, const std::string& value);
// The mouse x in play-field coordinates.
int GetMouseX();

// The single entry of every editor message: the layout manager, the attached editor, the animation
// manager, then the widgets the send flags select (1 selected, 2 all, 4 the one named target).
int32_t hxSendEditorMessage(hxEditorMessage* message, int32_t sendFlags, const char* target);
