#pragma once
#include <string>
#include <vector>

#include "engine/io/FieldTableFwd.h"
#include "game/ui/BasePanel.h"

// A fixture panel for tests that need panels before the real ones exist. It behaves as the game's
// panels do (shows its object on entry, hides it on exit) and writes each hook it receives into
// one shared list as "<template name>.<hook>". A test program adds RecordingPanel.cpp to its
// sources; a fixture template is
//   {"name": "GameWinPanel", "active": false, "components": [{"type": "RecordingPanel"}]}
class RecordingPanel : public BasePanel {
 public:
  TETHERED_BASE(BasePanel);
  static void Reflect(engine::FieldTable<RecordingPanel>& t);

  // As a panel with nothing to show does (the lucky-skin panel).
  bool popsItselfOnEnter = false;

  static std::vector<std::string>& Hooks();

  void OnEnter() override;
  void OnPause() override;
  void OnResume() override;
  void OnExit() override;

 private:
  void Note(const char* hook);
};
