/*
 * Keeps the open panels on a stack and calls their hooks as they are pushed, popped and paused. A
 * push turns the type name into a template path through panelPathDict, makes the panel under the
 * canvas once and keeps it in panelDict for later pushes. The canvas, the cache and the stack hold
 * Refs, so an object destroyed with its scene reads as null and is found or made again when next
 * needed. Hooks may push or pop in turn, which is why entries are copied off the stack before a
 * hook that could remove them.
 */
#include "game/ui/UIPanelManager.h"

#include <set>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/EventLog.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "engine/io/SerializeContext.h"
#include "game/ui/DictTool.h"
#include "game/ui/UIPanelInfoList.h"

namespace {

const char* const kPanelListResource = "UIPanelTypeJson";

void LogPanel(const char* key, const char* value, const std::string& type) {
  engine::EventLog::Write("panel", {{key, value}, {"type", type}});
}

}  // namespace

// Instance and ResetForTests share this one pointer; being local to the function, it exists from
// the first call on, whatever the order of static initialisation.
std::unique_ptr<UIPanelManager>& UIPanelManager::Slot() {
  static std::unique_ptr<UIPanelManager> instance;
  return instance;
}

UIPanelManager& UIPanelManager::Instance() {
  std::unique_ptr<UIPanelManager>& slot = Slot();
  if (!slot) slot.reset(new UIPanelManager());
  return *slot;
}

void UIPanelManager::ResetForTests() { Slot().reset(); }

UIPanelManager::UIPanelManager() { ParseUIPanelTypeJson(); }

// A list that cannot be read leaves the manager with no panel types: every push is then an error
// naming the type, and the game goes on.
void UIPanelManager::ParseUIPanelTypeJson() {
  panelPathDict.clear();
  // Found only to name the file in error messages; the text itself is loaded by resource name
  // below.
  const std::string file = engine::Resources::Locate(kPanelListResource, {".txt", ".json", ".bytes"});
  std::string error;
  auto text = engine::Resources::Load<engine::TextAsset>(kPanelListResource, error);
  if (!text) {
    // An empty error here means the resource was not found, as opposed to found but unreadable.
    if (error.empty())
      engine::Debug::LogError(std::string("UIPanelManager: the panel list '") + kPanelListResource +
                              "' is not under " + engine::Resources::root() + "; no panel can be opened");
    else
      engine::Debug::LogError("UIPanelManager: the panel list cannot be read: " + error);
    return;
  }
  UIPanelInfoList list;
  try {
    list = UIPanelInfoList::FromJson(text->text, file);
  } catch (const engine::LoadError& e) {
    engine::Debug::LogError(std::string("UIPanelManager: the panel list cannot be read: ") + e.what() +
                            "; no panel can be opened");
    return;
  }
  std::set<std::string> reported;
  for (std::size_t i = 0; i < list.panelInfoList.size(); ++i) {
    const UIPanelInfo& info = list.panelInfoList[i];
    // emplace leaves an existing key alone, so the first entry of a type wins. With types A, B, A
    // the third entry is refused and reported at index 2.
    if (panelPathDict.emplace(info.panelType, info.path).second) continue;
    // A type listed many times gives one error line, not one for each repeat.
    if (reported.insert(info.panelType).second)
      engine::Debug::LogError(
          file + ": /panelInfoList/" + std::to_string(i) + "/panelType: the panel type '" + info.panelType +
          "' is listed more than once; its first entry, '" + panelPathDict[info.panelType] + "', is kept");
  }
}

engine::Transform* UIPanelManager::FindCanvas() {
  if (!canvasTransform) {
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    canvasTransform = canvas ? canvas->transform() : nullptr;
  }
  return canvasTransform.get();
}

engine::Transform* UIPanelManager::CanvasTransform() {
  engine::Transform* canvas = FindCanvas();
  if (!canvas) engine::Debug::LogError("UIPanelManager: no object named \"Canvas\" in the loaded scenes");
  return canvas;
}

