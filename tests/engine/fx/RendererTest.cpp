/*
 * Checks how renderers share, instantiate and save materials and meshes, and how lights and
 * renderers are registered for scene files. The fixture starts the engine, registers the
 * components and loads one material asset, fur, that the tests compare against by pointer. Save
 * tests send a component through Write and Read, which use its field table, and then inspect both
 * the JSON and the copy. Asking for material() gives a renderer its own instance, while
 * sharedMaterial() returns whatever is in the slot.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/fx/FxComponents.h"
#include "engine/fx/Light.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/SkinnedMeshRenderer.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/SceneFile.h"
#include "tests/engine/fx/FxTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class RendererTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterFxComponents();
    // The folder must exist before the material is written and loaded, since it redirects the path
    // that Resources reads from.
    dir = std::make_unique<fx_test::ResourceDir>();
    dir->Write("Materials/Fur.mat.json", R"({"color": [1, 1, 1, 1], "floats": {"_Eaten": 0}})");
    fur = Resources::Load<Material>("Materials/Fur");
    // A fatal failure in SetUp skips the test body, so the tests can use fur without checking it.
    ASSERT_TRUE(fur);
  }
  void TearDown() override {
    // Restores the data path and unloads resources before the base fixture shuts down.
    dir.reset();
    EngineTest::TearDown();
  }

  // Writes only the fields in the type's table, with no object or component wrapper around them.
  template <class R>
  Json Write(const R& r) {
    WriteContext w;
    Json j = Json::object();
    FieldTable<R>::Of().Write(r, j, w);
    return j;
  }
  template <class R>
  void Read(R& r, const Json& j) {
    ReadContext ctx("test.scene.json");
    FieldTable<R>::Of().Read(r, j, ctx);
  }

  std::unique_ptr<fx_test::ResourceDir> dir;
  std::shared_ptr<Material> fur;
};

TEST_F(RendererTest, MaterialInstancesLeaveTheSharedMaterialAlone) {
  auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
  auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
  a->SetSharedMaterial(fur);
  b->SetSharedMaterial(fur);

  // The first call clones the asset into the slot, so later edits reach this renderer alone.
  auto inst = a->material();
  ASSERT_TRUE(inst);
  EXPECT_NE(inst, fur);
  inst->SetFloat("_Eaten", 0.7f);
  inst->color = Color::red();

  EXPECT_FLOAT_EQ(fur->GetFloat("_Eaten"), 0.0f);
  EXPECT_FLOAT_EQ(fur->color.g, 1.0f);
  EXPECT_EQ(b->sharedMaterial(), fur);
  // The instance is made once; from then on it is the renderer's material, shared or not.
  EXPECT_EQ(a->material(), inst);
  EXPECT_EQ(a->sharedMaterial(), inst);
  EXPECT_TRUE(a->HasInstance(0));

  // sharedMaterial reads never instantiate.
  EXPECT_EQ(b->sharedMaterial(), fur);
  EXPECT_FALSE(b->HasInstance(0));

  // Putting the asset back and asking again makes a new instance, not the old one nor the asset.
  a->SetSharedMaterial(fur);
  // Assigning the asset ends the old instance's role, so this clone starts from the asset's 0 and
  // not from the edited 0.7.
  auto again = a->material();
  EXPECT_NE(again, fur);
  EXPECT_NE(again, inst);
  EXPECT_FLOAT_EQ(again->GetFloat("_Eaten"), 0.0f);

  // Another renderer's instance handed over is not treated as ours.
  b->SetMaterial(inst);
  // Ownership is tracked per renderer: the instance belongs to a, so b clones it before handing
  // out something to edit.
  EXPECT_NE(b->material(), inst);
}

TEST_F(RendererTest, MaterialsInstantiatesEverySlotAndFillsEmptyOnes) {
  auto* r = GameObject::Create("r")->AddComponent<MeshRenderer>();
  r->sharedMaterials = {fur, nullptr};
  // Unlike material(), this covers the whole list. The null slot gets a new material with the
  // Standard shader and counts as an instance too.
  const auto& mats = r->materials();
  ASSERT_EQ(mats.size(), 2u);
  EXPECT_NE(mats[0], fur);
  ASSERT_TRUE(mats[1]);
  EXPECT_EQ(mats[1]->shader, "Standard");
  EXPECT_TRUE(r->HasInstance(0));
  EXPECT_TRUE(r->HasInstance(1));
}

TEST_F(RendererTest, SavedRendererKeepsAssetsByPathAndInstancesInline) {
  auto* r = GameObject::Create("r")->AddComponent<MeshRenderer>();
  r->sharedMaterials = {fur, fur};
  r->SetPrimitive(PrimitiveType::Capsule);
  r->sortingOrder = 3;
  // Only slot 0 is instantiated, so the two slots, which began as the same asset, are now saved in
  // different ways.
  r->material()->SetFloat("_Eaten", 0.5f);

  Json j = Write(*r);
  EXPECT_EQ(j["mesh"], "Capsule");
  // The instance has no resource path to refer to, so its values are written inline; slot 1 is
  // still the asset and is saved as its path.
  EXPECT_TRUE(j["materials"][0].is_object());
  EXPECT_EQ(j["materials"][1], "Materials/Fur");

  auto* copy = GameObject::Create("copy")->AddComponent<MeshRenderer>();
  Read(*copy, j);
  ASSERT_EQ(copy->sharedMaterials.size(), 2u);
  EXPECT_FLOAT_EQ(copy->sharedMaterials[0]->GetFloat("_Eaten"), 0.5f);
  EXPECT_NE(copy->sharedMaterials[0], r->sharedMaterials[0]);
  // The path resolves to the cached asset, so this is the same object, while the inline material
  // in slot 0 was built anew.
  EXPECT_EQ(copy->sharedMaterials[1], fur);
  EXPECT_EQ(copy->mesh, r->mesh);
  EXPECT_EQ(copy->sortingOrder, 3);
}

TEST_F(RendererTest, MeshFieldTakesPrimitivesAssetsAndReportsMissingOnes) {
  dir->Write("Meshes/Tri.mesh.json", R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,1,2]})");
  auto* r = GameObject::Create("r")->AddComponent<MeshRenderer>();

  Read(*r, Json{{"mesh", "Meshes/Tri"}});
  ASSERT_TRUE(r->mesh.asset);
  EXPECT_FALSE(r->mesh.primitive);
  EXPECT_EQ(Write(*r)["mesh"], "Meshes/Tri");

  // One field holds either a primitive or an asset, so reading a primitive name has to clear the
  // asset left by the previous read.
  Read(*r, Json{{"mesh", "Quad"}});
  EXPECT_EQ(r->mesh.primitive, PrimitiveType::Quad);
  EXPECT_FALSE(r->mesh.asset);

  fx_test::LogCapture warnings(LogLevel::Warning);
  // A missing asset empties the field and logs one warning, replacing the Quad set before. A value
  // of the wrong type, as below, throws instead.
  Read(*r, Json{{"mesh", "Meshes/Gone"}});
  EXPECT_TRUE(r->mesh.empty());
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("Meshes/Gone"), std::string::npos);

  EXPECT_THROW(Read(*r, Json{{"mesh", 4}}), LoadError);
}

TEST_F(RendererTest, BlendShapeWeightsStayWithinTheMesh) {
  dir->Write("Meshes/Face.mesh.json", R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,1,2],
    "blendShapes": [{"name": "Smile", "deltaVertices": [[0,1,0],[0,0,0],[0,0,0]]},
                    {"name": "Blink", "deltaVertices": [[0,0,0],[0,0,0],[0,-1,0]]}]})");
  auto* s = GameObject::Create("face")->AddComponent<SkinnedMeshRenderer>();
  s->sharedMesh = Resources::Load<Mesh>("Meshes/Face");
  ASSERT_TRUE(s->sharedMesh);
  EXPECT_EQ(s->sharedMesh->GetBlendShapeIndex("Blink"), 1);

  // Setting index 1 first shows that index 0, never set, reads as 0.
  s->SetBlendShapeWeight(1, 80.0f);
  EXPECT_FLOAT_EQ(s->GetBlendShapeWeight(1), 80.0f);
  EXPECT_FLOAT_EQ(s->GetBlendShapeWeight(0), 0.0f);

  fx_test::LogCapture errors(LogLevel::Error);
  // With two shapes the valid indices are 0 and 1. Both calls are refused with an error each, and
  // the weight list stays at two entries.
  s->SetBlendShapeWeight(2, 50.0f);
  s->SetBlendShapeWeight(-1, 50.0f);
  EXPECT_EQ(errors.lines.size(), 2u);
  // The search is case-sensitive, so "face" matches the object's name and not the mesh path
  // "Meshes/Face".
  EXPECT_NE(errors.lines[0].find("face"), std::string::npos);
  EXPECT_EQ(s->blendShapeWeights().size(), 2u);

  Json j = Write(*s);
  auto* copy = GameObject::Create("copy")->AddComponent<SkinnedMeshRenderer>();
  Read(*copy, j);
  EXPECT_EQ(copy->sharedMesh, s->sharedMesh);
  EXPECT_FLOAT_EQ(copy->GetBlendShapeWeight(1), 80.0f);
}

// Copying a live object (Instantiate) writes and reads it: an edited instance must come through
// with its edits, as its own material, and the asset must stay as loaded.
TEST_F(RendererTest, InstantiatedCopyKeepsAnEditedInstance) {
  Json tree = {
      {"name", "Lamp"},
      {"components",
       Json::array({{{"type", "MeshRenderer"}, {"mesh", "Cylinder"}, {"materials", {"Materials/Fur"}}}})}};
  // Builds the object through the scene reader, so the material arrives by path and must resolve
  // to the cached fur.
  GameObject* lamp = SceneFile::ReadObject(tree, *SceneManager::GetActiveScene(), nullptr, "Lv 1.scene.json");
  ASSERT_TRUE(lamp);
  auto* r = lamp->GetComponent<MeshRenderer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sharedMaterial(), fur);
  r->material()->SetFloat("_Eaten", 0.4f);

  GameObject* copy = Instantiate(lamp);
  ASSERT_TRUE(copy);
  auto* cr = copy->GetComponent<MeshRenderer>();
  ASSERT_TRUE(cr);
  EXPECT_EQ(cr->mesh.primitive, PrimitiveType::Cylinder);
  ASSERT_TRUE(cr->sharedMaterial());
  EXPECT_NE(cr->sharedMaterial(), r->sharedMaterial());
  EXPECT_FLOAT_EQ(cr->sharedMaterial()->GetFloat("_Eaten"), 0.4f);
  // The edit to the copy must stop there: the source keeps 0.4 and the asset its loaded 0.
  cr->material()->SetFloat("_Eaten", 0.9f);
  EXPECT_FLOAT_EQ(r->material()->GetFloat("_Eaten"), 0.4f);
  EXPECT_FLOAT_EQ(fur->GetFloat("_Eaten"), 0.0f);
}

TEST_F(RendererTest, RegistersComponentsByName) {
  RegisterFxComponents();  // a second call changes nothing
  for (const char* name : {"MeshRenderer", "SkinnedMeshRenderer", "Light"}) {
    const ComponentType* t = ComponentRegistry::Find(name);
    // Fatal, because the next line dereferences the result; the streamed name tells which
    // component was missing.
    ASSERT_TRUE(t) << name;
    EXPECT_EQ(t->name, name);
  }
  // In a scene file "type" names the component, so the light's own type travels as "lightType".
  Scene scene("lights", -1);
  SceneFile::Read(scene, Json::parse(R"({"objects": [{"name": "sun", "components": [
      {"type": "Light", "lightType": "Point", "intensity": 2.5, "color": "#ff0000"}]}]})"),
                  "lights.scene.json");
  auto* light = scene.GetRootGameObjects()[0]->GetComponent<Light>();
  ASSERT_TRUE(light);
  EXPECT_EQ(light->type, LightType::Point);
  // Writing must use the same key as reading, or a saved light would clash with the component's
  // own "type" entry.
  EXPECT_EQ(Write(*light)["lightType"], "Point");
  EXPECT_FLOAT_EQ(light->intensity, 2.5f);
  EXPECT_FLOAT_EQ(light->color.g, 0.0f);
  // This scene is a local object that was not loaded through SceneManager, so the test destroys
  // its objects itself while the engine is still running.
  scene.DestroyAll();
}

}  // namespace
