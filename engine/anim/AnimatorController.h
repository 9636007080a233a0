#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/EnumNames.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/io/JsonFwd.h"

namespace engine {

// Hash of a state, tag or parameter name (FNV-1a), for the int overloads of the Animator API.
int AnimatorStringToHash(std::string_view name);

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };
// A procedural pose a state shows; game behaviour never reads it. Over one play (t from 0 to 1)
// with amplitude a: Bob rises and falls a units; Tilt rocks a degrees about the view axis (Z);
// Squash flattens by the fraction a and back; Hop leaps a units once; Spin turns a degrees about
// up; Sink goes down a units; Lean holds a degrees forward (X); Lie holds a degrees about Z;
// Shake trembles a degrees about Z four times; Swing swings a degrees about X; Flatten holds the
// height flattened by the fraction a (shut eyes).
enum class AnimatorPose { None, Bob, Tilt, Squash, Hop, Spin, Sink, Lean, Lie, Shake, Swing, Flatten };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  int nameHash = 0;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
  int parameterIndex = -1;  // resolved when the controller loads

  static void Reflect(FieldTable<AnimatorCondition>& t);
};

// A pose for one part of the model: `part` is a path below the animator's object ("Body/ArmL").
// `phase` shifts the part through the cycle (0.5 swings a leg against the other).
struct AnimatorPartPose {
  std::string part;
  AnimatorPose pose = AnimatorPose::None;
  float amplitude = 10.0f;
  float phase = 0.0f;

  static void Reflect(FieldTable<AnimatorPartPose>& t);
};

struct AnimatorState {
  std::string name;
  std::string tag;
  float length = 1.0f;  // seconds of one play at speed 1
  int clips = 1;
  bool loop = false;
  float speed = 1.0f;
  AnimatorPose pose = AnimatorPose::None;
  float poseAmplitude = 0.1f;  // bob: units, tilt: degrees, squash: fraction of the height
  std::vector<AnimatorPartPose> parts;
  int nameHash = 0;
  int tagHash = 0;

  static void Reflect(FieldTable<AnimatorState>& t);
};

struct AnimatorTransition {
  int from = -1;  // state index; -1 for a transition from any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  float duration = 0.0f;  // seconds
  bool hasExitTime = false;
  float exitTime = 0.0f;  // normalized time of the source state
  float offset = 0.0f;    // normalized time the target starts at
  bool canTransitionToSelf = true;
};

// The state machine an Animator runs: parameters, states and transitions (one layer). Controller
// files are "<path>.controller.json" under Resources:
//   {"parameters": [{"name": "Bite", "type": "Trigger"}, {"name": "Speed", "type": "Float", "default": 0}],
//    "states": [{"name": "Idle", "length": 1.0, "clips": 1, "loop": true, "pose": "Bob",
//                "parts": [{"part": "Body/ArmL", "pose": "Swing", "amplitude": 30, "phase": 0.5}]}, ...],
//    "defaultState": "Idle",                        (the first state when absent)
//    "transitions": [{"from": "Idle", "to": "Bite", "conditions": [{"parameter": "Bite", "mode": "If"}],
//                     "duration": 0.1, "exitTime": 0.9, "offset": 0, "canTransitionToSelf": true}]}
// "from": "*" is a transition from any state. A transition without "exitTime" fires on its
// conditions alone; one without conditions needs an exit time.
class AnimatorController final : public Asset {
 public:
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  int FindState(const std::string& stateName) const;
  int FindStateByHash(int hash) const;
  int FindParameter(const std::string& parameterName) const;
  int FindParameterByHash(int hash) const;

  // Throws LoadError naming the file and the JSON path of the fault.
  static std::shared_ptr<AnimatorController> FromJson(const Json& j, ReadContext& ctx);
  static std::shared_ptr<AnimatorController> LoadFile(const std::string& file);
};

}  // namespace engine

TETHERED_ENUM_NAMES(engine::AnimatorControllerParameterType,
                    {"Float", engine::AnimatorControllerParameterType::Float},
                    {"Int", engine::AnimatorControllerParameterType::Int},
                    {"Bool", engine::AnimatorControllerParameterType::Bool},
                    {"Trigger", engine::AnimatorControllerParameterType::Trigger})
TETHERED_ENUM_NAMES(engine::AnimatorConditionMode, {"If", engine::AnimatorConditionMode::If},
                    {"IfNot", engine::AnimatorConditionMode::IfNot},
                    {"Greater", engine::AnimatorConditionMode::Greater},
                    {"Less", engine::AnimatorConditionMode::Less},
                    {"Equals", engine::AnimatorConditionMode::Equals},
                    {"NotEqual", engine::AnimatorConditionMode::NotEqual})
TETHERED_ENUM_NAMES(engine::AnimatorPose, {"None", engine::AnimatorPose::None},
                    {"Bob", engine::AnimatorPose::Bob}, {"Tilt", engine::AnimatorPose::Tilt},
                    {"Squash", engine::AnimatorPose::Squash}, {"Hop", engine::AnimatorPose::Hop},
                    {"Spin", engine::AnimatorPose::Spin}, {"Sink", engine::AnimatorPose::Sink},
                    {"Lean", engine::AnimatorPose::Lean}, {"Lie", engine::AnimatorPose::Lie},
                    {"Shake", engine::AnimatorPose::Shake}, {"Swing", engine::AnimatorPose::Swing},
                    {"Flatten", engine::AnimatorPose::Flatten})
