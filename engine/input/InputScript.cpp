#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCodeNames.h"
#include "engine/io/FileRead.h"
#include "engine/io/SerializeContext.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

Vector2 ReadPoint(const nlohmann::json& j, ReadContext& ctx) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    ctx.Fail("expected a point [x, y]");
  return {j[0].get<float>(), j[1].get<float>()};
}

double ReadNumber(const nlohmann::json& obj, const char* key, ReadContext& ctx, double fallback = NAN) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (std::isnan(fallback)) ctx.Fail(std::string("missing \"") + key + "\"");
    return fallback;
  }
  if (!it->is_number()) ctx.Fail(std::string("\"") + key + "\" must be a number");
  return it->get<double>();
}

int ReadFinger(const nlohmann::json& obj, ReadContext& ctx) {
  auto it = obj.find("id");
  if (it == obj.end()) return 0;
  if (!it->is_number_integer() || it->get<int>() < 0) ctx.Fail("\"id\" must be a finger number 0 or more");
  return it->get<int>();
}

}  // namespace

void InputScript::LoadFile(const std::string& file) { Load(ReadJsonFile(file), file); }

void InputScript::Load(const Json& steps, const std::string& file) {
  file_ = file;
  events_.clear();
  next_ = 0;
  counter_ = 0;
  if (!steps.is_array()) throw LoadError(file, "", "a script is an array of steps");
  for (std::size_t i = 0; i < steps.size(); ++i) ParseStep(steps[i], i, file);
  std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
  });
}

void InputScript::RegisterStep(const std::string& key, StepHandler handler) {
  handlers_[key] = std::move(handler);
}

void InputScript::Add(double at, std::function<void()> apply) {
  events_.push_back({at, counter_++, std::move(apply)});
}

