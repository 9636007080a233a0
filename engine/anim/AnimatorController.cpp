/*
 * Builds a state machine from JSON, checking each value and resolving names to indices and hashes,
 * and looks states and parameters up afterwards. LoadFile parses the file and hands it to
 * FromJson, which reads parameters, states, the default state and transitions in that order. The
 * order matters because conditions resolve against the stored parameters and transitions against
 * the stored states. The readers count on ctx.Fail not returning, as the lines after a check use
 * the value it tested. Each Enter result is kept in a local, so its path segment lasts for that
 * scope.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>

#include "engine/io/FieldTable.h"
#include "engine/io/FileRead.h"

namespace engine {

// The empty name hashes to the starting value, which comes out as -2128831035. Negative results
// are ordinary hashes, so a sign test cannot tell a hash from a failed lookup.
int AnimatorStringToHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  // Reading bytes as unsigned gives names with bytes above 127 the same hash whether plain char is
  // signed or not.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// Scans in declaration order and returns the position in states, or -1. Transitions and
// defaultState store these positions, so reordering states after loading would make them point at
// other states.
int AnimatorController::FindState(const std::string& stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

// Compares the hashes CheckState stored. If two names shared a hash, the one declared first would
// be found.
int AnimatorController::FindStateByHash(int hash) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == hash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(const std::string& parameterName) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

// Relies on nameHash, which ReadParameter fills in; a parameter built in code keeps 0 there until
// it is set.
int AnimatorController::FindParameterByHash(int hash) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].nameHash == hash) return static_cast<int>(i);
  return -1;
}

namespace {

using PType = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// The pointer refers into j and lasts only as long as j does. A key present with a null value
// still gives a pointer, so callers that accept null must test for it.
const Json* Member(const Json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

const Json& ArrayMember(const Json& j, const char* key, ReadContext& ctx) {
  // Static because the function returns a reference, which must outlive the call when the key is
  // absent.
  static const Json empty = Json::array();
  const Json* m = Member(j, key);
  if (!m) return empty;
  if (!m->is_array()) {
    auto s = ctx.Enter(key);
    ctx.Fail(std::string("expected an array, found ") + m->type_name());
  }
  return *m;
}

// An absent key leaves out untouched, so the member initializers in the structs serve as the file
// format's defaults: a transition without "duration" keeps 0.
template <class T>
void ReadMember(const Json& j, const char* key, T& out, ReadContext& ctx) {
  if (const Json* m = Member(j, key)) {
    auto s = ctx.Enter(key);
    FieldCodec<T>::Read(*m, out, ctx);
  }
}

void RequireFinite(float v, const char* what, ReadContext& ctx) {
  if (!std::isfinite(v)) ctx.Fail(std::string(what) + " must be a finite number");
}

bool ModeFits(PType type, Mode mode) {
  switch (type) {
    case PType::Trigger:
      return mode == Mode::If;
    case PType::Bool:
      return mode == Mode::If || mode == Mode::IfNot;
    case PType::Float:
      return mode == Mode::Greater || mode == Mode::Less;
    case PType::Int:
      return mode == Mode::Greater || mode == Mode::Less || mode == Mode::Equals || mode == Mode::NotEqual;
  }
  return false;
}

// The result is added to the controller only after this returns, so the duplicate check sees
// earlier parameters and never the one being read.
AnimatorControllerParameter ReadParameter(const Json& j, const AnimatorController& c, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail(std::string("expected a parameter object, found ") + j.type_name());
  AnimatorControllerParameter p;
  ReadMember(j, "name", p.name, ctx);
  if (p.name.empty()) ctx.Fail("a parameter needs a name");
  if (c.FindParameter(p.name) >= 0) ctx.Fail("parameter '" + p.name + "' is declared twice");
  if (!Member(j, "type")) ctx.Fail("parameter '" + p.name + "' needs a type (Trigger, Bool, Float or Int)");
  ReadMember(j, "type", p.type, ctx);
  if (!EnumToString(p.type)) {
    auto s = ctx.Enter("type");
    ctx.Fail("not a parameter type (Trigger, Bool, Float or Int)");
  }
  p.nameHash = AnimatorStringToHash(p.name);
  // Read after the type, which picks the field to fill: an Int with default 3 sets defaultInt and
  // leaves the other defaults alone.
  if (const Json* d = Member(j, "default")) {
    auto s = ctx.Enter("default");
    switch (p.type) {
      case PType::Float:
        FieldCodec<float>::Read(*d, p.defaultFloat, ctx);
        RequireFinite(p.defaultFloat, "the default", ctx);
        break;
      case PType::Int:
        FieldCodec<int>::Read(*d, p.defaultInt, ctx);
        break;
      case PType::Bool:
        FieldCodec<bool>::Read(*d, p.defaultBool, ctx);
        break;
      case PType::Trigger:
        ctx.Fail("a trigger has no default value");
    }
  }
  return p;
}

// Must run before the state is stored, or the duplicate check would find the state itself. Besides
// checking, it fills in the two hashes.
void CheckState(AnimatorState& st, const AnimatorController& c, ReadContext& ctx) {
  if (st.name.empty()) ctx.Fail("a state needs a name");
  // StateIndex takes "*" as a wildcard before it looks names up, so a state called that could not
  // be chosen as a source.
  if (st.name == "*") ctx.Fail("'*' stands for any state and cannot name one");
  if (c.FindState(st.name) >= 0) ctx.Fail("state '" + st.name + "' is declared twice");
  // The negated comparison also catches NaN, for which every ordering test is false; isfinite then
  // catches infinity.
  if (!(st.length > 0.0f) || !std::isfinite(st.length))
    ctx.Fail("state '" + st.name + "': length must be a positive number of seconds");
  if (st.clips < 0) ctx.Fail("state '" + st.name + "': the number of clips cannot be negative");
  RequireFinite(st.speed, "speed", ctx);
  RequireFinite(st.poseAmplitude, "poseAmplitude", ctx);
  if (!EnumToString(st.pose)) ctx.Fail("state '" + st.name + "': not a pose");
  auto ps = ctx.Enter("parts");
  for (std::size_t i = 0; i < st.parts.size(); ++i) {
    auto pi = ctx.Enter(i);
    const AnimatorPartPose& part = st.parts[i];
    if (part.part.empty()) ctx.Fail("state '" + st.name + "': a part pose needs the part's path");
    if (!EnumToString(part.pose)) ctx.Fail("state '" + st.name + "': not a pose");
    RequireFinite(part.amplitude, "amplitude", ctx);
    RequireFinite(part.phase, "phase", ctx);
  }
  st.nameHash = AnimatorStringToHash(st.name);
  st.tagHash = AnimatorStringToHash(st.tag);
}

// Returns -1 only for "*" with allowAny set; otherwise the result is a valid index or the load
// fails.
int StateIndex(const Json& j, const char* key, const AnimatorController& c, bool allowAny, ReadContext& ctx) {
  auto s = ctx.Enter(key);
  const Json* m = Member(j, key);
  if (!m) ctx.Fail(std::string("a transition needs \"") + key + "\"");
  std::string name;
  FieldCodec<std::string>::Read(*m, name, ctx);
  if (allowAny && name == "*") return -1;
  int idx = c.FindState(name);
  if (idx < 0) ctx.Fail("no state named '" + name + "'");
  return idx;
}

AnimatorTransition ReadTransition(const Json& j, AnimatorController& c, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail(std::string("expected a transition object, found ") + j.type_name());
  AnimatorTransition t;
  t.from = StateIndex(j, "from", c, true, ctx);
  t.to = StateIndex(j, "to", c, false, ctx);
  ReadMember(j, "conditions", t.conditions, ctx);
  ReadMember(j, "duration", t.duration, ctx);
  if (!(t.duration >= 0.0f) || !std::isfinite(t.duration)) {
    auto s = ctx.Enter("duration");
    ctx.Fail("must be zero or a positive number of seconds");
  }
  // A null exitTime counts as absent. Since 0 is a valid exit time, hasExitTime and not the value
  // tells whether there is one.
  if (const Json* e = Member(j, "exitTime"); e && !e->is_null()) {
    auto s = ctx.Enter("exitTime");
    FieldCodec<float>::Read(*e, t.exitTime, ctx);
    if (!(t.exitTime >= 0.0f) || !std::isfinite(t.exitTime))
      ctx.Fail("must be zero or a positive normalized time");
    t.hasExitTime = true;
  }
  ReadMember(j, "offset", t.offset, ctx);
  // Written as a negated range so that NaN is refused too.
  if (!(t.offset >= 0.0f && t.offset <= 1.0f)) {
    auto s = ctx.Enter("offset");
    ctx.Fail("must be a normalized time from 0 to 1");
  }
  ReadMember(j, "canTransitionToSelf", t.canTransitionToSelf, ctx);
  if (t.conditions.empty() && !t.hasExitTime)
    ctx.Fail("a transition needs conditions or an exit time, or it could never fire");

  // The conditions were read as plain data above; this pass links each to its parameter, so later
  // use needs no name lookup.
  auto cs = ctx.Enter("conditions");
  for (std::size_t i = 0; i < t.conditions.size(); ++i) {
    auto s = ctx.Enter(i);
    AnimatorCondition& cond = t.conditions[i];
    cond.parameterIndex = c.FindParameter(cond.parameter);
    if (cond.parameterIndex < 0) ctx.Fail("no parameter named '" + cond.parameter + "'");
    if (!EnumToString(cond.mode)) ctx.Fail("not a condition mode");
    const auto& p = c.parameters[static_cast<std::size_t>(cond.parameterIndex)];
    // Needs the resolved parameter, as the type decides which modes apply: Greater fits a Float,
    // while If on the same Float fails the load.
    if (!ModeFits(p.type, cond.mode))
      ctx.Fail(std::string("mode ") + EnumToString(cond.mode) + " does not apply to " + EnumToString(p.type) +
               " parameter '" + p.name + "'");
    RequireFinite(cond.threshold, "threshold", ctx);
  }
  return t;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail(std::string("expected a controller object, found ") + j.type_name());
  auto c = std::make_shared<AnimatorController>();
  {
    const Json& params = ArrayMember(j, "parameters", ctx);
    auto s = ctx.Enter("parameters");
    for (std::size_t i = 0; i < params.size(); ++i) {
      auto si = ctx.Enter(i);
      c->parameters.push_back(ReadParameter(params[i], *c, ctx));
    }
  }
  {
    const Json& states = ArrayMember(j, "states", ctx);
    auto s = ctx.Enter("states");
    // At least one state must exist for defaultState, which stays 0 when the file names none, to
    // be a valid index.
    if (states.empty()) ctx.Fail("a controller needs at least one state");
    for (std::size_t i = 0; i < states.size(); ++i) {
      auto si = ctx.Enter(i);
      AnimatorState st;
      FieldCodec<AnimatorState>::Read(states[i], st, ctx);
      CheckState(st, *c, ctx);
      c->states.push_back(std::move(st));
    }
  }
  if (const Json* d = Member(j, "defaultState")) {
    auto s = ctx.Enter("defaultState");
    std::string name;
    FieldCodec<std::string>::Read(*d, name, ctx);
    c->defaultState = c->FindState(name);
    if (c->defaultState < 0) ctx.Fail("no state named '" + name + "'");
  }
  {
    // Read last, so a transition may name any state in the file, wherever it is declared.
    const Json& transitions = ArrayMember(j, "transitions", ctx);
    auto s = ctx.Enter("transitions");
    for (std::size_t i = 0; i < transitions.size(); ++i) {
      auto si = ctx.Enter(i);
      c->transitions.push_back(ReadTransition(transitions[i], *c, ctx));
    }
  }
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& file) {
  Json j = ReadJsonFile(file);
  ReadContext ctx(file);
  return FromJson(j, ctx);
}

// parameterIndex is not a file field; ReadTransition works it out from the parameter name.
void AnimatorCondition::Reflect(FieldTable<AnimatorCondition>& t) {
  t.Field("parameter", &AnimatorCondition::parameter);
  t.Field("mode", &AnimatorCondition::mode);
  t.Field("threshold", &AnimatorCondition::threshold);
}

// The hashes are left out because CheckState derives them from name and tag.
void AnimatorState::Reflect(FieldTable<AnimatorState>& t) {
  t.Field("name", &AnimatorState::name);
  t.Field("tag", &AnimatorState::tag);
  t.Field("length", &AnimatorState::length);
  t.Field("clips", &AnimatorState::clips);
  t.Field("loop", &AnimatorState::loop);
  t.Field("speed", &AnimatorState::speed);
  t.Field("pose", &AnimatorState::pose);
  t.Field("poseAmplitude", &AnimatorState::poseAmplitude);
  t.Field("parts", &AnimatorState::parts);
}

void AnimatorPartPose::Reflect(FieldTable<AnimatorPartPose>& t) {
  t.Field("part", &AnimatorPartPose::part);
  t.Field("pose", &AnimatorPartPose::pose);
  t.Field("amplitude", &AnimatorPartPose::amplitude);
  t.Field("phase", &AnimatorPartPose::phase);
}

}  // namespace engine
