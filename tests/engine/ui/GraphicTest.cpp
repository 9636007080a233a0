/*
 * Checks which material an Image draws with, and when it gets a private copy. SetSharedMaterial
 * hands over a material that several graphics may hold; the first material() call copies it, and
 * from then on sharedMaterial() returns that copy too. The second test carries such a copy through
 * Instantiate.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/io/SceneFile.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

class GraphicMaterialTest : public ui_test::UiTest {};

TEST_F(GraphicMaterialTest, InstancesAreOwnAndLeaveTheSharedMaterialAlone) {
  auto shared = std::make_shared<Material>();
  shared->SetName("Progress");
  auto* a = GameObject::Create("A", root())->AddComponent<Image>();
  auto* b = GameObject::Create("B", root())->AddComponent<Image>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  EXPECT_FALSE(a->HasInstance());

  const auto inst = a->material();
  ASSERT_TRUE(inst);
  EXPECT_NE(inst, shared);
  EXPECT_EQ(inst->name(), "Progress (Instance)");
  inst->SetFloat("_Curve", 0.6f);
  EXPECT_FALSE(shared->HasProperty("_Curve"));
  EXPECT_EQ(a->material(), inst) << "made once";
  EXPECT_EQ(a->sharedMaterial(), inst) << "and drawn with";
  EXPECT_EQ(b->sharedMaterial(), shared);

  // A material handed over (here another graphic's instance) is copied, never written through.
  b->SetMaterial(inst);
  // SetMaterial alone makes no instance. The copy comes with the material() call on the next line,
  // so inst still belongs to a alone.
  EXPECT_FALSE(b->HasInstance());
  EXPECT_NE(b->material(), inst);
  // Without any material an instance is a default UI material.
  auto* bare = GameObject::Create("Bare", root())->AddComponent<Image>();
  ASSERT_TRUE(bare->material());
  EXPECT_EQ(bare->material()->shader, "UI/Default");
}

TEST_F(GraphicMaterialTest, AnInstanceSurvivesACopyAsItsOwnValues) {
  GameObject* go = GameObject::Create("Skin", root());
  auto* image = go->AddComponent<Image>();
  image->SetSharedMaterial(std::make_shared<Material>());
  image->material()->SetFloat("_Curve", 0.25f);
  GameObject* copy = Instantiate(go, root());
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<Image>();
  ASSERT_TRUE(copied->sharedMaterial());
  EXPECT_FLOAT_EQ(copied->sharedMaterial()->GetFloat("_Curve"), 0.25f);
  // Writing 0.9 to the clone must leave 0.25 in the source. If Instantiate passed on the same
  // instance, both would read 0.9.
  copied->material()->SetFloat("_Curve", 0.9f);
  EXPECT_FLOAT_EQ(image->sharedMaterial()->GetFloat("_Curve"), 0.25f);
}

}  // namespace
