#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

struct AnimatorStateInfo {
  std::string name;  // empty when there is no such state (e.g. no transition running)
  int shortNameHash = 0;
  int fullPathHash = 0;
  int tagHash = 0;
  float length = 0.0f;
  float normalizedTime = 0.0f;  // 1 per play of the state; keeps growing on loops
  float speed = 0.0f;
  bool loop = false;

  bool IsName(const std::string& stateName) const { return !name.empty() && name == stateName; }
  bool IsTag(const std::string& tag) const { return !name.empty() && tagHash == AnimatorStringToHash(tag); }
};

struct AnimatorClipInfo {
  std::string clipName;
  float clipLength = 0.0f;
  float weight = 0.0f;
};

// A procedural pose on top of a transform's rest pose.
struct AnimatorPoseSample {
  Vector3 offset;
  float tiltDegrees = 0.0f;   // about the view axis (Z)
  float pitchDegrees = 0.0f;  // about X
  float yawDegrees = 0.0f;    // about up
  Vector3 scale = Vector3::one();
};

class Transform;

// Runs an AnimatorController (layer 0 only). Animators advance after Update and before
// LateUpdate, so a trigger set in Update has already started its transition by LateUpdate.
// Transitions are not interrupted; triggers stay set until a transition uses them.
class Animator : public Behaviour {
 public:
  float speed = 1.0f;
  // Off (the default): disabling the animator or its object returns it to its default state and
  // parameter values when it is enabled again.
  bool keepAnimatorStateOnDisable = false;
  // The transform the state's own pose moves (a visual child, not the body physics moves); the
  // state's part poses move the parts they name. Nothing is moved without it or parts.
  Ref<Transform> poseRoot;

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> c);

  static int StringToHash(const std::string& name) { return AnimatorStringToHash(name); }

  void SetTrigger(const std::string& name);
  void SetTrigger(int id);
  void ResetTrigger(const std::string& name);
  void ResetTrigger(int id);
  void SetBool(const std::string& name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  void SetFloat(int id, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  void SetInteger(int id, int value);
  int GetInteger(const std::string& name) const;

  // Jumps to the state at once, ending any transition. When the state already plays and no time is
  // given, it keeps playing undisturbed; a time (normalized) restarts it there.
  void Play(const std::string& stateName, int layer = -1, float normalizedTime = -1.0f);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
  // The target state while a transition runs; an empty info otherwise.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const;
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layerIndex) const;
  std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layerIndex) const;
  bool IsInTransition(int layerIndex) const;
  // 0..1 through the running transition (0 when none runs).
  float transitionProgress() const;
  int layerCount() const { return 1; }

  // Back to the default state with the controller's default parameter values.
  void Rebind();
  // Advances the state machine by `deltaTime` seconds (the frame hook calls it with Time::deltaTime).
  void Advance(float deltaTime);

  AnimatorPoseSample EvaluatePose() const;
  // The pose of one part (its path below this object), blended through a running transition.
  AnimatorPoseSample EvaluatePartPose(const std::string& part) const;
  // Writes the poses onto poseRoot and the parts: each on top of the rest pose it had when the
  // animator first moved it; a part no state poses now goes back to rest.
  void ApplyPoses();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<Animator>& t);

  // Advances every enabled animator on an active object, in the order they were enabled.
  static void UpdateAll(float deltaTime);

 private:
  struct Value {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };

  int Param(const std::string& name, AnimatorControllerParameterType type, const char* call) const;
  int ParamById(int id, AnimatorControllerParameterType type, const char* call) const;
  void WarnOnce(const std::string& message) const;
  bool CheckLayer(int layerIndex) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t, float before, float after) const;
  void StartTransition(const AnimatorTransition& t);
  AnimatorStateInfo Info(int state, float time) const;
  std::vector<AnimatorClipInfo> Clips(int state) const;
  float Normalized(int state, float time) const;

  std::shared_ptr<AnimatorController> controller_;
  std::vector<Value> values_;
  int current_ = -1;
  float currentTime_ = 0.0f;  // seconds into the current state, at its own speed
  int next_ = -1;
  float nextTime_ = 0.0f;
  float transitionTime_ = 0.0f;
  float transitionDuration_ = 0.0f;
  bool needsRebind_ = true;
  bool justEntered_ = false;  // the current state has not advanced since it was entered
  mutable std::set<std::string> warned_;
  struct Posed {
    Ref<Transform> transform;
    std::string part;  // empty for poseRoot
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  std::vector<Posed> posed_;
  Posed* Rest(Transform* t, const std::string& part);
};

}  // namespace engine
