/*
 * Checks a JSON input script strictly and plays it back by queueing events into Input, or calling
 * registered handlers, as game time passes. Parse turns each step into a Step; Start puts one
 * cursor per step, at its first event, into a min-heap; Advance takes out each cursor that is due,
 * puts the step's next event in and fires the current one. DragFrames, EventCount, EventTime and
 * Fire share one numbering of a step's events and must change together. The readers use a value
 * right after testing it with ReadContext::Fail, so they rely on Fail not returning.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/input/KeyCodeNames.h"
#include "engine/io/FileRead.h"
#include "engine/io/SerializeContext.h"

namespace engine {
namespace {

using Step = InputScript::Step;
using Kind = Step::Kind;

// The script's own frame, whatever the real frame rate: the spacing of drag moves and the shortest
// time between a press and its release.
constexpr double kFrame = 1.0 / 60.0;

struct KindName {
  const char* key;
  Kind kind;
  const char* fields;  // every field the kind's object may have
};
// The key entry lists no fields because its value is a plain string; Parse checks the fields
// beside it.
constexpr KindName kKinds[] = {
    {"touch", Kind::Touch, "id, phase, x, y"},
    {"drag", Kind::Drag, "id, from, to, seconds, release"},
    {"hold", Kind::Hold, "id, x, y, seconds"},
    {"mouse", Kind::Mouse, "x, y, button, down, seconds"},
    {"key", Kind::Key, ""},
};

// A JSON value as it appears in the file, shortened so that an error line stays readable.
std::string Shown(const nlohmann::json& v) {
  // Invalid UTF-8 is replaced, since the strict mode would throw while the error message is being
  // built.
  std::string s = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // A text of 41 characters or more becomes 37 plus three dots, 40 in all.
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// The same list serves as the rule and as the text of the error, so names must be separated by
// exactly a comma and one space.
void OnlyFields(const nlohmann::json& obj, std::string_view fields, std::string_view what, ReadContext& ctx) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    // Cuts one name off per round: "id, x, y" gives "id", "x" and "y". Whole names are compared,
    // so a mere prefix does not pass.
    for (std::string_view rest = fields; !rest.empty() && !known;) {
      const std::size_t comma = rest.find(", ");
      known = rest.substr(0, comma) == it.key();
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
    }
    if (!known)
      ctx.Fail("unknown field \"" + it.key() + "\" (" + std::string(what) + " has: " + std::string(fields) +
               ")");
  }
}

// A time in the script: a number from 0 to a day.
double ReadTime(const nlohmann::json& obj, const char* key, ReadContext& ctx, double fallback = NAN) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    // NaN as the fallback marks the field as required. It has to be tested with isnan, because NaN
    // does not equal itself.
    if (std::isnan(fallback)) ctx.Fail(std::string("missing \"") + key + "\"");
    return fallback;
  }
  const std::string name = std::string("\"") + key + "\"";
  if (!it->is_number()) ctx.Fail(name + " must be a number of seconds, found " + Shown(*it));
  double v = it->get<double>();
  // Comes before the range checks because NaN would pass both comparisons below.
  if (!std::isfinite(v)) ctx.Fail(name + " must be a finite number of seconds");
  if (v < 0) ctx.Fail(name + " must not be negative");
  if (v > InputScript::kMaxSeconds)
    ctx.Fail(name + " must be at most 86400 seconds (a day of game time), found " + Shown(*it));
  return v;
}

// The limit is tested on the double, before narrowing. Close to a million, neighbouring floats are
// still 1/16 pixel apart.
float ReadPixel(const nlohmann::json& v, const std::string& name, ReadContext& ctx) {
  if (!v.is_number()) ctx.Fail(name + " must be a number of pixels, found " + Shown(v));
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > InputScript::kMaxPixels)
    ctx.Fail(name + " must be within 1000000 pixels of the origin, found " + Shown(v));
  return static_cast<float>(d);
}

Vector2 ReadXY(const nlohmann::json& obj, ReadContext& ctx) {
  Vector2 p;
  for (const char* key : {"x", "y"}) {
    auto it = obj.find(key);
    if (it == obj.end()) ctx.Fail(std::string("missing \"") + key + "\"");
    (key[0] == 'x' ? p.x : p.y) = ReadPixel(*it, std::string("\"") + key + "\"", ctx);
  }
  return p;
}

Vector2 ReadPoint(const nlohmann::json& obj, const char* key, ReadContext& ctx) {
  // Keeps the key in the error path until the function returns, which is why the message can be
  // just "missing".
  auto s = ctx.Enter(key);
  auto it = obj.find(key);
  if (it == obj.end()) ctx.Fail("missing");
  const nlohmann::json& j = *it;
  if (!j.is_array() || j.size() != 2) ctx.Fail("expected a point [x, y], found " + Shown(j));
  return {ReadPixel(j[0], "x", ctx), ReadPixel(j[1], "y", ctx)};
}

int ReadFinger(const nlohmann::json& obj, ReadContext& ctx) {
  auto it = obj.find("id");
  if (it == obj.end()) return 0;
  // Unsigned and signed JSON integers are told apart so that 2^32 cannot wrap to finger 0.
  bool ok = (it->is_number_unsigned() && it->get<std::uint64_t>() <= INT_MAX) ||
            (it->is_number_integer() && !it->is_number_unsigned() && it->get<std::int64_t>() >= 0 &&
             it->get<std::int64_t>() <= INT_MAX);
  if (!ok) ctx.Fail("\"id\" must be a finger number from 0 to 2147483647, found " + Shown(*it));
  return static_cast<int>(it->get<std::int64_t>());
}

// Three answers: 1 for press, 0 for release, and -1 when absent, which EventCount and Fire take as
// a press followed by a release.
int ReadDown(const nlohmann::json& obj, ReadContext& ctx) {
  auto it = obj.find("down");
  if (it == obj.end()) return -1;
  if (!it->is_boolean()) ctx.Fail("\"down\" must be true or false, found " + Shown(*it));
  return it->get<bool>() ? 1 : 0;
}

void ReadKind(Step& s, const nlohmann::json& v, ReadContext& ctx) {
  if (s.kind == Kind::Key) {
    if (!v.is_string()) ctx.Fail("expected a key name such as \"K\" or \"Space\", found " + Shown(v));
    auto key = EnumFromString<KeyCode>(v.get<std::string>());
    // None is a valid enum name but Input::QueueKey drops it, so the step would silently do
    // nothing.
    if (!key || *key == KeyCode::None) ctx.Fail("unknown key '" + v.get<std::string>() + "'");
    s.key = *key;
    return;  // "down" and "seconds" sit beside "key"; read by the caller
  }
  if (!v.is_object()) ctx.Fail("expected an object, found " + Shown(v));
  for (const KindName& k : kKinds)
    if (k.kind == s.kind) OnlyFields(v, k.fields, std::string("a ") + k.key + " step", ctx);
  switch (s.kind) {
    case Kind::Touch: {
      s.finger = ReadFinger(v, ctx);
      if (auto it = v.find("phase"); it != v.end()) {
        if (!it->is_string())
          ctx.Fail("\"phase\" must be one of Began, Moved, Stationary, Ended, Canceled, found " + Shown(*it));
        auto phase = EnumFromString<TouchPhase>(it->get<std::string>());
        if (!phase) ctx.Fail("unknown touch phase '" + it->get<std::string>() + "'");
        s.phase = *phase;
      }
      s.from = ReadXY(v, ctx);
      break;
    }
    case Kind::Drag: {
      s.finger = ReadFinger(v, ctx);
      s.from = ReadPoint(v, "from", ctx);
      s.to = ReadPoint(v, "to", ctx);
      s.seconds = ReadTime(v, "seconds", ctx);
      if (auto it = v.find("release"); it != v.end()) {
        if (!it->is_boolean()) ctx.Fail("\"release\" must be true or false, found " + Shown(*it));
        s.release = it->get<bool>();
      }
      break;
    }
    case Kind::Hold:
      s.finger = ReadFinger(v, ctx);
      s.from = ReadXY(v, ctx);
      s.seconds = ReadTime(v, "seconds", ctx);
      break;
    case Kind::Mouse: {
      // Either coordinate alone leads to ReadXY, which then demands both.
      if (v.contains("x") || v.contains("y")) {
        s.mouseMove = true;
        s.from = ReadXY(v, ctx);
      }
      if (auto it = v.find("button"); it != v.end()) {
        bool ok = it->is_number_unsigned() ? it->get<std::uint64_t>() <= 2
                                           : it->is_number_integer() && it->get<std::int64_t>() >= 0 &&
                                                 it->get<std::int64_t>() <= 2;
        if (!ok) ctx.Fail("\"button\" must be 0, 1 or 2, found " + Shown(*it));
        s.button = it->get<int>();
        s.down = ReadDown(v, ctx);
        // Without seconds, a click is released one script frame after its press.
        s.seconds = ReadTime(v, "seconds", ctx, kFrame);
      }
      if (!s.mouseMove && s.button < 0) ctx.Fail("a mouse step needs x and y, a button, or both");
      break;
    }
    default:
      break;
  }
}

// At least one move, so even a drag of 0 seconds reaches its end point. 0.5 seconds gives 30
// frames and 0.01 rounds 0.6 up to 1. A full day is 5184000 frames, well within int.
int DragFrames(const Step& s) { return std::max(1, static_cast<int>(std::lround(s.seconds / kFrame))); }

int EventCount(const Step& s) {
  switch (s.kind) {
    case Kind::Drag:
      // The press, the moves and the optional release: 0.5 seconds with release is 1 + 30 + 1 = 32
      // events.
      return 1 + DragFrames(s) + (s.release ? 1 : 0);
    case Kind::Hold:
      return 2;
    case Kind::Mouse:
      // A move together with a button and no "down" makes three events: move, press, release.
      return (s.mouseMove ? 1 : 0) + (s.button < 0 ? 0 : s.down < 0 ? 2 : 1);
    case Kind::Key:
      return s.down < 0 ? 2 : 1;
    default:
      return 1;
  }
}

// Event times are written as the events were once expanded ahead, so logs stay the same bit for bit.
double EventTime(const Step& s, int event) {
  if (event == 0) return s.at;
  switch (s.kind) {
    case Kind::Drag:
      // The release shares the time of the last move: with 30 frames, events 30 and 31 are both
      // due half a second after the start.
      return s.at + std::min(event, DragFrames(s)) * kFrame;
    case Kind::Mouse:
      if (event == (s.mouseMove ? 1 : 0)) return s.at;  // the press comes with the move
      // The release comes at least one script frame after the press, even when seconds is 0.
      return s.at + std::max(s.seconds, kFrame);
    default:
      return s.at + std::max(s.seconds, kFrame);
  }
}

// Orders a min-heap: earliest first, then file order, then the step's own order.
bool Later(const auto& a, const auto& b) {
  // The standard heap functions keep the greatest element in front, so "later" must compare as
  // smaller. With equal times the earlier step finishes first: a move with a press in step 0
  // queues both before a key in step 1.
  if (a.at != b.at) return a.at > b.at;
  if (a.step != b.step) return a.step > b.step;
  return a.event > b.event;
}

}  // namespace

std::vector<Step> InputScript::Parse(const Json& steps, const std::string& file,
                                     const std::map<std::string, StepCheck>& registered) {
  ReadContext ctx(file);
  if (!steps.is_array()) ctx.Fail("a script is an array of steps");
  std::vector<Step> out;
  out.reserve(steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Json& step = steps[i];
    auto scope = ctx.Enter(i);
    if (!step.is_object()) ctx.Fail("a step is an object {\"at\": seconds, ...}");
    Step s;
    // Kept so that a refusal during playback can name the step.
    s.index = i;
    s.at = ReadTime(step, "at", ctx);

    // All kinds are gathered before judging, so the error can name each one. A registered key
    // equal to a built-in kind is found twice and fails as well.
    std::vector<std::string> found;
    for (const KindName& k : kKinds)
      if (step.contains(k.key)) {
        found.push_back(k.key);
        s.kind = k.kind;
      }
    for (auto& entry : registered)
      if (step.contains(entry.first)) {
        found.push_back(entry.first);
        s.kind = Kind::Registered;
        s.registered = entry.first;
      }
    if (found.empty()) {
      std::string kinds;
      for (const KindName& k : kKinds) kinds += std::string(kinds.empty() ? "" : ", ") + k.key;
      for (auto& entry : registered) kinds += ", " + entry.first;
      ctx.Fail("a step needs one of: " + kinds);
    }
    if (found.size() > 1) {
      std::string kinds;
      for (auto& k : found) kinds += (kinds.empty() ? "" : " and ") + k;
      ctx.Fail("a step has one kind, found " + kinds);
    }
    const std::string& kind = found.front();
    if (s.kind == Kind::Key) {
      // A key step alone has its options beside the kind; for the others, anything besides "at"
      // and the kind is an error.
      OnlyFields(step, "at, key, down, seconds", "a key step", ctx);
      s.down = ReadDown(step, ctx);
      s.seconds = ReadTime(step, "seconds", ctx, kFrame);
    } else {
      OnlyFields(step, "at, " + kind, "a " + kind + " step", ctx);
    }

    auto inner = ctx.Enter(kind);
    // The step is const, where indexing a missing key is not allowed; the search above has proved
    // that this one exists.
    const Json& value = step[kind];
    if (s.kind == Kind::Registered) {
      const StepCheck& check = registered.at(kind);
      // An empty check accepts any value; otherwise a non-empty text from it is the reason for
      // failing.
      if (check)
        if (std::string why = check(value); !why.empty()) ctx.Fail(why);
      s.value = value;
    } else {
      ReadKind(s, value, ctx);
    }
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<Step> InputScript::Parse(std::string_view text, const std::string& file,
                                     const std::map<std::string, StepCheck>& registered) {
  return Parse(ParseJsonText(std::string(text), file), file, registered);
}

void InputScript::LoadFile(const std::string& file) { Load(ReadJsonFile(file), file); }

void InputScript::Load(const Json& steps, const std::string& file) {
  std::map<std::string, StepCheck> checks;
  // Handlers must be registered before loading, because a key not found here is no known kind and
  // fails the parse.
  for (auto& entry : handlers_) checks[entry.first] = entry.second.check;
  steps_ = Parse(steps, file, checks);
  file_ = file;
  Start();
}

void InputScript::RegisterStep(const std::string& key, StepHandler handler, StepCheck check) {
  // Registering a key again replaces its handler for steps already loaded too, since Fire looks it
  // up by name; their values are not checked again.
  handlers_[key] = {std::move(handler), std::move(check)};
}

// Rewinds to the beginning. The heap holds one cursor per step, not every event, so a day-long
// drag costs no more memory than a tap.
void InputScript::Start() {
  due_.clear();
  for (std::size_t i = 0; i < steps_.size(); ++i) due_.push_back({EventTime(steps_[i], 0), i, 0});
  std::make_heap(due_.begin(), due_.end(), [](const Cursor& a, const Cursor& b) { return Later(a, b); });
}

void InputScript::Fire(const Step& s, int event) {
  switch (s.kind) {
    case Kind::Touch:
      Input::QueueTouch(s.finger, s.phase, s.from);
      return;
    case Kind::Drag: {
      // Event 0 presses, events 1 to frames move, and the one after releases. From x 0 to 300 in
      // 30 frames, event 1 is at 10 and event 30 exactly at the end.
      const int frames = DragFrames(s);
      if (event == 0)
        Input::QueueTouch(s.finger, TouchPhase::Began, s.from);
      else if (event <= frames)
        Input::QueueTouch(s.finger, TouchPhase::Moved,
                          Vector2::Lerp(s.from, s.to, static_cast<float>(event) / frames));
      else
        Input::QueueTouch(s.finger, TouchPhase::Ended, s.to);
      return;
    }
    case Kind::Hold:
      Input::QueueTouch(s.finger, event == 0 ? TouchPhase::Began : TouchPhase::Ended, s.from);
      return;
    case Kind::Mouse: {
      if (s.mouseMove && event == 0) {
        Input::QueueMouseMove(s.from);
        return;
      }
      // Numbers the button's own events from 0 by leaving out the move: with a move, event 1 is
      // edge 0, the press, and event 2 is edge 1, the release.
      const int edge = event - (s.mouseMove ? 1 : 0);
      Input::QueueMouseButton(s.button, s.down >= 0 ? s.down == 1 : edge == 0);
      return;
    }
    case Kind::Key:
      Input::QueueKey(s.key, s.down >= 0 ? s.down == 1 : event == 0);
      return;
    case Kind::Registered: {
      auto it = handlers_.find(s.registered);
      if (it == handlers_.end() || !it->second.handler) return;
      std::string refusal = it->second.handler(s.value);
      // A refusal is logged and playback goes on with the next event.
      if (!refusal.empty())
        Debug::LogError(file_ + ": step " + std::to_string(s.index) + " (" + s.registered +
                        ") refused: " + refusal);
      return;
    }
  }
}

void InputScript::Advance(double now) {
  auto later = [](const Cursor& a, const Cursor& b) { return Later(a, b); };
  // The small margin absorbs rounding in the time sums, which could otherwise delay an event by a
  // whole frame.
  while (!due_.empty() && due_.front().at <= now + 1e-6) {
    std::pop_heap(due_.begin(), due_.end(), later);
    Cursor c = due_.back();
    due_.pop_back();
    const Step& s = steps_[c.step];
    // The next event may be due already, and then this same loop takes it. After a frame of 0.1
    // seconds a drag catches up with about six moves, which Input merges into one.
    if (c.event + 1 < EventCount(s)) {
      due_.push_back({EventTime(s, c.event + 1), c.step, c.event + 1});
      std::push_heap(due_.begin(), due_.end(), later);
    }
    Fire(s, c.event);
  }
}

double InputScript::duration() const {
  double end = 0;
  // Steps may overlap, so this is the latest last event, not a sum. An empty script gives 0.
  for (const Step& s : steps_) end = std::max(end, EventTime(s, EventCount(s) - 1));
  return end;
}

void InputScript::InstallFrameHook() {
  if (hook_) return;
  // Order -10 runs before Input's own hook at 0, so events queued here show in the same frame. The
  // hook captures this, so the object must stay at its address while installed.
  hook_ = PlayerLoop::AddHook(FrameStage::Input, -10, [this] { Advance(Time::time); });
}

InputScript::~InputScript() {
  // Without this, PlayerLoop would go on calling into a destroyed object.
  if (hook_) PlayerLoop::RemoveHook(hook_);
}

}  // namespace engine
