/*
 * Writes the hooks of all recording panels into one static list, so a test can read the order in
 * which several panels were entered, paused, resumed and left.
 */
#include "tests/game/ui/RecordingPanel.h"

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "game/ui/UIPanelManager.h"

void RecordingPanel::Reflect(engine::FieldTable<RecordingPanel>& t) {
  t.Field("popsItselfOnEnter", &RecordingPanel::popsItselfOnEnter);
}

TETHERED_COMPONENT(RecordingPanel)

std::vector<std::string>& RecordingPanel::Hooks() {
  static std::vector<std::string> hooks;
  return hooks;
}

void RecordingPanel::OnEnter() {
  Note("OnEnter");
  gameObject()->SetActive(true);
  // Pops last, once entry is noted and the object is active, so OnExit follows OnEnter in the
  // list.
  if (popsItselfOnEnter) UIPanelManager::Instance().PopPanel();
}

void RecordingPanel::OnPause() { Note("OnPause"); }

void RecordingPanel::OnResume() { Note("OnResume"); }

void RecordingPanel::OnExit() {
  Note("OnExit");
  gameObject()->SetActive(false);
}

void RecordingPanel::Note(const char* hook) {
  const std::string& name = gameObject()->name();
  // Cuts at the first bracket: "GameWinPanel(Clone)" is noted as "GameWinPanel.OnEnter". With no
  // bracket find returns npos and the whole name is kept.
  Hooks().push_back(name.substr(0, name.find('(')) + "." + hook);
}
