/*
 * Checks where Singleton gets its instance: an active component already in the scene is used where
 * it stands, and when there is none a new object is made in the scene that survives loading.
 */
#include "game/core/Singleton.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/ComponentRegistry.h"
#include "tests/support/EngineFixture.h"

namespace {

class Beacon : public Singleton<Beacon> {};
TETHERED_COMPONENT(Beacon)

using SingletonTest = testing_support::EngineTest;

TEST_F(SingletonTest, CreatesOneKeptObjectNamedAfterTheType) {
  Beacon* first = Beacon::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "(singleton) Beacon");
  EXPECT_EQ(first->gameObject()->scene(), engine::SceneManager::dontDestroyOnLoadScene());
  EXPECT_EQ(Beacon::Instance(), first);
}

TEST_F(SingletonTest, TakesAnActiveSceneInstanceAndDoesNotKeepIt) {
  // The switched-off Beacon is created first, so a lookup that ignored the active state could
  // return it instead of the placed one.
  auto* inactive = engine::GameObject::Create("Off");
  inactive->AddComponent<Beacon>();
  inactive->SetActive(false);
  auto* go = engine::GameObject::Create("Services");
  Beacon* placed = go->AddComponent<Beacon>();
  EXPECT_EQ(Beacon::Instance(), placed);
  EXPECT_EQ(go->scene(), engine::SceneManager::GetActiveScene());
}

TEST_F(SingletonTest, ReplacesADestroyedInstanceAndReportsTheDestruction) {
  Beacon* first = Beacon::Instance();
  // The immediate form destroys the object within the call, so IsDestroy can be checked without
  // running a frame.
  engine::Object::DestroyImmediate(first->gameObject());
  EXPECT_TRUE(Beacon::IsDestroy());
  Beacon* second = Beacon::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->gameObject()->name(), "(singleton) Beacon");
}

}  // namespace
