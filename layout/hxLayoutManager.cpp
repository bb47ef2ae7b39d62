/*
 * Owns the table of live widgets by name and fills it from layout files, which it also writes.
 * Each load records the widgets it created in a set under the file's name, or under a numbered key
 * for particle layouts, and unloading removes that set. Removal takes a widget's whole subtree and
 * clears it from the name table and the sets, so code that removes several widgets works from
 * copied names. Scrolling turns one position into an offset per layer and then has the widgets
 * apply their positions again. hxInitialize must run before the global manager is used, and
 * hxShutdown undoes it.
 */
#include "layout/hxLayoutManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/VyrnUtil.h"
#include "files/XmlDocument.h"
#include "layout/LayoutAppServices.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxBitmapWidget.h"
#include "layout/hxCheckBox.h"
#include "layout/hxEditWidget.h"
#include "layout/hxListWidget.h"
#include "layout/hxParticleSource.h"
#include "layout/hxRope.h"
#include "layout/hxSlider.h"
#include "layout/hxTextLabel.h"
#include "layout/hxLayerHooks.h"
#include "layout/hxResourceCache.h"
#include "layout/hxScreen.h"
#include "layout/hxWidgetClassRegistry.h"
#include "platform/Clock.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

hxLayoutManager* gLayoutManager = nullptr;
hxAnimationHooks* gAnimationHooks = nullptr;
hxLayerCreateFn gCreateResourceCache = &hxCreateResourceCache;

namespace {

// The play field's width when no application tells it.
constexpr int kDefaultPlayWidth = 1024;

const char* Attr(XmlElementRef element, const char* name) { return element.Attribute(name); }

} // namespace

bool hxIsEditorMode() { return gLayoutManager && gLayoutManager->m_bEditorMode; }

hxLayoutManager::hxLayoutManager() { m_rcLayers.fill(DefaultLayerRect()); }

int hxLayoutManager::PlayWidth() const
{
    return Vyrn::gLayoutApp ? Vyrn::gLayoutApp->GetAppPlayWidth() : kDefaultPlayWidth;
}

// --- Widgets ---

hxWidget* hxLayoutManager::CreateWidget(const std::string& className, const std::string& name, hxWidget* parent)
{
    // One name space across all layouts: a second widget of the same name would be unreachable.
    if (hxWidget* existing = FindWidget(name))
        return existing;
    // An unknown class is reported and gives null; the loaders carry on with the next widget.
    hxWidgetCreateFn create = gWidgetClassRegistry.Find(className);
    if (!create) {
        DebugPrint("CreateWidget: no widget class \"%s\" for \"%s\"\n", className.c_str(), name.c_str());
        return nullptr;
    }
    // The screen itself finds nothing here, since it is not in the map yet, and so goes directly
    // under the application's widget manager below.
    if (!parent)
        parent = FindWidget(HX_SCREEN_NAME);

    const hxWidgetCreateInfo info{name.c_str(), parent, className.c_str()};
    hxWidget* widget = create(&info);
    if (!widget)
        return nullptr;

    if (parent)
        parent->GetWidget()->AddChild(widget->GetWidget());
    else if (Vyrn::gLayoutApp && Vyrn::gLayoutApp->GetWidgetManager())
        Vyrn::gLayoutApp->GetWidgetManager()->AddChild(widget->GetWidget());

    // The widget takes its name from the map's key, because RemoveWidgetTree later finds the entry
    // again through m_szName.
    auto inserted = m_mapWidgets.emplace(name, widget);
    inserted.first->second->m_szName = inserted.first->first;

    // Sent last, when the widget is attached and can be found by name.
    hxEditorMessage created{HXE_WIDGET_CREATED};
    hxSendEditorMessage(&created, HX_SEND_EVERYONE, nullptr);
    return widget;
}

hxWidget* hxLayoutManager::FindWidget(const std::string& name) const
{
    auto it = m_mapWidgets.find(name);
    return it == m_mapWidgets.end() ? nullptr : it->second;
}

