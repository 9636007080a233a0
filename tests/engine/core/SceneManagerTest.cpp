/*
 * Checks how scene loads are queued, ordered and refused by comparing logs of lifecycle calls. The
 * fixture supplies a build list, a builder that makes one probed root per scene, and a listener
 * that logs finished loads into the same log as the probes. Tests request loads, run frames to let
 * queued ones complete, then call Take, which returns the log and empties it. LoadSceneNow needs
 * no frame, so tests use it to reach a known starting scene.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

// Scenes built in code: each scene "X" holds one probed root "X-root"; "Broken" fails to build.
class SceneLoads : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The position in this list is the build index seen in the log: Start is 0, ShopScene 1 and Lv
    // 1 2, hence "loaded Lv 1 #2".
    SceneManager::SetBuildList({"Start", "ShopScene", "Lv 1"});
    SceneManager::SetSceneBuilder([](Scene& scene) {
      if (scene.name() == "Broken") {
        // The object is made before the failure is returned, so a failed load has something to
        // clean up.
        scene.CreateRoot("half-built")->AddComponent<Probe>();
        return false;
      }
      scene.CreateRoot(scene.name() + "-root")->AddComponent<Probe>();
      return true;
    });
    loaded_ = SceneManager::sceneLoaded().AddListener([](Scene* s, LoadSceneMode) {
      ProbeLog().push_back("loaded " + s->name() + " #" + std::to_string(s->buildIndex()));
    });
    // The log is shared by the whole process, so entries from an earlier test or from the setup
    // above must go.
    ProbeLog().clear();
  }

  // Drops Update, FixedUpdate, LateUpdate and Start hooks, which depend on how many frames ran.
  // The dot in ".Start" matters: "Start-root.Start" is dropped, but "scene during update: Start"
  // is kept.
  static Strings Take() {
    Strings out;
    for (auto& s : ProbeLog())
      if (!s.ends_with("Update") && !s.ends_with(".Start")) out.push_back(s);
    ProbeLog().clear();
    return out;
  }

  Signal<Scene*, LoadSceneMode>::Id loaded_ = 0;
};

TEST_F(SceneLoads, LoadAskedDuringFrameCompletesAtStartOfNextFrame) {
  // The flag limits this to one request. The name is logged after the request, so the first frame
  // shows that the active scene has not changed yet.
  struct Loader : Behaviour {
    void Update() override {
      if (!asked) SceneManager::LoadScene("Lv 1");
      asked = true;
      ProbeLog().push_back("scene during update: " + SceneManager::GetActiveScene()->name());
    }
    bool asked = false;
  };
  GameObject* keeper = GameObject::Create("keeper");
  keeper->AddComponent<Loader>();
  // Without this the loader would be destroyed with its scene and could not log from the second
  // frame.
  Object::DontDestroyOnLoad(keeper);
  ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
  Take();

  RunFrames(1);
  EXPECT_EQ(Take(), (Strings{"scene during update: Start"}));
  RunFrames(1);
  // The old scene is torn down first, then the new one wakes and sceneLoaded fires, all before the
  // first Update of that frame.
  EXPECT_EQ(Take(), (Strings{"Start-root.OnDisable", "Start-root.OnDestroy", "Lv 1-root.Awake",
                             "Lv 1-root.OnEnable", "loaded Lv 1 #2", "scene during update: Lv 1"}));
  EXPECT_TRUE(GameObject::Find("keeper")) << "kept across the load";
}

TEST_F(SceneLoads, LoadByBuildIndexAndUnknownIndex) {
  SceneManager::LoadScene(1);
  EXPECT_TRUE(SceneManager::hasPendingLoad());
  RunFrames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ShopScene");
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);

  SceneManager::LoadScene(7);  // not in the list: refused, nothing pending
  EXPECT_FALSE(SceneManager::hasPendingLoad());
}

TEST_F(SceneLoads, FailedBuildKeepsTheRunningSceneUntouched) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
  Take();
  EXPECT_FALSE(SceneManager::LoadSceneNow("Broken"));
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
  // The builder had already added a Probe when it failed, so an empty log shows that Awake is held
  // back until the build succeeds, and that the old scene is torn down only after that.
  EXPECT_EQ(Take(), Strings{}) << "neither the half-built objects nor the running ones saw a callback";
  EXPECT_TRUE(GameObject::Find("Start-root"));
  EXPECT_FALSE(GameObject::Find("half-built"));
}

TEST_F(SceneLoads, LastRequestInAFrameWins) {
  SceneManager::LoadScene("Start");
  SceneManager::LoadScene("ShopScene");
  RunFrames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ShopScene");
  // No Start-root entry appears, so the replaced request was never built into a live scene.
  EXPECT_EQ(Take(), (Strings{"ShopScene-root.Awake", "ShopScene-root.OnEnable", "loaded ShopScene #1"}));
}

}  // namespace

// --- additive loads and scene sources ---

TEST_F(SceneLoads, AdditiveLoadKeepsActiveSceneAndSingleLoadDropsAdditiveOnes) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
  Take();
  SceneManager::LoadScene("ShopScene", LoadSceneMode::Additive);
  RunFrames(1);
  EXPECT_EQ(Take(), (Strings{"ShopScene-root.Awake", "ShopScene-root.OnEnable", "loaded ShopScene #1"}));
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
  ASSERT_NE(SceneManager::GetSceneByName("ShopScene"), nullptr);
  EXPECT_TRUE(GameObject::Find("ShopScene-root")) << "objects of additive scenes are found";
  // The count is one more than the scenes loaded by name here: 3 with Start and ShopScene, and 2
  // below with Lv 1 alone.
  EXPECT_EQ(SceneManager::loadedScenes().size(), 3u);

  SceneManager::LoadScene("Lv 1");
  RunFrames(1);
  // A single load tears down the active scene first and the additive one next, before anything in
  // the new scene wakes.
  EXPECT_EQ(Take(),
            (Strings{"Start-root.OnDisable", "Start-root.OnDestroy", "ShopScene-root.OnDisable",
                     "ShopScene-root.OnDestroy", "Lv 1-root.Awake", "Lv 1-root.OnEnable", "loaded Lv 1 #2"}));
  EXPECT_EQ(SceneManager::GetSceneByName("ShopScene"), nullptr);
  EXPECT_EQ(SceneManager::loadedScenes().size(), 2u);
}

TEST_F(SceneLoads, UnloadSceneRemovesOnlyAdditiveScenes) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
  ASSERT_TRUE(SceneManager::LoadSceneNow("ShopScene", LoadSceneMode::Additive));
  Take();
  EXPECT_FALSE(SceneManager::UnloadScene("Start")) << "the active scene is replaced, never unloaded";
  // Being in the build list is not enough: Lv 1 is not loaded, so there is nothing to unload.
  EXPECT_FALSE(SceneManager::UnloadScene("Lv 1"));
  EXPECT_TRUE(SceneManager::UnloadScene("ShopScene"));
  EXPECT_EQ(Take(), (Strings{"ShopScene-root.OnDisable", "ShopScene-root.OnDestroy"}));
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
}

TEST_F(SceneLoads, OperationsCompleteInOrderAndAFailedOrDroppedLoadSaysSo) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
  auto dropped = SceneManager::LoadSceneAsync("ShopScene");
  auto single = SceneManager::LoadSceneAsync("Lv 1");
  EXPECT_TRUE(dropped->isDone) << "a later single load replaces it at once";
  EXPECT_FALSE(dropped->succeeded);
  // An additive request queues behind the pending single load instead of replacing it, unlike the
  // second single request above.
  auto broken = SceneManager::LoadSceneAsync("Broken", LoadSceneMode::Additive);
  Strings order;
  // The callbacks are attached while both operations are pending and hold a reference to order,
  // which must outlive the frame that runs them.
  single->completed.push_back([&](const AsyncOperation& op) { order.push_back(op.sceneName); });
  broken->completed.push_back([&](const AsyncOperation& op) { order.push_back(op.sceneName); });
  EXPECT_FALSE(single->isDone);
  RunFrames(1);
  // Completion is reported for the failed load too, so callbacks have to look at succeeded.
  EXPECT_EQ(order, (Strings{"Lv 1", "Broken"}));
  EXPECT_TRUE(single->succeeded);
  EXPECT_TRUE(broken->isDone);
  EXPECT_FALSE(broken->succeeded);
  EXPECT_EQ(SceneManager::loadedScenes().size(), 2u) << "the broken additive scene left nothing";
}

TEST_F(SceneLoads, SceneSourceBuildsNamedSceneUntilRemoved) {
  SceneManager::SetSceneSource("Extra", [](Scene& scene) {
    scene.CreateRoot("from-source")->AddComponent<Probe>();
    return true;
  });
  EXPECT_TRUE(SceneManager::HasSceneSource("Extra"));
  ASSERT_TRUE(SceneManager::LoadSceneNow("Extra"));
  EXPECT_TRUE(GameObject::Find("from-source"));
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), -1) << "not in the build list";
  SceneManager::RemoveSceneSource("Extra");
  // The same name now goes to the builder from SetUp, which names its root after the scene, so
  // Extra-root replaces from-source.
  ASSERT_TRUE(SceneManager::LoadSceneNow("Extra"));
  EXPECT_TRUE(GameObject::Find("Extra-root")) << "back to the scene loader";
}