// Tries the cache, the listed path, the canvas and the template in that order, each with its own
// reason on failure. The panel is cached only after all of them succeed, so a failed push can be
// tried again later.
BasePanel* UIPanelManager::GetPanel(const std::string& panelType, std::string& error) {
  if (BasePanel* cached = DictTool::GetValue(panelDict, panelType)) return cached;
  const std::string path = DictTool::GetValue(panelPathDict, panelType);
  // An entry listed with an empty path ends here too, the same as a type that is not listed.
  if (path.empty()) {
    error = "the panel list has no entry for it";
    return nullptr;
  }
  engine::Transform* canvas = FindCanvas();
  if (!canvas) {
    error = "no object named \"Canvas\" in the loaded scenes";
    return nullptr;
  }
  if (engine::Resources::Locate(path, {".prefab.json"}).empty()) {
    error = "its template '" + path + "' is not under Resources";
    return nullptr;
  }
  // Made under the canvas with the template's local placement.
  engine::GameObject* go = engine::InstantiateTemplate(path, canvas);
  if (!go) {
    error = "its template '" + path + "' cannot be made (the error above says why)";
    return nullptr;
  }
  BasePanel* panel = go->GetComponent<BasePanel>();
  if (!panel) {
    // The object is removed at once so that a failed push leaves nothing behind under the canvas.
    engine::Object::DestroyImmediate(go);
    error = "its template '" + path + "' has no panel component (a BasePanel) on its root";
    return nullptr;
  }
  // This also replaces the dead reference left when an earlier panel of the type was destroyed.
  panelDict[panelType] = panel;
  return panel;
}

// A panel destroyed while on the stack (with the scene that held its canvas) gets no more hooks.
void UIPanelManager::CallHook(const Entry& entry, const char* hook, void (BasePanel::*fn)()) {
  BasePanel* panel = entry.panel.get();
  // Returning before the log line keeps the event log to hooks that are really called.
  if (!panel) return;
  LogPanel("hook", hook, entry.type);
  (panel->*fn)();
}

void UIPanelManager::PushPanel(const std::string& panelType) {
  if (!panelStack.empty()) {
    BasePanel* top = panelStack.back().panel.get();
    // A substring match: with an object named GameWinPanel on top, pushing "GameWinPanel" does
    // nothing, and neither would "WinPanel". Only the top is compared, so a type lower down gets a
    // second entry that shares the cached panel.
    if (top && top->gameObject()->name().find(panelType) != std::string::npos) return;
  }
  std::string error;
  BasePanel* panel = GetPanel(panelType, error);
  if (!panel) {
    engine::Debug::LogError("UIPanelManager: cannot push '" + panelType + "': " + error);
    return;
  }
  if (!panelStack.empty()) CallHook(panelStack.back(), "OnPause", &BasePanel::OnPause);
  panelStack.push_back({panelType, panel});
  LogPanel("op", "push", panelType);
  // A copy: OnEnter may pop this very entry.
  Entry entered = panelStack.back();
  CallHook(entered, "OnEnter", &BasePanel::OnEnter);
}

void UIPanelManager::PopPanel() {
  if (panelStack.empty()) return;
  // The entry leaves the stack before OnExit runs, so a hook that pushes or pops works on the
  // stack without it.
  Entry popped = panelStack.back();
  panelStack.pop_back();
  LogPanel("op", "pop", popped.type);
  CallHook(popped, "OnExit", &BasePanel::OnExit);
  // Checked after OnExit, which may have changed the stack. With A below B, a plain pop exits B
  // and then resumes A.
  if (!panelStack.empty()) {
    Entry top = panelStack.back();
    CallHook(top, "OnResume", &BasePanel::OnResume);
  }
}

void UIPanelManager::PausePanel() {
  if (panelStack.empty()) return;
  Entry top = panelStack.back();
  CallHook(top, "OnPause", &BasePanel::OnPause);
}

// Kept for callers of the panel interface; resuming happens only through PopPanel.
void UIPanelManager::ResumePanel() {}

std::vector<std::string> UIPanelManager::StackNames() const {
  std::vector<std::string> names;
  names.reserve(panelStack.size());
  for (const Entry& e : panelStack) names.push_back(e.type);
  return names;
}