void hxLayoutManager::RemoveWidget(const std::string& name)
{
    auto it = m_mapWidgets.find(name);
    if (it == m_mapWidgets.end())
        return;
    RemoveWidgetTree(it->second);
    // One message stands for the whole subtree, sent once the names are gone from the map.
    hxEditorMessage removed{HXE_WIDGET_REMOVED};
    hxSendEditorMessage(&removed, HX_SEND_EVERYONE, nullptr);
}

void hxLayoutManager::RemoveWidgetTree(hxWidget* top)
{
    // Every layout widget below the top one, deepest last; the framework does not delete children
    // with their parent, and the names of freed widgets must not stay behind. No recursion: a layout
    // may chain its widgets arbitrarily deep.
    std::vector<hxWidget*> order{top};
    // The list grows while it is walked, so it goes by index: push_back may move the elements and
    // would invalidate an iterator. A top A with children B and C, and D below B, gives A, B, C,
    // D. Children that are not layout widgets are passed over, along with what hangs below them.
    for (size_t i = 0; i < order.size(); ++i)
        for (Vyrn::Widget* child : order[i]->GetWidget()->m_lstChildren)
            if (auto* hx = dynamic_cast<hxWidget*>(child))
                order.push_back(hx);

    // Backwards, so that a widget is detached while its parent still exists: D, C, B, A in the
    // example above.
    for (auto w = order.rbegin(); w != order.rend(); ++w) {
        hxWidget* widget = *w;
        Vyrn::Widget* frameworkWidget = widget->GetWidget();
        if (frameworkWidget->m_pParent)
            frameworkWidget->m_pParent->RemoveChild(frameworkWidget);
        // The pointer is compared as well as the name, so an entry that belongs to another widget
        // stays.
        auto entry = m_mapWidgets.find(widget->m_szName);
        if (entry != m_mapWidgets.end() && entry->second == widget)
            m_mapWidgets.erase(entry);
        // The sets hold plain pointers; one left behind would be followed later by
        // FindLayoutOfWidget or SetWidgetsProperty.
        for (auto& layout : m_mapLayouts)
            layout.second.erase(widget);
        if (Vyrn::gLayoutApp)
            Vyrn::gLayoutApp->SafeDelete(frameworkWidget);
        else
            delete frameworkWidget;
    }
}

void hxLayoutManager::RemoveWidgetSet(const hxWidgetSet& widgets)
{
    // Removing one widget may take others of the set with it: go by name and look each up again.
    std::vector<std::string> names;
    for (hxWidget* w : widgets)
        names.push_back(w->m_szName);
    for (const std::string& name : names)
        RemoveWidget(name);
}

const hxWidgetSet* hxLayoutManager::GetLayoutWidgets(const std::string& fileName) const
{
    auto it = m_mapLayouts.find(fileName);
    return it == m_mapLayouts.end() ? nullptr : &it->second;
}

// Searches the sets one by one. The result is empty for a widget that no load created, such as one
// made by calling CreateWidget directly.
std::string hxLayoutManager::FindLayoutOfWidget(const std::string& name) const
{
    for (const auto& layout : m_mapLayouts)
        for (hxWidget* w : layout.second)
            if (w->m_szName == name)
                return layout.first;
    return {};
}

// --- Layout files ---