void InputScript::ParseStep(const Json& step, std::size_t index, const std::string& file) {
  ReadContext ctx(file);
  auto scope = ctx.Enter(index);
  if (!step.is_object()) ctx.Fail("a step is an object {\"at\": seconds, ...}");
  double at = ReadNumber(step, "at", ctx);
  if (at < 0) ctx.Fail("\"at\" must not be negative");

  if (auto it = step.find("touch"); it != step.end()) {
    auto s = ctx.Enter("touch");
    const Json& t = *it;
    if (!t.is_object()) ctx.Fail("expected an object");
    int id = ReadFinger(t, ctx);
    auto phaseName = t.value("phase", std::string("Began"));
    auto phase = EnumFromString<TouchPhase>(phaseName);
    if (!phase) ctx.Fail("unknown touch phase '" + phaseName + "'");
    Vector2 p{static_cast<float>(ReadNumber(t, "x", ctx)), static_cast<float>(ReadNumber(t, "y", ctx))};
    Add(at, [id, ph = *phase, p] { Input::QueueTouch(id, ph, p); });
    return;
  }
  if (auto it = step.find("drag"); it != step.end()) {
    auto s = ctx.Enter("drag");
    const Json& d = *it;
    if (!d.is_object()) ctx.Fail("expected an object");
    int id = ReadFinger(d, ctx);
    Vector2 from, to;
    {
      auto f = ctx.Enter("from");
      if (!d.contains("from")) ctx.Fail("missing");
      from = ReadPoint(d["from"], ctx);
    }
    {
      auto f = ctx.Enter("to");
      if (!d.contains("to")) ctx.Fail("missing");
      to = ReadPoint(d["to"], ctx);
    }
    double seconds = ReadNumber(d, "seconds", ctx);
    if (seconds < 0) ctx.Fail("\"seconds\" must not be negative");
    bool release = d.value("release", true);
    int frames = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
    Add(at, [id, from] { Input::QueueTouch(id, TouchPhase::Began, from); });
    for (int k = 1; k <= frames; ++k) {
      Vector2 p = Vector2::Lerp(from, to, static_cast<float>(k) / frames);
      Add(at + k * kFrame, [id, p] { Input::QueueTouch(id, TouchPhase::Moved, p); });
    }
    if (release) Add(at + frames * kFrame, [id, to] { Input::QueueTouch(id, TouchPhase::Ended, to); });
    return;
  }
  if (auto it = step.find("hold"); it != step.end()) {
    auto s = ctx.Enter("hold");
    const Json& h = *it;
    if (!h.is_object()) ctx.Fail("expected an object");
    int id = ReadFinger(h, ctx);
    Vector2 p{static_cast<float>(ReadNumber(h, "x", ctx)), static_cast<float>(ReadNumber(h, "y", ctx))};
    double seconds = ReadNumber(h, "seconds", ctx);
    if (seconds < 0) ctx.Fail("\"seconds\" must not be negative");
    Add(at, [id, p] { Input::QueueTouch(id, TouchPhase::Began, p); });
    Add(at + std::max(seconds, kFrame), [id, p] { Input::QueueTouch(id, TouchPhase::Ended, p); });
    return;
  }
  if (auto it = step.find("mouse"); it != step.end()) {
    auto s = ctx.Enter("mouse");
    const Json& m = *it;
    if (!m.is_object()) ctx.Fail("expected an object");
    if (m.contains("x") || m.contains("y")) {
      Vector2 p{static_cast<float>(ReadNumber(m, "x", ctx)), static_cast<float>(ReadNumber(m, "y", ctx))};
      Add(at, [p] { Input::QueueMouseMove(p); });
    }
    if (m.contains("button")) {
      int button = static_cast<int>(ReadNumber(m, "button", ctx));
      if (button < 0 || button > 2) ctx.Fail("\"button\" must be 0, 1 or 2");
      if (auto down = m.find("down"); down != m.end()) {
        if (!down->is_boolean()) ctx.Fail("\"down\" must be true or false");
        Add(at, [button, d = down->get<bool>()] { Input::QueueMouseButton(button, d); });
      } else {
        double seconds = ReadNumber(m, "seconds", ctx, kFrame);
        Add(at, [button] { Input::QueueMouseButton(button, true); });
        Add(at + std::max(seconds, kFrame), [button] { Input::QueueMouseButton(button, false); });
      }
    }
    return;
  }
  if (auto it = step.find("key"); it != step.end()) {
    auto s = ctx.Enter("key");
    if (!it->is_string()) ctx.Fail("expected a key name such as \"K\" or \"Space\"");
    auto key = EnumFromString<KeyCode>(it->get<std::string>());
    if (!key || *key == KeyCode::None) ctx.Fail("unknown key '" + it->get<std::string>() + "'");
    KeyCode k = *key;
    if (auto down = step.find("down"); down != step.end()) {
      if (!down->is_boolean()) ctx.Fail("\"down\" must be true or false");
      Add(at, [k, d = down->get<bool>()] { Input::QueueKey(k, d); });
    } else {
      double seconds = ReadNumber(step, "seconds", ctx, kFrame);
      Add(at, [k] { Input::QueueKey(k, true); });
      Add(at + std::max(seconds, kFrame), [k] { Input::QueueKey(k, false); });
    }
    return;
  }
  for (auto& entry : handlers_) {
    const std::string& key = entry.first;
    auto it = step.find(key);
    if (it == step.end()) continue;
    Json value = *it;
    std::string where = file + ": step " + std::to_string(index) + " (" + key + ")";
    Add(at, [handler = entry.second, value, where] {
      std::string refusal = handler(value);
      if (!refusal.empty()) Debug::LogError(where + " refused: " + refusal);
    });
    return;
  }
  std::string kinds = "touch, drag, hold, mouse, key";
  for (auto& [key, h] : handlers_) kinds += ", " + key;
  ctx.Fail("a step needs one of: " + kinds);
}

void InputScript::Advance(double now) {
  while (next_ < events_.size() && events_[next_].at <= now + 1e-6) events_[next_++].apply();
}

double InputScript::duration() const { return events_.empty() ? 0.0 : events_.back().at; }

void InputScript::InstallFrameHook() {
  if (hook_) return;
  hook_ = PlayerLoop::AddHook(FrameStage::Input, -10, [this] { Advance(Time::time); });
}

}  // namespace engine

namespace engine {
InputScript::~InputScript() {
  if (hook_) PlayerLoop::RemoveHook(hook_);
}
}  // namespace engine
