#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/ui/BasePanel.h"

// The stack of open panels. A plain object that lives for the process: each panel is created on
// its first push from the template the panel list names, under the scene's "Canvas", and cached;
// pushing pauses the panel on top, popping exits the top and resumes the one below. Every push,
// pop and hook is an event-log line of kind "panel".
class UIPanelManager {
 public:
  // Created on first use; creation reads the panel list, the text resource "UIPanelTypeJson".
  static UIPanelManager& Instance();

  // The canvas root the panels live under, found by the name "Canvas" when none is cached or the
  // cached one was destroyed; null, with an error line, when there is none.
  engine::Transform* CanvasTransform();

  // Opens a panel on top. Ignored when the top panel's object name contains `panelType`. The new
  // panel is made before the top one is paused: a type it cannot make (not listed, template
  // missing or without a BasePanel, no canvas) is an error line and leaves the stack running.
  void PushPanel(const std::string& panelType);
  // Exits the top panel and resumes the one below; nothing on an empty stack.
  void PopPanel();
  // OnPause of the top panel, if any.
  void PausePanel();
  void ResumePanel();

  // The stack bottom to top, as panel type names (tools and the run's end line).
  std::vector<std::string> StackNames() const;

  // Tests only: forgets the manager, so the next Instance() reads the panel list again with an
  // empty cache and stack. The game never calls it.
  static void ResetForTests();

 private:
  struct Entry {
    std::string type;
    engine::Ref<BasePanel> panel;
  };

  UIPanelManager();
  void ParseUIPanelTypeJson();
  // The cached panel of the type, made when missing; null with the reason in `error`.
  BasePanel* GetPanel(const std::string& panelType, std::string& error);
  engine::Transform* FindCanvas();
  void CallHook(const Entry& entry, const char* hook, void (BasePanel::*fn)());

  static std::unique_ptr<UIPanelManager>& Slot();

  engine::Ref<engine::Transform> canvasTransform;
  std::map<std::string, std::string> panelPathDict;
  std::map<std::string, engine::Ref<BasePanel>> panelDict;
  std::vector<Entry> panelStack;
};