bool hxLayoutManager::LoadLayout(const std::string& fileName, bool applyScreenLayers)
{
    const uint32_t start = plat::GetTickCount();
    XmlDocument doc;
    std::string error;
    // A file that cannot be read, or has no root element, leaves the loaded layouts as they are. A
    // missing version or a malformed widget element unloads them.
    if (!doc.LoadFile(fileName, &error)) {
        DebugPrint("LoadLayout: %s\n", error.c_str());
        return false;
    }
    XmlElementRef root = doc.FirstElement("WidgetLayout");
    if (!root) {
        DebugPrint("LoadLayout: %s has no WidgetLayout element\n", fileName.c_str());
        return false;
    }
    if (!root.Attribute("version")) {
        DebugPrint("LoadLayout: %s has no layout version; every layout is unloaded\n", fileName.c_str());
        UnloadAllLayouts();
        return false;
    }

    // Holds what this load creates. A widget that already existed gets the file's properties but
    // stays with the layout that made it, so unloading this file does not remove it.
    hxWidgetSet created;
    bool ok = true;
    // Screens first, so that widgets without a parent attach to the screen.
    for (XmlElementRef e = root.FirstChildElement("Widget"); e && ok; e = e.NextSiblingElement("Widget")) {
        const char* className = Attr(e, "class");
        if (className && std::strcmp(className, HX_SCREEN_CLASS) == 0)
            ok = ReadWidgetElement(e, created, applyScreenLayers);
    }
    // This pass meets the screen elements again. ReadWidgetElement finds those widgets by name, so
    // their properties are set a second time and nothing is created twice.
    for (XmlElementRef e = root.FirstChildElement("Widget"); e && ok; e = e.NextSiblingElement("Widget"))
        ok = ReadWidgetElement(e, created, applyScreenLayers);
    if (!ok) {
        DebugPrint("LoadLayout: %s is malformed; every layout is unloaded\n", fileName.c_str());
        UnloadAllLayouts();
        return false;
    }

    // emplace does not replace an entry. Loading a file again while its widgets are all present
    // creates an empty set, and the filled one from the first load stays.
    m_mapLayouts.emplace(fileName, created);
    SetLayerOffsets();
    DebugPrint("LoadLayout() took %u ms\n", plat::GetTickCount() - start);
    return true;
}

bool hxLayoutManager::ReadWidgetElement(XmlElementRef element, hxWidgetSet& created, bool applyScreenLayers)
{
    const char* className = Attr(element, "class");
    const char* name = Attr(element, "name");
    const char* parentName = Attr(element, "parent");
    const char* hidden = Attr(element, "editorHidden");
    const char* frozen = Attr(element, "editorFrozen");
    // False from this function makes LoadLayout unload everything; an unknown class below returns
    // true and costs just that widget.
    if (!name || !className) {
        DebugPrint("LoadLayout: a Widget element on line %d lacks its name or class\n", element.Row());
        return false;
    }
    // The parent must already exist, so it has to come earlier in the file or from another layout.
    // If it is not found, CreateWidget falls back to the screen. For a widget that already exists
    // the attribute has no effect.
    hxWidget* parent = parentName ? FindWidget(parentName) : nullptr;
    hxWidget* widget = FindWidget(name);
    if (!widget) {
        widget = CreateWidget(className, name, parent);
        if (!widget) {
            DebugPrint("LoadLayout: widget \"%s\" of unknown class \"%s\" passed over\n", name, className);
            return true;
        }
        created.insert(widget);
    }
    // An absent attribute leaves the flag as it is, which matters for widgets that were there
    // before this load.
    if (hidden)
        widget->m_bHidden = std::atoi(hidden) != 0;
    if (frozen)
        widget->m_bFrozen = std::atoi(frozen) != 0;

    const bool isScreen = widget->m_szName == HX_SCREEN_NAME;
    for (XmlElementRef child = element.FirstChildElement(); child; child = child.NextSiblingElement()) {
        const char* property = child.Name();
        const char* value = Attr(child, "value");
        if (!value) {
            DebugPrint("LoadLayout: property %s of \"%s\" has no value\n", property, name);
            return false;
        }
        if (std::strstr(property, HX_RAW_DATA_ELEMENT)) {
            // The number follows the first ten characters of the element's name.
            const int index = std::atoi(property + std::strlen(HX_RAW_DATA_ELEMENT));
            if (index < 0) {
                DebugPrint("LoadLayout: raw data %s of \"%s\" passed over\n", property, name);
                continue;
            }
            widget->SetRawData(index, value);
        } else if (!applyScreenLayers && isScreen && std::strstr(property, "Layer")) {
            // The screen keeps its present layer settings, such as "Layer0Width", when the caller
            // does not want them from this file.
            continue;
        } else {
            widget->SetValueByName(property, value, 0);
        }
    }
    return true;
}

