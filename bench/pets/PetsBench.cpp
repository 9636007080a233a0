// One frame of the pets' fixture level (the persistent systems, the real pair template on a
// ground, a patch of grass), both heads pushed around by a fixed script as fingers would: the
// physics step, the rope solver and its contact report, every component's frame. Checks that the
// heads stayed on the floor, moved, kept to the speed limit, and that the rope touched things.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "bench/BenchCheck.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/rope/RopeSolver.h"
#include "game/boot/GameBoot.h"
#include "game/core/GameControl.h"
#include "game/pets/TouchMove.h"

namespace fs = std::filesystem;
using engine::Vector3;

namespace {

// The fixture level with the game's own systems and pair, in a scratch data folder.
fs::path MakeAssets() {
  fs::path dir = fs::temp_directory_path() / ("tethered-bench-pets-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(PETS_FIXTURE_DIR, dir, fs::copy_options::recursive);
  fs::create_directories(dir / "Resources");
  for (const char* r : {"Systems", "Pets", "Audio"})
    fs::copy(fs::path(TETHERED_ASSETS_DIR) / "Resources" / r, dir / "Resources" / r,
             fs::copy_options::recursive);
  fs::copy(fs::path(TETHERED_ASSETS_DIR) / "Resources/UIPanelTypeJson.json",
           dir / "Resources/UIPanelTypeJson.json");
  for (const char* f : {"layers.json", "mediation.json", "publisher.json", "remote-config.json"})
    fs::copy(fs::path(TETHERED_ASSETS_DIR) / "Config" / f, dir / "Config" / f);
  return dir;
}

// The finger script: each head is steered, at the router's push strength (magnitude 2), towards
// a point going round a circle, the two points half a turn apart so the pets chase each other
// without climbing over each other, and stopped every third second as a lifted finger does.
void Drive(TouchMove& head, double t, double phase, double turn) {
  if (std::fmod(t, 3.0) > 2.5) {
    head.StopMove();
    return;
  }
  const double a = t * turn + phase;
  const Vector3 goal{static_cast<float>(0.9 * std::cos(a)), 0, static_cast<float>(0.9 * std::sin(a))};
  Vector3 to = goal - head.transform()->position();
  to.y = 0;
  if (to.magnitude() > 1e-3f) head.DoMove(to.normalized() * 2);
}

void BM_PetsLevelFrame(benchmark::State& state) {
  const fs::path dir = MakeAssets();
  engine::Application::dataPath = dir.string();
  engine::Application::persistentDataPath = ":memory:";
  engine::SceneManager::Shutdown();
  engine::Time::Reset();
  engine::PlayerLoop::ResetClock();
  engine::PlayerPrefs::DeleteAll();
  engine::EventLog::OpenMemory();
  RegisterGameComponents();
  if (!bench::Check(state, engine::SceneFile::InstallSceneLoader(), "no build list")) return;
  engine::SceneManager::LoadScene("Lv 1");
  for (int i = 0; i < 30; ++i) engine::PlayerLoop::RunFrame(1.0f / 60.0f);

  engine::GameObject* pair = engine::GameObject::Find("catNdog");
  GameControl* control = GameControl::Instance();
  if (!bench::Check(state, pair && control, "the level has no pair or no controller")) return;
  TouchMove* cat = engine::GameObject::Find("catNdog/Cat")->GetComponent<TouchMove>();
  TouchMove* dog = engine::GameObject::Find("catNdog/Dog")->GetComponent<TouchMove>();
  control->gameProcess = GameProcess::InGame;
  // A lawn for the rope to brush against: flat tufts around the pets.
  for (int i = 0; i < 24; ++i) {
    engine::GameObject* tuft =
        engine::SceneManager::GetActiveScene()->CreateRoot("Grass " + std::to_string(i));
    tuft->transform()->SetPosition({-3.0f + (i % 6) * 1.2f, 0.02f, -2.0f + (i / 6) * 1.2f});
    tuft->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.04f, 0.5f});
  }
  long contacts = 0;
  auto* solver = pair->GetComponent<engine::RopeSolver>();
  solver->OnCollision().AddListener(
      [&contacts](engine::RopeSolver*, const std::vector<engine::RopeContact>& c) {
        contacts += static_cast<long>(c.size());
      });

  const Vector3 catStart = cat->transform()->position(), dogStart = dog->transform()->position();
  float maxSpeed = 0, lowest = 1e9f, highest = -1e9f, catTravel = 0, dogTravel = 0;
  Vector3 catLast = catStart, dogLast = dogStart;
  long frames = 0;
  auto frame = [&] {
    const double t = engine::Time::time;
    Drive(*cat, t, 0, 1.5);
    Drive(*dog, t, 3.14159265, 1.5);
    engine::PlayerLoop::RunFrame(1.0f / 60.0f);
    ++frames;
  };
  auto sample = [&] {
    for (TouchMove* h : {cat, dog}) {
      maxSpeed = std::max(maxSpeed, h->rigi->velocity().magnitude());
      lowest = std::min(lowest, h->transform()->position().y);
      highest = std::max(highest, h->transform()->position().y);
    }
    catTravel += Vector3::Distance(cat->transform()->position(), catLast);
    dogTravel += Vector3::Distance(dog->transform()->position(), dogLast);
    catLast = cat->transform()->position();
    dogLast = dog->transform()->position();
  };
  // Two seconds of the script before timing, so even a one-frame run has something to check.
  for (int i = 0; i < 120; ++i) {
    frame();
    sample();
  }
  for (auto _ : state) {
    frame();
    state.PauseTiming();
    sample();
    state.ResumeTiming();
  }
  bench::Check(
      state, lowest > 0.3f && highest < 1.0f,
      "a head left the floor: its height ranged " + std::to_string(lowest) + ".." + std::to_string(highest));
  bench::Check(state, maxSpeed <= 6.0f + 1e-3f, "a head went faster than 6: " + std::to_string(maxSpeed));
  bench::Check(state, catTravel > frames * 0.01f && dogTravel > frames * 0.01f,
               "the heads were not driven: travelled " + std::to_string(catTravel) + " and " +
                   std::to_string(dogTravel) + " in " + std::to_string(frames) + " frames");
  bench::Check(
      state, contacts * 10 > frames,
      "the rope reported " + std::to_string(contacts) + " contacts in " + std::to_string(frames) + " frames");
  state.counters["rope contacts/frame"] = static_cast<double>(contacts) / std::max(1L, frames);
  engine::SceneManager::Shutdown();
  engine::EventLog::Close();
  engine::Resources::UnloadAll();
  fs::remove_all(dir);
}
BENCHMARK(BM_PetsLevelFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  engine::Debug::SetConsoleEnabled(false);
  return bench::Main(argc, argv);
}
