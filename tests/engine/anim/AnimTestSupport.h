#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/io/FieldTable.h"

namespace anim_test {

// Parses a controller from JSON text the way its loader does (file name for messages only).
inline std::shared_ptr<engine::AnimatorController> Parse(const std::string& text,
                                                         const std::string& file = "Pet.controller.json") {
  engine::ReadContext ctx(file);
  return engine::AnimatorController::FromJson(engine::Json::parse(text), ctx);
}

// Runs a script step in Update and takes a reading in LateUpdate, to see what the animator did in
// between.
class Driver : public engine::Behaviour {
 public:
  std::function<void(int frame)> onUpdate;
  std::function<void(int frame)> onLateUpdate;
  int frame = 0;
  void Update() override {
    ++frame;
    if (onUpdate) onUpdate(frame);
  }
  void LateUpdate() override {
    if (onLateUpdate) onLateUpdate(frame);
  }
};

// A small pet controller: an idle loop, a bite on a trigger that returns by exit time, a happy
// loop from any state on a bool, an instant jump on a float, a sulk on an int.
inline const char* kPetController = R"({
  "parameters": [
    {"name": "Bite", "type": "Trigger"},
    {"name": "Happy", "type": "Bool"},
    {"name": "Speed", "type": "Float", "default": 0},
    {"name": "Mood", "type": "Int", "default": 1}
  ],
  "states": [
    {"name": "Idle", "length": 1.0, "clips": 1, "loop": true, "pose": "Bob", "poseAmplitude": 0.2},
    {"name": "Bite", "length": 0.5, "clips": 2, "tag": "Eating"},
    {"name": "Happy", "length": 2.0, "clips": 3, "loop": true, "pose": "Tilt"},
    {"name": "Jump", "length": 0.4},
    {"name": "Sulk", "length": 1.5, "clips": 0}
  ],
  "defaultState": "Idle",
  "transitions": [
    {"from": "Idle", "to": "Bite", "conditions": [{"parameter": "Bite", "mode": "If"}], "duration": 0.1},
    {"from": "Bite", "to": "Idle", "exitTime": 1.0, "duration": 0.2},
    {"from": "*", "to": "Happy", "conditions": [{"parameter": "Happy", "mode": "If"}], "duration": 0.25,
     "canTransitionToSelf": false},
    {"from": "Happy", "to": "Idle", "conditions": [{"parameter": "Happy", "mode": "IfNot"}], "duration": 0.25},
    {"from": "Idle", "to": "Jump", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.5}]},
    {"from": "Idle", "to": "Sulk", "conditions": [{"parameter": "Mood", "mode": "Equals", "threshold": 2}], "duration": 0.1}
  ]
})";

}  // namespace anim_test
