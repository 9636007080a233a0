/*
 * Feeds hand-built SDL events to an SdlInputBridge and checks what the game then reads from Input:
 * touches, mouse, keys and the primary pointer. Data goes from an event through Handle into Input
 * and shows up once a frame has begun, so the tests queue events, step a frame and then look.
 * Fingers steered by keys also need a Tick before that step. Input, Screen, Time and PlayerLoop
 * are static state shared between tests, so the fixture and the record and playback test reset
 * what they rely on. The later tests compare the bridge with InputScript and InputRecorder, which
 * must give the game the same input.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/render/SdlInputBridge.h"

using namespace engine;

namespace {

// Zero-initialised, so fields not set here read as 0. Passing SDL_TOUCH_MOUSEID as which marks the
// event as one SDL made up from a touch rather than a real mouse.
SDL_Event MouseButton(bool down, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}
// The motion event's button mask stays 0 even in the middle of a drag, so whether a button is held
// has to come from the earlier button events.
SDL_Event MouseMove(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1 with y running down, not in
// pixels as for the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event Key(bool down, SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Gives null when no touch has that id. The pointer refers to an entry of Input's touch list, so
// look the finger up again after each new frame instead of keeping the old pointer.
const Touch* FindTouch(int id) {
  for (const Touch& t : Input::touches())
    if (t.fingerId == id) return &t;
  return nullptr;
}

class SdlInputBridgeTest : public ::testing::Test {
 protected:
  // The 540 x 960 window has the same shape as the 1080 x 1920 screen, so there are no bars and
  // one window pixel is two screen units. Expected values in the tests below depend on this
  // factor.
  void SetUp() override {
    Input::Reset();
    Screen::width = 1080;
    Screen::height = 1920;
    bridge.SetWindowSize(540, 960);
  }
  void TearDown() override { Input::Reset(); }
  // Makes events handled since the last call visible to the queries. Without it a test would still
  // see the previous frame.
  static void Frame() { Input::BeginFrame(); }
  SdlInputBridge bridge;
};

}  // namespace

TEST_F(SdlInputBridgeTest, LeftMouseIsFingerZeroInScreenUnitsYUp) {
  // x is 135 * 2 = 270, and y is flipped before scaling: (960 - 240) * 2 = 1440.
  bridge.Handle(MouseButton(true, SDL_BUTTON_LEFT, 135, 240));  // window y runs down
  Frame();
  const Touch* t = FindTouch(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(t->position.x, 270);
  EXPECT_FLOAT_EQ(t->position.y, 1440);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  bridge.Handle(MouseMove(270, 480));
  Frame();
  ASSERT_NE(FindTouch(0), nullptr);
  EXPECT_EQ(FindTouch(0)->phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 540);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 960);
  bridge.Handle(MouseButton(false, SDL_BUTTON_LEFT, 270, 480));
  Frame();
  ASSERT_NE(FindTouch(0), nullptr);
  EXPECT_EQ(FindTouch(0)->phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Moving without a button held is the mouse only.
  bridge.Handle(MouseMove(10, 10));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputBridgeTest, RightMouseIsASecondFingerAndTouchSynthesisedMouseIsIgnored) {
  bridge.Handle(MouseButton(true, SDL_BUTTON_LEFT, 100, 100));
  bridge.Handle(MouseButton(true, SDL_BUTTON_RIGHT, 400, 100));
  // Were this press taken, finger 0 would move to x = 600. It has to stay at 200, from the real
  // press at 100, and no third touch may appear.
  bridge.Handle(MouseButton(true, SDL_BUTTON_LEFT, 300, 300, SDL_TOUCH_MOUSEID));
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_FLOAT_EQ(FindTouch(1)->position.x, 800);
  EXPECT_FLOAT_EQ(FindTouch(0)->position.x, 200);
}

TEST_F(SdlInputBridgeTest, LetterboxedWindowMapsThroughTheShownArea) {
  // 1000 x 960 shows the 9:16 screen as 540 x 960 with bars of 230 on each side.
  bridge.SetWindowSize(1000, 960);
  // The scale is 960 / 1920 = 0.5, so the picture is 1080 * 0.5 = 540 wide and the bars are (1000
  // - 540) / 2 = 230. Window x 500 is then (500 - 230) * 2 = 540.
  EXPECT_FLOAT_EQ(bridge.WindowToScreen(230 + 270, 480).x, 540);
  EXPECT_FLOAT_EQ(bridge.WindowToScreen(230 + 270, 480).y, 960);
  EXPECT_FLOAT_EQ(bridge.WindowToScreen(10, 480).x, 0);  // on a bar: clamped to the edge
  // x 999 lies on the right bar, which starts at 770, so it clamps to 1080. Window y 0 is the top,
  // which is 1920 with y up.
  EXPECT_FLOAT_EQ(bridge.WindowToScreen(999, 0).x, 1080);
  EXPECT_FLOAT_EQ(bridge.WindowToScreen(999, 0).y, 1920);
}

TEST_F(SdlInputBridgeTest, TouchFingersGetSmallIdsOfTheirOwn) {
  // Large ids like these must not reach the game, which looks for fingers 0 and 1.
  const SDL_FingerID a = 0x7fff0001, b = 0x7fff0002, c = 0x7fff0003;
  bridge.Handle(Finger(SDL_FINGERDOWN, a, 0.25f, 0.5f));
  bridge.Handle(Finger(SDL_FINGERDOWN, b, 0.75f, 0.5f));
  Frame();
  ASSERT_NE(FindTouch(0), nullptr);
  ASSERT_NE(FindTouch(1), nullptr);
  EXPECT_FLOAT_EQ(FindTouch(0)->position.x, 270);
  EXPECT_FLOAT_EQ(FindTouch(1)->position.x, 810);
  // Finger b moves in the same frame in which a lifts, so b has to keep id 1 while id 0 ends. Its
  // y becomes (1 - 0.25) * 1920 = 1440.
  bridge.Handle(Finger(SDL_FINGERMOTION, b, 0.75f, 0.25f));
  bridge.Handle(Finger(SDL_FINGERUP, a, 0.25f, 0.5f));
  Frame();
  EXPECT_FLOAT_EQ(FindTouch(1)->position.y, 1440);
  EXPECT_EQ(FindTouch(0)->phase, TouchPhase::Ended);
  bridge.Handle(Finger(SDL_FINGERDOWN, c, 0.5f, 0.5f));  // reuses the freed id
  Frame();
  ASSERT_NE(FindTouch(0), nullptr);
  EXPECT_EQ(FindTouch(0)->phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(FindTouch(0)->position.x, 540);
  // The two are b, still held since the first frame, and c.
  EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(SdlInputBridgeTest, KeyboardSticksSteerAVirtualFingerOnEachHalf) {
  const float dt = 0.25f;
  // Distance a stick finger covers in one Tick: the speed is a fraction of the screen height per
  // second.
  const float step = bridge.stickSpeed * 1920 * dt;
  bridge.Handle(Key(true, SDLK_w));
  bridge.Handle(Key(true, SDLK_RIGHT));
  // The first Tick with a key held only puts the finger down at its home. Movement starts with the
  // next Tick, so the game sees a Began at a known point before any Moved.
  bridge.Tick(dt);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::RightArrow));
  const Touch* left = FindTouch(SdlInputBridge::kLeftStickFinger);
  const Touch* right = FindTouch(SdlInputBridge::kRightStickFinger);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(left->phase, TouchPhase::Began);
  EXPECT_EQ(left->position, SdlInputBridge::StickHome(0));
  EXPECT_EQ(right->position, SdlInputBridge::StickHome(1));

  bridge.Tick(dt);
  Frame();
  left = FindTouch(SdlInputBridge::kLeftStickFinger);
  EXPECT_EQ(left->phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(left->position.y, SdlInputBridge::StickHome(0).y + step);
  EXPECT_FLOAT_EQ(left->position.x, SdlInputBridge::StickHome(0).x);

  // Held long enough, the right stick stops at the screen edge and never crosses into the left half.
  for (int i = 0; i < 20; ++i) bridge.Tick(dt);
  Frame();
  EXPECT_FLOAT_EQ(FindTouch(SdlInputBridge::kRightStickFinger)->position.x, 1080);
  // Both key changes come before the next Tick, so no Tick sees the right stick without a key
  // held. The finger then travels left from the edge and must stop at or before the middle, 1080 /
  // 2 = 540.
  bridge.Handle(Key(false, SDLK_RIGHT));
  bridge.Handle(Key(true, SDLK_LEFT));
  bridge.Handle(Key(true, SDLK_LEFT, true));  // auto-repeat is not a new press
  for (int i = 0; i < 20; ++i) bridge.Tick(dt);
  Frame();
  EXPECT_GE(FindTouch(SdlInputBridge::kRightStickFinger)->position.x, 540);

  bridge.Handle(Key(false, SDLK_w));
  bridge.Tick(dt);
  Frame();
  ASSERT_NE(FindTouch(SdlInputBridge::kLeftStickFinger), nullptr);
  EXPECT_EQ(FindTouch(SdlInputBridge::kLeftStickFinger)->phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
}

TEST_F(SdlInputBridgeTest, LosingFocusLiftsEverything) {
  bridge.Handle(MouseButton(true, SDL_BUTTON_LEFT, 100, 100));
  bridge.Handle(Finger(SDL_FINGERDOWN, 99, 0.9f, 0.9f));
  bridge.Handle(Key(true, SDLK_d));
  bridge.Tick(0.1f);
  // Two frames, so the three touches are counted as held ones and not just as new presses. They
  // come from the mouse, the SDL finger and the D key's stick.
  Frame();
  Frame();
  EXPECT_EQ(Input::touchCount(), 3);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  bridge.Handle(focus);
  // D was never released by an event. This Tick shows that losing focus also cleared the key,
  // since a key still held would keep steering a finger.
  bridge.Tick(0.1f);
  // The first frame still lists lifted touches as Ended, and the second drops them.
  Frame();
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKey(KeyCode::D));
}

// MapKey is static and touches no Input state, so no fixture is needed. A key without a mapping,
// here caps lock, gives KeyCode::None.
TEST(SdlInputBridgeKeys, MapsSdlKeycodesToEngineKeys) {
  const std::pair<SDL_Keycode, KeyCode> cases[] = {
      {SDLK_a, KeyCode::A},
      {SDLK_k, KeyCode::K},
      {SDLK_z, KeyCode::Z},
      {SDLK_0, KeyCode::Alpha0},
      {SDLK_9, KeyCode::Alpha9},
      {SDLK_SPACE, KeyCode::Space},
      {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_F12, KeyCode::F12},
      {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_DOWN, KeyCode::DownArrow},
      {SDLK_RSHIFT, KeyCode::RightShift},
      {SDLK_CAPSLOCK, KeyCode::None},
  };
  for (auto [sdl, key] : cases) EXPECT_EQ(SdlInputBridge::MapKey(sdl), key) << sdl;
}

// The same gesture (press, two moves, release, one frame apart) from a mouse and from a finger,
// through the window's bridge and through the runner's script, gives the same primary pointer.
TEST_F(SdlInputBridgeTest, PrimaryPointerIsTheSameFromEveryBackend) {
  const Vector2 path[3] = {{100, 200}, {150, 260}, {200, 320}};  // screen units
  // Inverse of the bridge's mapping in the fixture's window: (100, 200) becomes (50, (1920 - 200)
  // / 2) = (50, 860), the point where the mouse version presses.
  auto window = [](Vector2 p) { return Vector2{p.x / 2, (1920 - p.y) / 2}; };
  using Frames = std::vector<std::function<void()>>;
  auto sdlMouse = [&]() -> Frames {
    Frames f;
    f.push_back([&] { bridge.Handle(MouseButton(true, SDL_BUTTON_LEFT, 50, 860)); });
    f.push_back([&] { bridge.Handle(MouseMove(75, 830)); });
    f.push_back([&] { bridge.Handle(MouseMove(100, 800)); });
    f.push_back([&] { bridge.Handle(MouseButton(false, SDL_BUTTON_LEFT, 100, 800)); });
    return f;
  };
  auto sdlFinger = [&]() -> Frames {
    Frames f;
    const Uint32 types[4] = {SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERMOTION, SDL_FINGERUP};
    for (int i = 0; i < 4; ++i) {
      const Vector2 w = window(path[std::min(i, 2)]);
      // t and w are copied because the closure runs long after this loop has ended. The SDL id 77
      // differs from the script's id 2, so the primary pointer can't depend on a particular finger
      // id.
      f.push_back([&, t = types[i], w] { bridge.Handle(Finger(t, 77, w.x / 540, w.y / 960)); });
    }
    return f;
  };
  auto scripted = [](const char* steps) -> Frames {
    // Shared by the four closures, which keeps the one script alive, along with its progress,
    // after this lambda returns.
    auto script = std::make_shared<InputScript>();
    script->Load(InputScript::Json::parse(steps), "gesture.json");
    Frames f;
    for (int i = 0; i < 4; ++i) f.push_back([script, i] { script->Advance(i / 60.0); });
    return f;
  };
  // Script positions are already in screen units with y up, so they match path directly. Times are
  // sixtieths rounded to six places, and 0.016667 is slightly more than 1 / 60, yet the step has
  // to take effect at i = 1.
  const char* mouseSteps = R"([
      {"at": 0, "mouse": {"x": 100, "y": 200, "button": 0, "down": true}},
      {"at": 0.016667, "mouse": {"x": 150, "y": 260}},
      {"at": 0.033333, "mouse": {"x": 200, "y": 320}},
      {"at": 0.05, "mouse": {"button": 0, "down": false}}])";
  const char* touchSteps = R"([
      {"at": 0, "touch": {"id": 2, "phase": "Began", "x": 100, "y": 200}},
      {"at": 0.016667, "touch": {"id": 2, "phase": "Moved", "x": 150, "y": 260}},
      {"at": 0.033333, "touch": {"id": 2, "phase": "Moved", "x": 200, "y": 320}},
      {"at": 0.05, "touch": {"id": 2, "phase": "Ended", "x": 200, "y": 320}}])";
  struct Backend {
    const char* name;
    Frames frames;
  } backends[] = {{"window mouse", sdlMouse()},
                  {"window finger", sdlFinger()},
                  {"script mouse", scripted(mouseSteps)},
                  {"script touch", scripted(touchSteps)}};
  for (Backend& b : backends) {
    SCOPED_TRACE(b.name);
    // Clears the pointer left by the previous backend, so each one starts from nothing held.
    Input::Reset();
    const char* expected[] = {"down", "held", "held", "up", "none"};
    for (int i = 0; i < 5; ++i) {
      // The fifth frame has no event. It checks that the pointer goes from up to none and keeps
      // its last position.
      if (i < 4) b.frames[static_cast<std::size_t>(i)]();
      Frame();
      // Down and up are asked before held, so a frame that reports a press as both new and held
      // reads as down.
      const char* state = Input::GetPrimaryPointerDown() ? "down"
                          : Input::GetPrimaryPointerUp() ? "up"
                          : Input::GetPrimaryPointer()   ? "held"
                                                         : "none";
      EXPECT_STREQ(state, expected[i]) << "frame " << i;
      // Frames 2, 3 and 4 share the last point, since the release happens where the second move
      // ended.
      const Vector2 want = path[std::min(i, 2)];
      // Finger positions pass through a division by the window size and back, so a small rounding
      // error is allowed.
      EXPECT_NEAR(Input::primaryPointerPosition().x, want.x, 0.01f) << "frame " << i;
      EXPECT_NEAR(Input::primaryPointerPosition().y, want.y, 0.01f) << "frame " << i;
    }
  }
}

namespace {

// What the game sees in one frame: every finger with phase and position, the mouse, two keys.
std::string FrameState() {
  std::string s;
  for (const Touch& t : Input::touches())
    s += std::to_string(t.fingerId) + "BMSEC"[static_cast<int>(t.phase)] + "(" +
         std::to_string(t.position.x) + "," + std::to_string(t.position.y) + ") ";
  s += "m" + std::to_string(Input::mousePosition().x) + "," + std::to_string(Input::mousePosition().y);
  s += Input::GetMouseButton(0) ? " L" : "";
  s += Input::GetKey(KeyCode::LeftArrow) ? " left" : "";
  s += Input::GetKeyDown(KeyCode::W) ? " W" : "";
  return s + "\n";
}

}  // namespace

// A window's game played with the mouse and the keyboard (its fingers included) is recorded by
// --record's recorder and the recording, played with no window, gives the game the same input.
TEST_F(SdlInputBridgeTest, MouseAndKeyboardFingersAreRecordedAndPlayBack) {
  const std::string path = ::testing::TempDir() + "bridge-recording.json";
  Time::Reset();
  PlayerLoop::ResetClock();
  // This test steps with PlayerLoop::RunFrame and not with Frame(), so Input's hook has to be in
  // place before the loop runs.
  Input::InstallFrameHook();
  // Window events per frame: a mouse drag, the cat's arrow key held, W tapped for the dog.
  const std::vector<std::vector<SDL_Event>> played = {
      {MouseButton(true, SDL_BUTTON_LEFT, 100, 500)},
      {MouseMove(120, 490)},
      {MouseMove(150, 470), Key(true, SDLK_LEFT)},
      {},
      {MouseButton(false, SDL_BUTTON_LEFT, 150, 470), Key(true, SDLK_w)},
      {Key(false, SDLK_w)},
      {},
      {Key(false, SDLK_LEFT)},
      {},
      {}};
  std::string live;
  {
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(path, error)) << error;
    for (const auto& events : played) {
      // Events, then Tick, then the frame: keys pressed now steer their finger in this same frame,
      // and the state is read only after the frame has run.
      for (const SDL_Event& e : events) bridge.Handle(e);
      bridge.Tick(1.0f / 60.0f);
      PlayerLoop::RunFrame(1.0f / 60.0f);
      live += FrameState();
    }
    // Closed before the replay below opens the same path.
    recorder.Close();
  }
  // Guards the comparison at the end, which would also pass if both runs had missed the stick
  // fingers.
  EXPECT_NE(live.find("11B"), std::string::npos) << "the arrow key's finger\n" << live;
  EXPECT_NE(live.find("10B"), std::string::npos) << "W's finger\n" << live;

  // Input, time and the loop's clock go back to their start, so the script's times count from the
  // same zero as the recording's.
  Input::Reset();
  Time::Reset();
  PlayerLoop::ResetClock();
  std::string replayed;
  {
    InputScript script;
    script.LoadFile(path);
    script.InstallFrameHook();
    // The bridge gets no events here, so what the game sees comes from the file alone. The frame
    // count and the 1 / 60 step equal the live run's, which lets the two logs be compared line by
    // line.
    for (std::size_t f = 0; f < played.size(); ++f) {
      PlayerLoop::RunFrame(1.0f / 60.0f);
      replayed += FrameState();
    }
  }
  EXPECT_EQ(replayed, live);
  std::remove(path.c_str());
}
