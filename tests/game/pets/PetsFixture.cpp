/*
 * Starts the game's systems and the pet pair in a test level, places boxes and lock targets where
 * a head will meet them, and reads back what the game broadcast. SetUp comes first, then
 * LoadLevel, since the heads and spawned boxes are looked up or created in the active scene. Once
 * frames run, a head that meets a suitable target broadcasts a lock request, an accepting target
 * answers by locking it, and Bus returns the logged lines.
 */
#include "PetsFixture.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "engine/physics/BoxCollider.h"
#include "game/boot/GameBoot.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/TouchMove.h"
#include "game/ui/UIPanelManager.h"

namespace fs = std::filesystem;

namespace pets_test {

void AcceptingLock::OnEnable() {
  Messenger::AddListener(StringMgr::LockHead, this, &AcceptingLock::OnHeadLocked);
}
void AcceptingLock::OnDisable() {
  Messenger::RemoveListener(StringMgr::LockHead, this, &AcceptingLock::OnHeadLocked);
}
// The broadcast reaches each enabled lock, so a lock answers only when it is the one named;
// otherwise a second target would lock a head that is not touching it.
void AcceptingLock::OnHeadLocked(LockObjectBase* target, TouchMove* head) {
  if (target == this) head->LockHead(true);
}

void PetsTest::SetUp() {
  GameLevelTest::SetUp();
  StartGameLevel(TETHERED_TEST_DATA_DIR "/data/assets", {"Systems", "Pets"}, "pets");
  // Added after the level start, so messages from that start are not collected.
  sink_ = engine::Debug::AddSink([this](engine::LogLevel level, std::string_view text) {
    if (level != engine::LogLevel::Info) problems_.emplace_back(text);
  });
}

void PetsTest::TearDown() {
  // The sink captures this fixture, so it must go before the fixture does. The list is emptied
  // because some tests run TearDown and SetUp again between cases.
  engine::Debug::RemoveSink(sink_);
  problems_.clear();
  GameLevelTest::TearDown();
}

void PetsTest::LoadLevel(bool inGame) {
  engine::SceneManager::LoadScene("Lv 1");
  RunFrames(30);
  // A failed ASSERT leaves only LoadLevel; the calling test carries on.
  ASSERT_NE(GameControl::Instance(), nullptr);
  ASSERT_NE(engine::GameObject::Find("catNdog/Cat"), nullptr);
  GameControl::Instance()->gameProcess = inGame ? GameProcess::InGame : GameProcess::OutGame;
  // Drops the lines logged while loading, so a test's first Bus call returns only what it caused
  // itself.
  Bus();
}

TouchMove& PetsTest::Cat() { return *engine::GameObject::Find("catNdog/Cat")->GetComponent<TouchMove>(); }
TouchMove& PetsTest::Dog() { return *engine::GameObject::Find("catNdog/Dog")->GetComponent<TouchMove>(); }

engine::GameObject* PetsTest::SpawnBox(const std::string& name, engine::Vector3 position,
                                       engine::Vector3 size) {
  engine::GameObject* box = engine::SceneManager::GetActiveScene()->CreateRoot(name);
  box->transform()->SetPosition(position);
  box->AddComponent<engine::BoxCollider>()->SetSize(size);
  return box;
}

template <class T>
T* PetsTest::SpawnTarget(TouchMove& at, CatOrDog suit) {
  // The box spans 0.5 to 0.6 above the head's origin.
  engine::GameObject* box =
      SpawnBox("Target", at.transform()->position() + engine::Vector3{0, 0.55f, 0}, {0.1f, 0.1f, 0.1f});
  box->SetTag(StringMgr::Tags::LockObject);
  T* target = box->AddComponent<T>();
  target->suitHead = suit;
  return target;
}
// The template's body is in this source file, so other test files can link only to the types
// instantiated here; a new target type needs its own line.
template AcceptingLock* PetsTest::SpawnTarget<AcceptingLock>(TouchMove&, CatOrDog);
template LockObjectBase* PetsTest::SpawnTarget<LockObjectBase>(TouchMove&, CatOrDog);

std::vector<std::string> PetsTest::Bus() {
  std::vector<std::string> out;
  for (auto& line : engine::EventLog::TakeLines()) {
    auto j = nlohmann::json::parse(line);
    if (j["kind"] == "bus") out.push_back(j["name"].get<std::string>() + j["args"].dump());
  }
  return out;
}

std::vector<std::string> PetsTest::Bus(const std::string& name) {
  std::vector<std::string> out;
  // The bracket ends the name, so "LockHead" does not match a longer name that starts the same
  // way. Lines with other names are taken from the log too and lost, so call Bus() once to check
  // several names.
  for (auto& line : Bus())
    if (line.rfind(name + "[", 0) == 0) out.push_back(line);
  return out;
}

}  // namespace pets_test
