/*
 * Turns the lifecycle hooks of a component into text entries in one shared log, which tests read
 * and clear to check call order across objects.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

// Records every lifecycle call as "<object>.<hook>" so tests can compare whole sequences.
inline std::vector<std::string>& ProbeLog() {
  // An inline function's static is one object program-wide, so entries stay until a test clears
  // them.
  static std::vector<std::string> log;
  return log;
}

class Probe : public engine::Behaviour {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) { ProbeLog().push_back(gameObject()->name() + "." + hook); }
};