bool hxLayoutManager::SaveLayout(const std::string& fileName)
{
    XmlDocument doc;
    doc.AppendDeclaration();
    XmlElementRef root = doc.AppendElement("WidgetLayout");
    root.SetAttribute("version", "1");
    // Name order, except that a parent comes before its children: the reader resolves a parent when
    // it meets the child, so a child written first would come back attached to the screen.
    std::vector<hxWidget*> order;
    std::set<hxWidget*> written;
    // Each widget climbs until it meets an ancestor already written. If A lies in M and M in the
    // screen S, the chain A, M, S is written as S, M, A, and the later turns for M and S add
    // nothing.
    for (const auto& entry : m_mapWidgets) {
        std::vector<hxWidget*> chain;
        // The limit on the chain's length ends the climb if registered parents ever formed a ring.
        // A parent that is not in the name map is left out of the file.
        for (hxWidget* w = entry.second; w && !written.count(w) && chain.size() <= m_mapWidgets.size(); w = w->GetParent())
            if (FindWidget(w->m_szName) == w)
                chain.push_back(w);
        // The insert result drops a widget that stands in the chain twice.
        for (auto w = chain.rbegin(); w != chain.rend(); ++w)
            if (written.insert(*w).second)
                order.push_back(*w);
    }
    for (hxWidget* widget : order) {
        XmlElementRef element = root.AppendChild("Widget");
        element.SetAttribute("class", widget->GetClassName());
        element.SetAttribute("name", widget->GetName());
        element.SetAttribute("editorHidden", widget->m_bHidden ? "1" : "0");
        element.SetAttribute("editorFrozen", widget->m_bFrozen ? "1" : "0");
        if (hxWidget* parent = widget->GetParent())
            element.SetAttribute("parent", parent->GetName());
        // Properties are written whether or not they differ from their defaults, in index order,
        // which is also the order the reader applies them in.
        for (int i = 0; i < widget->GetPropertyCount(); ++i) {
            std::string value;
            widget->GetValue(i, value);
            element.AppendChild(widget->GetPropertyName(i)).SetAttribute("value", value.c_str());
        }
        // Raw data is numbered from 0 in the element's name, the number ReadWidgetElement parses
        // back out.
        for (int i = 0; i < widget->GetRawDataCount(); ++i)
            element.AppendChild(FormatString("%s%d", HX_RAW_DATA_ELEMENT, i))
                .SetAttribute("value", widget->GetRawData(i).c_str());
    }
    if (!SaveDataFile(fileName, doc.Print())) {
        DebugPrint("SaveLayout: cannot write %s\n", fileName.c_str());
        return false;
    }
    return true;
}

void hxLayoutManager::UnloadLayout(const std::string& fileName)
{
    auto it = m_mapLayouts.find(fileName);
    if (it == m_mapLayouts.end())
        return;
    // A copy, because RemoveWidgetTree erases each widget from the stored set while this one is
    // being walked.
    const hxWidgetSet widgets = it->second;
    RemoveWidgetSet(widgets);
    m_mapLayouts.erase(fileName);
}

