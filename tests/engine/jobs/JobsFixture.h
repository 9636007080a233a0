#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/jobs/MonoBehaviour.h"
#include "engine/jobs/Tween.h"
#include "tests/support/EngineFixture.h"

// A component whose frame hooks are whatever the test needs.
class Host : public engine::MonoBehaviour {
 public:
  std::function<void(Host*)> onUpdate;
  std::function<void(Host*)> onLateUpdate;
  void Update() override {
    if (onUpdate) onUpdate(this);
  }
  void LateUpdate() override {
    if (onLateUpdate) onLateUpdate(this);
  }
  using MonoBehaviour::RegisterCoroutine;
};

// Counts its own destruction, so a test can tell a coroutine frame was freed.
struct FrameGuard {
  int* destroyed;
  ~FrameGuard() { ++*destroyed; }
};

class JobsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Tween::KillAll();
    sink_ = engine::Debug::AddSink([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
  }
  void TearDown() override {
    engine::Debug::RemoveSink(sink_);
    engine::Tween::KillAll();
    EngineTest::TearDown();
  }

  static Host* MakeHost(const char* name = "host", engine::Transform* parent = nullptr) {
    return engine::GameObject::Create(name, parent)->AddComponent<Host>();
  }

  std::vector<std::string> errors;
  int freed = 0;  // FrameGuard counter; a member because frames may outlive the test body

 private:
  std::uint64_t sink_ = 0;
};
