/*
 * Runs a one-layer animation state machine and turns its state into procedural poses on
 * transforms. Each frame UpdateAll advances the enabled animators and applies their poses: Advance
 * moves the clocks and picks at most one transition, then ApplyPoses samples the current and next
 * states, blends them and writes the result over stored rest poses. Game code steers it through
 * parameter values, which transitions read as conditions. values_ runs parallel to the
 * controller's parameters, and current_ and next_ index its states, with -1 for none, so Rebind
 * has to run whenever the controller changes.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

namespace engine {
namespace {

using PType = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// The list is allocated on first use and not freed, so an animator destroyed late during program
// exit can still remove itself.
std::vector<Animator*>& Enabled() {
  static auto* list = new std::vector<Animator*>();
  return *list;
}

}  // namespace

void Animator::UpdateAll(float deltaTime) {
  // Advancing never runs game code, so the list cannot change under us.
  for (Animator* a : Enabled()) {
    a->Advance(deltaTime);
    // Posing comes after advancing, so the transforms show this frame's time and not the previous
    // one's.
    a->ApplyPoses();
  }
}

void Animator::OnEnable() {
  auto& list = Enabled();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  // Done on enabling rather than on disabling, so a disabled animator still reports the state it
  // stopped in.
  if (needsRebind_) Rebind();
}

void Animator::OnDisable() {
  std::erase(Enabled(), this);
  if (!keepAnimatorStateOnDisable) needsRebind_ = true;
}

// Erasing an animator that OnDisable has already removed does nothing.
void Animator::OnDestroy() { std::erase(Enabled(), this); }

void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> c) {
  controller_ = std::move(c);
  // Warnings already given concerned the old controller, so the new one may report the same text
  // again.
  warned_.clear();
  Rebind();
}

// Returns to the default state at time zero, drops a running transition and resets the parameters
// to their defaults. Rest poses in posed_ are kept, as they describe the transforms and not the
// controller.
void Animator::Rebind() {
  needsRebind_ = false;
  next_ = -1;
  transitionTime_ = transitionDuration_ = 0.0f;
  currentTime_ = nextTime_ = 0.0f;
  values_.clear();
  if (!controller_) {
    current_ = -1;
    return;
  }
  current_ = controller_->defaultState;
  justEntered_ = true;
  // Pushed in the controller's order, because a parameter's index is also its index in values_.
  for (auto& p : controller_->parameters) values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
}

// Logs each distinct message once per controller, so a bad call made every frame does not flood
// the log.
void Animator::WarnOnce(const std::string& message) const {
  if (!warned_.insert(message).second) return;
  std::string who = gameObject() ? gameObject()->path() : name();
  Debug::LogWarning("Animator on '" + who + "': " + message);
}

// Turns a name into an index into values_, or warns and returns -1 when the controller, the
// parameter or the expected type is missing. Setters then do nothing and getters return false or
// zero.
int Animator::Param(const std::string& pname, PType type, const char* call) const {
  if (!controller_) {
    WarnOnce(std::string("has no controller; ") + call + " ignored");
    return -1;
  }
  int idx = controller_->FindParameter(pname);
  if (idx < 0) {
    WarnOnce("parameter '" + pname + "' does not exist");
    return -1;
  }
  if (controller_->parameters[static_cast<std::size_t>(idx)].type != type) {
    WarnOnce("parameter '" + pname + "' is not a " + EnumToString(type) + " (" + call + ")");
    return -1;
  }
  return idx;
}

int Animator::ParamById(int id, PType type, const char* call) const {
  // Without a controller Param warns and returns before it looks at the name.
  if (!controller_) return Param("", type, call);
  int idx = controller_->FindParameterByHash(id);
  if (idx < 0) {
    WarnOnce("no parameter has the hash " + std::to_string(id));
    return -1;
  }
  // Going back through the name gives both kinds of lookup the same type check and warning.
  return Param(controller_->parameters[static_cast<std::size_t>(idx)].name, type, call);
}

void Animator::SetTrigger(const std::string& n) {
  // Triggers share the bool slot. A set trigger stays set until a transition that names it starts,
  // ResetTrigger clears it or Rebind runs.
  if (int i = Param(n, PType::Trigger, "SetTrigger"); i >= 0) values_[static_cast<std::size_t>(i)].b = true;
}
void Animator::SetTrigger(int id) {
  if (int i = ParamById(id, PType::Trigger, "SetTrigger"); i >= 0)
    values_[static_cast<std::size_t>(i)].b = true;
}
void Animator::ResetTrigger(const std::string& n) {
  if (int i = Param(n, PType::Trigger, "ResetTrigger"); i >= 0)
    values_[static_cast<std::size_t>(i)].b = false;
}
void Animator::ResetTrigger(int id) {
  if (int i = ParamById(id, PType::Trigger, "ResetTrigger"); i >= 0)
    values_[static_cast<std::size_t>(i)].b = false;
}
void Animator::SetBool(const std::string& n, bool v) {
  if (int i = Param(n, PType::Bool, "SetBool"); i >= 0) values_[static_cast<std::size_t>(i)].b = v;
}
void Animator::SetBool(int id, bool v) {
  if (int i = ParamById(id, PType::Bool, "SetBool"); i >= 0) values_[static_cast<std::size_t>(i)].b = v;
}
bool Animator::GetBool(const std::string& n) const {
  int i = Param(n, PType::Bool, "GetBool");
  return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}
void Animator::SetFloat(const std::string& n, float v) {
  if (int i = Param(n, PType::Float, "SetFloat"); i >= 0) values_[static_cast<std::size_t>(i)].f = v;
}
void Animator::SetFloat(int id, float v) {
  if (int i = ParamById(id, PType::Float, "SetFloat"); i >= 0) values_[static_cast<std::size_t>(i)].f = v;
}
float Animator::GetFloat(const std::string& n) const {
  int i = Param(n, PType::Float, "GetFloat");
  return i >= 0 ? values_[static_cast<std::size_t>(i)].f : 0.0f;
}
void Animator::SetInteger(const std::string& n, int v) {
  if (int i = Param(n, PType::Int, "SetInteger"); i >= 0) values_[static_cast<std::size_t>(i)].i = v;
}
void Animator::SetInteger(int id, int v) {
  if (int i = ParamById(id, PType::Int, "SetInteger"); i >= 0) values_[static_cast<std::size_t>(i)].i = v;
}
int Animator::GetInteger(const std::string& n) const {
  int i = Param(n, PType::Int, "GetInteger");
  return i >= 0 ? values_[static_cast<std::size_t>(i)].i : 0;
}

bool Animator::CheckLayer(int layerIndex) const {
  if (layerIndex == 0) return true;
  WarnOnce("layer index " + std::to_string(layerIndex) + " is out of range (the animator has one layer)");
  return false;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  // Layer -1 is accepted here as well as 0, unlike in the query methods.
  if (layer != -1 && !CheckLayer(layer)) return;
  if (!controller_) {
    WarnOnce("has no controller; Play ignored");
    return;
  }
  int s = controller_->FindState(stateName);
  if (s < 0) {
    WarnOnce("Play: state '" + stateName + "' could not be found");
    return;
  }
  // A negative time means no explicit start: a state already playing outside a transition goes on
  // undisturbed, and otherwise the state starts at zero.
  const bool restart = normalizedTime >= 0.0f;
  if (s == current_ && next_ < 0 && !restart) return;
  // Cancels a running blend, so the pose jumps straight to the new state.
  next_ = -1;
  transitionTime_ = transitionDuration_ = 0.0f;
  current_ = s;
  // currentTime_ is in seconds: 0.25 in a state of length 2 starts at 0.5.
  currentTime_ = (restart ? normalizedTime : 0.0f) * controller_->states[static_cast<std::size_t>(s)].length;
  justEntered_ = true;
}

// The result is not wrapped, so 3 seconds into a state of length 2 gives 1.5, one full loop and a
// half. The length must not be zero.
float Animator::Normalized(int state, float time) const {
  return time / controller_->states[static_cast<std::size_t>(state)].length;
}

// All conditions must hold, so a transition without conditions passes at once.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (auto& c : t.conditions) {
    const Value& v = values_[static_cast<std::size_t>(c.parameterIndex)];
    const PType type = controller_->parameters[static_cast<std::size_t>(c.parameterIndex)].type;
    const float x = type == PType::Int ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case Mode::If:
        ok = v.b;
        break;
      case Mode::IfNot:
        ok = !v.b;
        break;
      case Mode::Greater:
        ok = x > c.threshold;
        break;
      case Mode::Less:
        ok = x < c.threshold;
        break;
      case Mode::Equals:
        // The threshold is a float, so it is rounded to the nearest integer: 1.9999 compares as 2.
        ok = v.i == static_cast<int>(std::lround(c.threshold));
        break;
      case Mode::NotEqual:
        ok = v.i != static_cast<int>(std::lround(c.threshold));
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, float before, float after) const {
  const AnimatorState& st = controller_->states[static_cast<std::size_t>(current_)];
  // Here the test stays true once the time is reached, so a condition that comes true later can
  // still fire the transition.
  if (!st.loop || t.exitTime >= 1.0f) return after >= t.exitTime;
  // A looping state offers the exit once per loop, on the update its time passes exitTime.
  const float e = t.exitTime;
  // lo is the first loop whose exit point lies after before. With exitTime 0.75, going from 1.7 to
  // 1.8 gives lo 1 and a floor of 1, so the exit is offered; from 1.8 to 1.9 lo is 2 and it is
  // not. On the first update after entry ceil also admits an exit point exactly at the start time,
  // which no earlier update could have offered.
  double lo = justEntered_ ? std::ceil(before - e) : std::floor(before - e) + 1.0;
  // Exit points before time zero do not count.
  lo = std::max(lo, 0.0);
  return lo <= std::floor(after - e);
}

void Animator::StartTransition(const AnimatorTransition& t) {
  // Uses up the triggers this transition tested; other set triggers stay pending.
  for (auto& c : t.conditions)
    if (controller_->parameters[static_cast<std::size_t>(c.parameterIndex)].type == PType::Trigger)
      values_[static_cast<std::size_t>(c.parameterIndex)].b = false;
  // offset is a fraction of the target's length: 0.5 of a 2 second state starts it at 1 second.
  const float targetTime = t.offset * controller_->states[static_cast<std::size_t>(t.to)].length;
  if (t.duration <= 0.0f) {
    current_ = t.to;
    currentTime_ = targetTime;
    justEntered_ = true;
    return;
  }
  next_ = t.to;
  nextTime_ = targetTime;
  transitionTime_ = 0.0f;
  transitionDuration_ = t.duration;
}

// Moves time on by one step. During a blend both states keep playing and no transition is
// examined, so a blend cannot be interrupted from here; otherwise at most one transition starts
// per call.
void Animator::Advance(float deltaTime) {
  if (!controller_ || current_ < 0) return;
  const auto& states = controller_->states;
  const float dt = deltaTime * speed;
  if (next_ >= 0) {
    currentTime_ += dt * states[static_cast<std::size_t>(current_)].speed;
    nextTime_ += dt * states[static_cast<std::size_t>(next_)].speed;
    // State speeds are left out here, so the blend takes the same time whatever speeds the two
    // states have; the animator's own speed does scale it.
    transitionTime_ += dt;
    if (transitionTime_ >= transitionDuration_) {
      current_ = next_;
      // The new state keeps the time it gathered during the blend, so its motion does not jump.
      currentTime_ = nextTime_;
      next_ = -1;
      transitionTime_ = transitionDuration_ = 0.0f;
      // The state has already been playing, so an exit point passed during the blend waits for the
      // next loop: with exitTime 0.2 and a blend ending at 0.3, the exit comes at 1.2.
      justEntered_ = false;
    }
    // The new state's own transitions are looked at from the next update on.
    return;
  }
  // Must be read before the clock moves, since ExitTimeReached tests the span between the two
  // values.
  const float before = Normalized(current_, currentTime_);
  currentTime_ += dt * states[static_cast<std::size_t>(current_)].speed;
  const float after = Normalized(current_, currentTime_);

  // Transitions from any state take precedence, then the current state's, in file order.
  const AnimatorTransition* chosen = nullptr;
  for (int pass = 0; pass < 2 && !chosen; ++pass) {
    for (auto& t : controller_->transitions) {
      if (pass == 0 ? t.from != -1 : t.from != current_) continue;
      // Without this check an any-state transition whose conditions stay true would restart its
      // own target on every update.
      if (t.from == -1 && !t.canTransitionToSelf && t.to == current_) continue;
      if (t.hasExitTime && !ExitTimeReached(t, before, after)) continue;
      if (!ConditionsHold(t)) continue;
      chosen = &t;
      break;
    }
  }
  // Cleared before StartTransition, which sets it again when the switch is immediate.
  justEntered_ = false;
  if (chosen) StartTransition(*chosen);
}

AnimatorStateInfo Animator::Info(int state, float time) const {
  AnimatorStateInfo info;
  // Outside a transition next_ is -1, so asking for the next state yields a default info.
  if (!controller_ || state < 0) return info;
  const AnimatorState& st = controller_->states[static_cast<std::size_t>(state)];
  info.name = st.name;
  info.shortNameHash = st.nameHash;
  info.fullPathHash = AnimatorStringToHash("Base Layer." + st.name);
  info.tagHash = st.tagHash;
  // The real duration of one play: the state's speed stretches or shrinks it.
  info.length = st.speed != 0.0f ? st.length / std::fabs(st.speed) : st.length;
  // Uses the unscaled length, because the state's speed is already in the accumulated time.
  info.normalizedTime = Normalized(state, time);
  info.speed = st.speed;
  info.loop = st.loop;
  return info;
}

// Makes up one entry per clip the state counts, sharing the weight equally: three clips get a
// third each and are named after the state with 1, 2 and 3 appended.
std::vector<AnimatorClipInfo> Animator::Clips(int state) const {
  std::vector<AnimatorClipInfo> out;
  if (!controller_ || state < 0) return out;
  const AnimatorState& st = controller_->states[static_cast<std::size_t>(state)];
  for (int i = 0; i < st.clips; ++i) {
    AnimatorClipInfo c;
    c.clipName = st.clips == 1 ? st.name : st.name + " " + std::to_string(i + 1);
    c.clipLength = st.length;
    c.weight = 1.0f / static_cast<float>(st.clips);
    out.push_back(std::move(c));
  }
  return out;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
  return CheckLayer(layerIndex) ? Info(current_, currentTime_) : AnimatorStateInfo{};
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const {
  return CheckLayer(layerIndex) ? Info(next_, nextTime_) : AnimatorStateInfo{};
}
std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layerIndex) const {
  return CheckLayer(layerIndex) ? Clips(current_) : std::vector<AnimatorClipInfo>{};
}
std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layerIndex) const {
  return CheckLayer(layerIndex) ? Clips(next_) : std::vector<AnimatorClipInfo>{};
}
bool Animator::IsInTransition(int layerIndex) const { return CheckLayer(layerIndex) && next_ >= 0; }

float Animator::transitionProgress() const {
  if (next_ < 0 || transitionDuration_ <= 0.0f) return 0.0f;
  return std::clamp(transitionTime_ / transitionDuration_, 0.0f, 1.0f);
}

namespace {

// Computes one pose at a normalized time, with a as its strength; fields the pose does not use
// keep their defaults.
AnimatorPoseSample Sample(AnimatorPose pose, float a, bool loop, float normalized) {
  AnimatorPoseSample s;
  // A looping state keeps only the fraction, so 2.25 becomes 0.25; others hold their first or last
  // position outside 0 to 1.
  float t = loop ? normalized - std::floor(normalized) : std::clamp(normalized, 0.0f, 1.0f);
  const float pi = std::numbers::pi_v<float>;
  switch (pose) {
    case AnimatorPose::None:
      break;
    case AnimatorPose::Bob:
      s.offset.y = a * std::sin(2.0f * pi * t);
      break;
    case AnimatorPose::Tilt:
      s.tiltDegrees = a * std::sin(2.0f * pi * t);
      break;
    case AnimatorPose::Squash: {
      float k = std::sin(pi * t);
      // The squared sine eases in and out. With a at 0.2 the middle of the play gives a scale of
      // 1.1, 0.8, 1.1.
      float q = a * k * k;
      s.scale = {1.0f + q * 0.5f, 1.0f - q, 1.0f + q * 0.5f};
      break;
    }
    case AnimatorPose::Hop:
      s.offset.y = a * std::sin(pi * t);
      break;
    case AnimatorPose::Spin:
      // Grows linearly, so a loop turns without a jump when a is a multiple of 360.
      s.yawDegrees = a * t;
      break;
    case AnimatorPose::Sink:
      s.offset.y = -a * t;
      break;
    case AnimatorPose::Lean:
      s.pitchDegrees = a;
      break;
    case AnimatorPose::Lie:
      s.tiltDegrees = a;
      break;
    case AnimatorPose::Shake:
      // Four full swings per play.
      s.tiltDegrees = a * std::sin(8.0f * pi * t);
      break;
    case AnimatorPose::Swing:
      s.pitchDegrees = a * std::sin(2.0f * pi * t);
      break;
    case AnimatorPose::Flatten:
      s.scale.y = 1.0f - a;
      break;
  }
  return s;
}

// Mixes linearly, with w 0 giving a and 1 giving b. Angles are mixed as plain numbers: halfway
// from 350 to 10 is 180, not 0.
AnimatorPoseSample Blend(const AnimatorPoseSample& a, const AnimatorPoseSample& b, float w) {
  AnimatorPoseSample out;
  out.offset = a.offset * (1.0f - w) + b.offset * w;
  out.tiltDegrees = a.tiltDegrees * (1.0f - w) + b.tiltDegrees * w;
  out.pitchDegrees = a.pitchDegrees * (1.0f - w) + b.pitchDegrees * w;
  out.yawDegrees = a.yawDegrees * (1.0f - w) + b.yawDegrees * w;
  out.scale = a.scale * (1.0f - w) + b.scale * w;
  return out;
}

AnimatorPoseSample PartSample(const AnimatorState& st, const std::string& part, float normalized) {
  for (const auto& p : st.parts)
    if (p.part == part) return Sample(p.pose, p.amplitude, st.loop, normalized + p.phase);
  // A part the state does not list gets the default sample, which lets a blend carry it into or
  // out of its motion.
  return {};
}

}  // namespace

AnimatorPoseSample Animator::EvaluatePose() const {
  if (!controller_ || current_ < 0) return {};
  const auto& states = controller_->states;
  const AnimatorState& cur = states[static_cast<std::size_t>(current_)];
  AnimatorPoseSample a = Sample(cur.pose, cur.poseAmplitude, cur.loop, Normalized(current_, currentTime_));
  if (next_ < 0) return a;
  const AnimatorState& nxt = states[static_cast<std::size_t>(next_)];
  AnimatorPoseSample b = Sample(nxt.pose, nxt.poseAmplitude, nxt.loop, Normalized(next_, nextTime_));
  return Blend(a, b, transitionProgress());
}

AnimatorPoseSample Animator::EvaluatePartPose(const std::string& part) const {
  if (!controller_ || current_ < 0) return {};
  const auto& states = controller_->states;
  AnimatorPoseSample a =
      PartSample(states[static_cast<std::size_t>(current_)], part, Normalized(current_, currentTime_));
  if (next_ < 0) return a;
  AnimatorPoseSample b =
      PartSample(states[static_cast<std::size_t>(next_)], part, Normalized(next_, nextTime_));
  return Blend(a, b, transitionProgress());
}

// Finds the entry for a transform or records its present local pose as the rest pose. The first
// call must therefore come before any pose is written to it. Later calls leave the entry alone.
Animator::Posed* Animator::Rest(Transform* t, const std::string& part) {
  for (auto& p : posed_)
    if (p.transform.get() == t) return &p;
  posed_.push_back({t, part, t->localPosition(), t->localRotation(), t->localScale()});
  return &posed_.back();
}

// Poses are computed from the rest pose each time, so they do not add up over frames, and local
// changes made elsewhere to a posed transform are overwritten.
void Animator::ApplyPoses() {
  if (!controller_ || current_ < 0) return;
  if (poseRoot) Rest(poseRoot.get(), "");
  // Parts of the states now playing are looked up once, then kept with their rest pose.
  auto visit = [this](int state) {
    if (state < 0) return;
    for (const auto& p : controller_->states[static_cast<std::size_t>(state)].parts)
      if (Transform* t = transform()->Find(p.part)) Rest(t, p.part);
  };
  visit(current_);
  visit(next_);
  // Entries whose transform is gone must go before the loop below dereferences them.
  std::erase_if(posed_, [](const Posed& p) { return !p.transform; });
  // Parts met in earlier states are still visited, so they receive the default sample instead of
  // staying frozen in their last pose.
  for (const Posed& p : posed_) {
    // The entry for poseRoot has no part name and takes the state's own pose.
    AnimatorPoseSample s = p.part.empty() ? EvaluatePose() : EvaluatePartPose(p.part);
    p.transform->SetLocalPosition(p.position + s.offset);
    p.transform->SetLocalRotation(p.rotation *
                                  Quaternion::Euler(s.pitchDegrees, s.yawDegrees, s.tiltDegrees));
    p.transform->SetLocalScale({p.scale.x * s.scale.x, p.scale.y * s.scale.y, p.scale.z * s.scale.z});
  }
}

void Animator::Reflect(FieldTable<Animator>& t) {
  // Set through the setter and not as a plain field, so that assigning a controller also rebinds.
  t.Property("controller", &Animator::runtimeAnimatorController, &Animator::SetRuntimeAnimatorController);
  t.Field("speed", &Animator::speed);
  t.Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
  t.Field("poseRoot", &Animator::poseRoot);
}

TETHERED_COMPONENT(Animator)

}  // namespace engine