void hxLayoutManager::UnloadAllLayouts()
{
    // Screens outlive this function, so the layer offsets go back to 0 first; otherwise the next
    // layout would start scrolled.
    SetScrollPosition(0.0f);
    // The names come from the widget map and not from the layout sets: when a file fails halfway,
    // its widgets are not in m_mapLayouts yet and must go too.
    std::vector<std::string> names;
    for (const auto& entry : m_mapWidgets)
        if (std::strcmp(entry.second->GetClassName(), HX_SCREEN_CLASS) != 0)
            names.push_back(entry.first);
    for (const std::string& name : names) {
        // Looked up again, since removing a parent earlier in the loop may have taken this widget
        // with it.
        hxWidget* widget = FindWidget(name);
        if (widget && std::strcmp(widget->GetClassName(), HX_SCREEN_CLASS) != 0)
            RemoveWidget(name);
    }
    ResetAllLayerRects();
    if (!m_bEditorMode && Vyrn::gLayoutApp) {
        Vyrn::gLayoutApp->HintManagerEndMessage();
        Vyrn::gLayoutApp->InventoryClearLists();
    }
    // The remaining screens now belong to no layout. A later load finds them by name and just
    // updates them.
    m_mapLayouts.clear();
}

void SetWidgetsProperty(const hxWidgetSet* widgets, const std::string& property, const std::string& value)
{
    // Null is accepted, so the result of GetLayoutWidgets can be passed on unchecked.
    if (!widgets)
        return;
    for (hxWidget* w : *widgets)
        if (w)
            w->SetValueByName(property, value, 0);
}

// --- Particle layouts ---

int hxLayoutManager::LoadParticleLayout()
{
    DebugPrint("fileName = %s %d\n", HX_PARTICLE_LAYOUT_FILE, m_iNextParticleLayoutId);
    XmlDocument doc;
    std::string error;
    if (!doc.LoadFile(HX_PARTICLE_LAYOUT_FILE, &error)) {
        DebugPrint("LoadParticleLayout: %s\n", error.c_str());
        return 0;
    }
    XmlElementRef root = doc.FirstElement("WidgetLayout");
    if (!root) {
        DebugPrint("LoadParticleLayout: no WidgetLayout element\n");
        return 0;
    }
    if (!root.Attribute("version")) {
        DebugPrint("LoadParticleLayout: no layout version; every layout is unloaded\n");
        UnloadAllLayouts();
        return 0;
    }

    // The id is part of the widgets' names, so one file can be loaded many times side by side.
    // Without it CreateWidget would hand back the widgets of the earlier load.
    const int id = m_iNextParticleLayoutId;
    const std::string key = HX_PARTICLE_KEY_PREFIX + std::to_string(id);
    hxWidgetSet created;
    int n = 1;
    for (XmlElementRef e = root.FirstChildElement("Widget"); e; e = e.NextSiblingElement("Widget")) {
        const char* className = Attr(e, "class");
        const char* name = Attr(e, "name");
        const char* parentName = Attr(e, "parent");
        const char* hidden = Attr(e, "editorHidden");
        const char* frozen = Attr(e, "editorFrozen");
        if (!name || !className) {
            DebugPrint("LoadParticleLayout: a Widget element lacks its name or class; every layout is unloaded\n");
            UnloadAllLayouts();
            return 0;
        }
        // Just the particle widgets are taken from the file; the screen and other classes in it
        // are ignored.
        if (std::strcmp(className, HX_PARTICLE_CLASS) != 0 || LowerAscii(name) == "screen")
            continue;
        // For id 3, a second particle widget named "smoke" is called by the key for 3 followed by
        // "_2_smoke". The counter keeps equal names within the file apart.
        const std::string widgetName = key + "_" + std::to_string(n) + "_" + name;
        // The parent is looked up by the plain name in the file, not by a prefixed one. If no such
        // widget exists, the particles attach to the screen.
        hxWidget* widget = CreateWidget(HX_PARTICLE_CLASS, widgetName, parentName ? FindWidget(parentName) : nullptr);
        ++n;
        if (!widget)
            continue;
        created.insert(widget);
        if (hidden)
            widget->m_bHidden = std::atoi(hidden) != 0;
        if (frozen)
            widget->m_bFrozen = std::atoi(frozen) != 0;
        for (XmlElementRef child = e.FirstChildElement(); child; child = child.NextSiblingElement()) {
            const char* value = Attr(child, "value");
            if (!value) {
                DebugPrint("LoadParticleLayout: property %s of \"%s\" has no value; every layout is unloaded\n",
                           child.Name(), name);
                UnloadAllLayouts();
                return 0;
            }
            widget->SetValueByName(child.Name(), value, 0);
        }
    }
    m_mapLayouts.emplace(key, created);
    // Reached on success alone, so a failed load leaves its number for the next one.
    ++m_iNextParticleLayoutId;
    return id;
}

