#pragma once
#include "engine/jobs/MonoBehaviour.h"

// A screen of the interface, on the root object of its template. UIPanelManager calls the four
// hooks as the panel moves on its stack; a panel shows its object on entry and hides it on exit.
class BasePanel : public engine::MonoBehaviour {
 public:
  // Just pushed; already the top of the stack, so it may pop itself here.
  virtual void OnEnter() = 0;
  // Another panel was pushed over it.
  virtual void OnPause() = 0;
  // The panel above it was popped.
  virtual void OnResume() = 0;
  // Just popped.
  virtual void OnExit() = 0;
};