void hxLayoutManager::UnloadParticleLayout(int id)
{
    // 0 is what a failed LoadParticleLayout returns, so callers may hand its result back without a
    // check.
    if (id <= 0)
        return;
    UnloadLayout(HX_PARTICLE_KEY_PREFIX + std::to_string(id));
}

void hxLayoutManager::UnloadAllParticleLayouts()
{
    // The search starts afresh each time, because unloading erases map entries. Each turn removes
    // the entry it found, so the loop ends.
    for (;;) {
        auto it = std::find_if(m_mapLayouts.begin(), m_mapLayouts.end(), [](const auto& layout) {
            return layout.first.find(HX_PARTICLE_KEY_PREFIX) != std::string::npos;
        });
        if (it == m_mapLayouts.end())
            return;
        // The key is copied because UnloadLayout erases the entry that owns it.
        UnloadLayout(std::string(it->first));
    }
}

void hxLayoutManager::SetParticleLayoutKey(const std::string& property, const std::string& value, int id,
                                           AnimationContainer* container, int propertyType, int frame)
{
    const hxWidgetSet* widgets = GetLayoutWidgets(HX_PARTICLE_KEY_PREFIX + std::to_string(id));
    if (!widgets || !gAnimationHooks)
        return;
    // The widgets of the layout get the same value at the same frame, so they animate together.
    for (hxWidget* w : *widgets)
        gAnimationHooks->SetKey(container, w->m_szName, property, value, propertyType, frame);
}

// --- Layers ---

int hxLayoutManager::GetLayerWidth(int layer) const
{
    hxWidget* screen = FindWidget(HX_SCREEN_NAME);
    if (!screen)
        return 0;
    // No screen counts as width 0, and a negative width is raised to 0, so the scroll code treats
    // both as nothing to scroll.
    return std::max(0, screen->GetIntByName(FormatString("Layer%dWidth", layer)));
}

int hxLayoutManager::GetWidestLayer() const
{
    int widest = 0;
    int widestWidth = 0;
    for (int layer = 0; layer < HX_LAYER_COUNT; ++layer) {
        const int width = GetLayerWidth(layer);
        // Strictly greater, so of equally wide layers the lowest number wins, and layer 0 is the
        // answer when none has a width.
        if (width > widestWidth) {
            widest = layer;
            widestWidth = width;
        }
    }
    return widest;
}

int hxLayoutManager::GetScrollRange() const
{
    const int width = GetLayerWidth(GetWidestLayer());
    // How far the widest layer sticks out of the play field: 1600 over 1024 gives 576, and a layer
    // that fits gives 0.
    return width > PlayWidth() ? width - PlayWidth() : 0;
}

void hxLayoutManager::SetScrollPosition(float position)
{
    const int range = GetScrollRange();
    position = std::clamp(position, 0.0f, static_cast<float>(range));
    // With a range of 0 nothing scrolls, and the test avoids a division by zero.
    const float fraction = range ? position / static_cast<float>(range) : 0.0f;
    const int play = PlayWidth();
    for (int layer = 0; layer < HX_LAYER_COUNT; ++layer) {
        const int width = GetLayerWidth(layer);
        // Layers share the fraction, not the distance, so they reach their ends together and
        // narrower ones move more slowly. With a play width of 1024 and a widest layer of 1600,
        // position 288 is fraction 0.5: that layer shifts by -288, one of 1312 by -144, and one
        // that fits stays at 0.
        m_fLayerOffsetX[layer] = width > play ? -static_cast<float>(width - play) * fraction : 0.0f;
    }
    SetLayerOffsets();
}

void hxLayoutManager::SetLayerOffsets()
{
    // A scroll moves every widget: the hovered one is looked up again only where a move touches the
    // mouse.
    const Vyrn::WidgetMovesScope moves(Vyrn::gLayoutApp ? Vyrn::gLayoutApp->GetWidgetManager() : nullptr);
    for (const auto& entry : m_mapWidgets)
        entry.second->ApplyPosition();
}

void hxLayoutManager::ResetLayerRect(int layer)
{
    // A layer number out of range is ignored.
    if (layer >= 0 && layer < HX_LAYER_COUNT)
        m_rcLayers[layer] = DefaultLayerRect();
}

void hxLayoutManager::ResetAllLayerRects() { m_rcLayers.fill(DefaultLayerRect()); }

int GetMouseX()
{
    Vyrn::WidgetManager* manager = Vyrn::gLayoutApp ? Vyrn::gLayoutApp->GetWidgetManager() : nullptr;
    // The play field's margin is taken off, so the result counts from the play field's left edge
    // and can be negative.
    return (manager ? manager->m_iMouseX : 0) - Vyrn::PlayFieldMargin();
}

// --- Start-up ---

void hxInitialize(Vyrn::LayoutAppServices* app, bool editorMode)
{
    // The classes in the order the editor learns them; the other layout classes join here.
    RegisterScreenClass();
    RegisterBitmapClass();
    RegisterTextLabelClass();
    RegisterCheckBoxClass();
    RegisterSliderClass();
    RegisterEditClass();
    RegisterListClass();
    RegisterParticleSourceClass();
    RegisterRopeClass();
    // The cache comes after the classes and before the managers; clearing the pointer beforehand
    // leaves the step out.
    if (gCreateResourceCache)
        gCreateResourceCache();
    // An animation manager that already exists is kept.
    if (!gAnimationManager)
        gAnimationManager = new hxAnimationManager;
    gAnimationHooks = gAnimationManager;

    gLayoutManager = new hxLayoutManager;
    gLayoutManager->m_pApp = app;
    Vyrn::gLayoutApp = app;
    gLayoutManager->m_bEditorMode = false;
    if (editorMode) {
        // The mode is set before the editor attaches, so hxIsEditorMode already answers true
        // during AttachEditor.
        gLayoutManager->m_bEditorMode = true;
        gLayoutManager->AttachEditor();
    }
    gLayoutManager->m_fLayerOffsetX.fill(0.0f);
    gLayoutManager->m_fLayerOffsetY.fill(0.0f);
}

void hxShutdown()
{
    if (gLayoutManager) {
        // Cleared first, so that the removals below find no editor function to report to.
        gLayoutManager->m_pfnEditorCallback = nullptr;
        // Unlike UnloadAllLayouts this takes the screens too. The names are copied because each
        // removal changes the map.
        std::vector<std::string> names;
        for (const auto& entry : gLayoutManager->m_mapWidgets)
            names.push_back(entry.first);
        for (const std::string& name : names)
            gLayoutManager->RemoveWidget(name);
        plat::FreeLibrary(gLayoutManager->m_hEditorModule);
        delete gLayoutManager;
        gLayoutManager = nullptr;
    }
    if (gAnimationHooks == gAnimationManager)
        gAnimationHooks = nullptr;
    delete gAnimationManager;
    gAnimationManager = nullptr;
    // Not earlier, because RemoveWidgetTree passes the widgets to the application's SafeDelete
    // while this pointer is set.
    Vyrn::gLayoutApp = nullptr;
    // hxInitialize registers the classes again on its next run.
    gWidgetClassRegistry.Clear();
    hxResetWidgetMessageCodes();
}
