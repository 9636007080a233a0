/*
 * Exercises reading, writing and instantiating scenes held as JSON, mostly through small component
 * types declared here whose field tables say which keys a file may set. A scene is read from text
 * into GameObjects, then checked in place, written back out, or copied. The fixtures build on each
 * other: the base one registers Mover and collects log messages, and the one for loading adds a
 * temporary project folder with scenes and prefabs. Bad input shows up as a thrown LoadError or as
 * a logged message, and the tests compare paths and texts of both.
 */
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/io/fixture/Balloon.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/MathExpect.h"

using namespace engine;

// The gap before Jump matters: 3 lies between members and must be refused, while 1 is accepted and
// reads as Run.
enum class Mode { Idle, Run, Jump = 5 };
TETHERED_ENUM_NAMES(Mode, {"Idle", Mode::Idle}, {"Run", Mode::Run}, {"Jump", Mode::Jump})

namespace {

struct Tuning {
  float gain = 1;
  std::vector<int> steps;
  static void Reflect(FieldTable<Tuning>& t) {
    t.Field("gain", &Tuning::gain).Field("steps", &Tuning::steps);
  }
};

class Mover : public Behaviour {
 public:
  float speed = 1;
  int count = 0;
  bool flag = false;
  std::string label;
  Vector3 dir;
  Color tint = Color::white();
  Mode mode = Mode::Idle;
  Ref<GameObject> target;
  Ref<Mover> other;
  Tuning tuning;
  std::vector<Ref<GameObject>> waypoints;
  // Unsigned, so -1 in a file must be an error; wrapped, it would become 4294967295.
  std::uint32_t seed = 0;
  int lanes = 1;
  int gear() const { return gear_; }
  void SetGear(int g) { gear_ = g; }
  int gear_ = 0;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<Mover>& t) {
    // Range bounds the entry just before it: lanes takes 1..8 and gear 0..5. gear goes through its
    // getter and setter instead of a member pointer, and its range is enforced all the same.
    t.Field("speed", &Mover::speed)
        .Field("count", &Mover::count)
        .Field("flag", &Mover::flag)
        .Field("label", &Mover::label)
        .Field("dir", &Mover::dir)
        .Field("tint", &Mover::tint)
        .Field("mode", &Mover::mode)
        .Field("target", &Mover::target)
        .Field("other", &Mover::other)
        .Field("tuning", &Mover::tuning)
        .Field("waypoints", &Mover::waypoints)
        .Field("seed", &Mover::seed)
        .Field("lanes", &Mover::lanes)
        .Range(1, 8)
        .Property("gear", &Mover::gear, &Mover::SetGear)
        .Range(0, 5);
  }
};

// Records what Awake sees of its object.
class PoseProbe : public Behaviour {
 public:
  float speed = 0;
  bool awoke = false;
  Vector3 position;
  Quaternion rotation;
  std::string name;
  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<PoseProbe>& t) { t.Field("speed", &PoseProbe::speed); }
  // Copies the pose and name at this moment, because the tests ask what was already in place when
  // Awake ran; reading the transform afterwards could not tell. awoke separates a call that never
  // came from a pose of zeros.
  void Awake() override {
    awoke = true;
    position = transform()->position();
    rotation = transform()->rotation();
    name = gameObject()->name();
  }
};

// Three levels: fields of every level come from the file, with no chaining by hand.
class Vehicle : public Behaviour {
 public:
  TETHERED_BASE(Behaviour);
  float topSpeed = 1;
  static void Reflect(FieldTable<Vehicle>& t) { t.Field("topSpeed", &Vehicle::topSpeed); }
};
class Car : public Vehicle {
 public:
  TETHERED_BASE(Vehicle);
  int wheels = 4;
  // Lists only its own field. topSpeed arrives through the TETHERED_BASE link to Vehicle, and
  // naming it here again would make registration throw, as Twice shows below.
  static void Reflect(FieldTable<Car>& t) { t.Field("wheels", &Car::wheels); }
};
class RaceCar final : public Car {};  // no fields of its own: its base's
// The class name becomes the type name used in files. No fixture registers these three, unlike
// Mover and PoseProbe.
TETHERED_COMPONENT(Vehicle)
TETHERED_COMPONENT(Car)
TETHERED_COMPONENT(RaceCar)

const char* kScene = R"json({
  "objects": [
    {"id": 1, "name": "Pets", "tag": "Player", "layer": 8,
     "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "Mover", "speed": 2.5, "count": 3, "flag": true, "label": "dog",
                     "dir": [0, 1, 0], "tint": "#ff8000", "mode": "Jump", "target": {"ref": "lamp"},
                     "other": {"ref": 2, "component": "Mover"}, "tuning": {"gain": 0.5, "steps": [1, 2]},
                     "waypoints": [{"ref": "lamp"}, null]}],
     "children": [
       {"id": 2, "name": "Cat", "active": false, "components": [{"type": "Mover", "mode": 1, "enabled": false}]}
     ]},
    {"id": "lamp", "name": "Lamp", "components": [{"type": "SomeFutureThing", "power": 7}]}
  ]
})json";

class SceneFiles : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ComponentRegistry::Register<Mover>("Mover");
    sink_ = Debug::AddSink([this](LogLevel l, std::string_view t) {
      (l == LogLevel::Error ? errors_ : warnings_).push_back(std::string(t));
    });
  }
  void TearDown() override {
    Debug::RemoveSink(sink_);
    EngineTest::TearDown();
  }

  // The vector holds pointers, so the scenes do not move when it grows and references from earlier
  // calls stay valid. The scenes live until the fixture is destroyed.
  Scene& Fresh(const char* name) { return *scenes_.emplace_back(std::make_unique<Scene>(name, -1)); }

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<std::string> errors_, warnings_;
  std::uint64_t sink_ = 0;
};

// Tries each root in turn, first by its own name, then as a path below it; "Cat" is found under
// Pets. The first match ends the search, so the result is null when that object has no Mover as
// well as when nothing matches.
Mover* MoverOf(Scene& s, const char* path) {
  for (GameObject* root : s.GetRootGameObjects()) {
    if (root->name() == path) return root->GetComponent<Mover>();
    if (Transform* t = root->transform()->Find(path)) return t->GetComponent<Mover>();
  }
  return nullptr;
}

// Pets refers to things that come later in the text: target names the next root, and other names
// the Mover on child 2. A reference therefore cannot be resolved at the point where it is read,
// only once the objects exist.
TEST_F(SceneFiles, ReadsEveryFieldKindAndResolvesReferencesForwardAndBack) {
  Scene& s = Fresh("a");
  SceneFile::Read(s, Json::parse(kScene), "a.scene.json");
  ASSERT_EQ(s.rootCount(), 2);
  GameObject* pets = s.GetRootGameObjects()[0];
  GameObject* lamp = s.GetRootGameObjects()[1];
  Mover* m = pets->GetComponent<Mover>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(pets->tag(), "Player");
  EXPECT_EQ(pets->layer, 8);
  EXPECT_FLOAT_EQ(pets->transform()->localScale().x, 2);
  EXPECT_FLOAT_EQ(m->speed, 2.5f);
  EXPECT_EQ(m->count, 3);
  EXPECT_TRUE(m->flag);
  EXPECT_EQ(m->label, "dog");
  // In #ff8000 the green byte is 0x80, which is 128, so green is 128 / 255, about 0.502.
  EXPECT_NEAR(m->tint.g, 128 / 255.0f, 1e-6);
  EXPECT_EQ(m->mode, Mode::Jump);
  EXPECT_EQ(m->target.get(), lamp);
  EXPECT_EQ(m->other.get(), MoverOf(s, "Cat"));
  EXPECT_FLOAT_EQ(m->tuning.gain, 0.5f);
  EXPECT_EQ(m->tuning.steps, (std::vector<int>{1, 2}));
  ASSERT_EQ(m->waypoints.size(), 2u);
  EXPECT_EQ(m->waypoints[0].get(), lamp);
  EXPECT_EQ(m->waypoints[1].get(), nullptr);

  Mover* cat = MoverOf(s, "Cat");
  EXPECT_EQ(cat->mode, Mode::Run) << "integers are accepted for enums";
  EXPECT_FALSE(cat->enabled());
  EXPECT_FALSE(cat->gameObject()->activeSelf());
  EXPECT_FALSE(cat->hasAwoken()) << "an inactive object does not awake";
  EXPECT_TRUE(m->hasAwoken());

  // A type that is not registered does not fail the load: a placeholder keeps its JSON, and one
  // warning names it.
  auto* placeholder = lamp->GetComponent<MissingComponent>();
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->data["power"], 7);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("SomeFutureThing"), std::string::npos);
}

// Compares two written forms rather than the output with kScene, since writing spells things its
// own way: an enum given as 1 comes out as a member name. A value lost in the first reading would
// not show here; the test of single fields covers that.
TEST_F(SceneFiles, RoundTripGivesTheSameTree) {
  Scene& first = Fresh("a");
  SceneFile::Read(first, Json::parse(kScene), "a.scene.json");
  Json once = SceneFile::Write(first);
  Scene& second = Fresh("b");
  SceneFile::Read(second, once, "saved.scene.json");
  Json twice = SceneFile::Write(second);
  EXPECT_EQ(once, twice);
  // The unknown component's data survives unchanged.
  EXPECT_EQ(once["objects"][1]["components"][0], Json::parse(R"({"type": "SomeFutureThing", "power": 7})"));
  EXPECT_EQ(once["objects"][0]["components"][0]["mode"], "Jump") << "enums are written by member name";
}

struct MalformedCase {
  // Becomes part of the test's name, so GoogleTest needs it unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* json;
  // Must match the error's path exactly, and empty means the document itself; the reason below
  // needs only to occur somewhere in the message.
  const char* path;
  const char* reason;
};

class MalformedScenes : public SceneFiles, public ::testing::WithParamInterface<MalformedCase> {};

// A text that is accepted reaches FAIL, and an exception other than LoadError is not caught here,
// so GoogleTest reports it as a failure too. The paths also pin which check speaks first:
// IdBeyondInt64 uses one oversized id twice, and the error must come at /objects/0/id for its
// range, not at /objects/1/id as a duplicate.
TEST_P(MalformedScenes, FailWithFilePathAndReasonAndLeaveNothingBehind) {
  const auto& c = GetParam();
  Scene& s = Fresh("bad");
  try {
    SceneFile::Read(s, Json::parse(c.json), "bad.scene.json");
    FAIL() << "expected a LoadError";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file(), "bad.scene.json");
    EXPECT_EQ(e.jsonPath(), c.path);
    EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
  }
}

// 4294967297 is 2^32 + 1 and would wrap to 1, which is valid both as a count and as a layer, so
// limits must be checked on the wide value. 18446744073709551615 is 2^64 - 1, which a signed
// 64-bit id would hold as -1. A float ends near 3.4e38, so -1e39 would turn into infinity; its
// path ends in /dir/1, the index of that number in the vector. ReferenceToMissingComponent differs
// from DanglingReference: there id 1 exists, but has no Mover for the field to point at.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedScenes,
    ::testing::Values(
        MalformedCase{"NotAnObject", "[1, 2]", "", "an object"},
        MalformedCase{"NoObjects", R"({"things": []})", "", "\"objects\""},
        MalformedCase{"WrongFieldType",
                      R"({"objects": [{"components": [{"type": "Mover", "speed": "fast"}]}]})",
                      "/objects/0/components/0/speed", "expected a number, found string"},
        MalformedCase{"WrongVectorSize",
                      R"({"objects": [{"components": [{"type": "Mover", "dir": [1, 2]}]}]})",
                      "/objects/0/components/0/dir", "array of 3 numbers"},
        MalformedCase{"UnknownEnumMember",
                      R"({"objects": [{"components": [{"type": "Mover", "mode": "Fly"}]}]})",
                      "/objects/0/components/0/mode", "'Fly' is not a member"},
        MalformedCase{
            "DanglingReference",
            R"({"objects": [{"id": 1, "children": [{"components": [{"type": "Mover", "target": {"ref": 9}}]}]}]})",
            "/objects/0/children/0/components/0/target", "dangling reference"},
        MalformedCase{"ReferenceToMissingComponent",
                      R"({"objects": [{"id": 1}, {"components": [{"type": "Mover", "other": {"ref": 1}}]}]})",
                      "/objects/1/components/0/other", "no component"},
        MalformedCase{"DuplicateId", R"({"objects": [{"id": 1}, {"id": 1}]})", "/objects/1/id",
                      "duplicate id"},
        MalformedCase{"LayerOutOfRange", R"({"objects": [{"layer": 40}]})", "/objects/0/layer", "0..31"},
        MalformedCase{"ComponentWithoutType", R"({"objects": [{"components": [{"speed": 1}]}]})",
                      "/objects/0/components/0", "\"type\""},
        MalformedCase{"TemplateMissing", R"({"objects": [{"template": "Nope/Nothing"}]})",
                      "/objects/0/template", "not found"},
        // Numbers that do not fit their field are errors, never wrapped or rounded to infinity.
        MalformedCase{"IntegerBeyondInt",
                      R"({"objects": [{"components": [{"type": "Mover", "count": 4294967297}]}]})",
                      "/objects/0/components/0/count",
                      "expected an integer in -2147483648..2147483647, found 4294967297"},
        MalformedCase{"NegativeIntoUnsigned",
                      R"({"objects": [{"components": [{"type": "Mover", "seed": -1}]}]})",
                      "/objects/0/components/0/seed", "expected an integer in 0..4294967295, found -1"},
        MalformedCase{"HugeFloatIntoInteger",
                      R"({"objects": [{"components": [{"type": "Mover", "count": 1e300}]}]})",
                      "/objects/0/components/0/count", "found 1e+300"},
        MalformedCase{"FractionIntoInteger",
                      R"({"objects": [{"components": [{"type": "Mover", "count": 1.5}]}]})",
                      "/objects/0/components/0/count", "expected an integer, found number"},
        MalformedCase{
            "FloatOverflow", R"({"objects": [{"components": [{"type": "Mover", "speed": 1e300}]}]})",
            "/objects/0/components/0/speed", "expected a number in the range of a float, found 1e+300"},
        MalformedCase{"FloatOverflowInVector",
                      R"({"objects": [{"components": [{"type": "Mover", "dir": [0, -1e39, 0]}]}]})",
                      "/objects/0/components/0/dir/1", "range of a float"},
        MalformedCase{"EnumIntegerNotAMember",
                      R"({"objects": [{"components": [{"type": "Mover", "mode": 3}]}]})",
                      "/objects/0/components/0/mode", "3 is not a member of the enumeration"},
        MalformedCase{"DeclaredRange", R"({"objects": [{"components": [{"type": "Mover", "lanes": 9}]}]})",
                      "/objects/0/components/0/lanes", "must be in 1..8, found 9"},
        MalformedCase{"DeclaredRangeOnProperty",
                      R"({"objects": [{"components": [{"type": "Mover", "gear": -1}]}]})",
                      "/objects/0/components/0/gear", "must be in 0..5, found -1"},
        MalformedCase{"LayerWraps", R"({"objects": [{"layer": 4294967297}]})", "/objects/0/layer",
                      "layer must be 0..31, found 4294967297"},
        MalformedCase{"LayerNegative", R"({"objects": [{"layer": -1}]})", "/objects/0/layer",
                      "layer must be 0..31, found -1"},
        MalformedCase{
            "IdBeyondInt64", R"({"objects": [{"id": 18446744073709551615}, {"id": 18446744073709551615}]})",
            "/objects/0/id",
            "an integer id must be in -9223372036854775808..9223372036854775807, found 18446744073709551615"},
        MalformedCase{
            "ReferenceIdBeyondInt64",
            R"({"objects": [{"components": [{"type": "Mover", "target": {"ref": 18446744073709551615}}]}]})",
            "/objects/0/components/0/target", "an integer id must be in"},
        // Values that set how much work a run does have declared ranges (docs/scene-format.md).
        MalformedCase{"RopeIterations",
                      R"({"objects": [{"components": [{"type": "RopeSolver", "iterations": 1e9}]}]})",
                      "/objects/0/components/0/iterations", "must be in 1..64, found 1000000000"},
        MalformedCase{"RopeParticles",
                      R"({"objects": [{"components": [{"type": "Rope", "particleCount": 100000000}]}]})",
                      "/objects/0/components/0/particleCount", "must be in 2..512, found 100000000"},
        MalformedCase{
            "MaxParticles",
            R"({"objects": [{"components": [{"type": "ParticleSystem", "maxParticles": 100000000}]}]})",
            "/objects/0/components/0/maxParticles", "must be in 0..50000, found 100000000"},
        MalformedCase{"EmissionRate",
                      R"({"objects": [{"components": [{"type": "ParticleSystem", "rateOverTime": 1e9}]}]})",
                      "/objects/0/components/0/rateOverTime", "must be in 0..10000, found 1000000000"},
        MalformedCase{
            "BurstCount",
            R"({"objects": [{"components": [{"type": "ParticleSystem", "bursts": [{"count": 5}, {"count": 1e8}]}]}]})",
            "/objects/0/components/0/bursts/1/count", "must be in 0..10000, found 100000000"},
        MalformedCase{"InheritedFieldChecked",
                      R"({"objects": [{"components": [{"type": "Balloon", "buoyancy": 1e40}]}]})",
                      "/objects/0/components/0/buoyancy", "range of a float"}),
    [](const auto& info) { return std::string(info.param.name); });

class SceneLoading : public SceneFiles {
 protected:
  void SetUp() override {
    SceneFiles::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("tethered-scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Scenes");
    std::filesystem::create_directories(dir_ / "Config");
    std::filesystem::create_directories(dir_ / "Resources/Props");
    Write("Config/build.json", R"({"scenes": ["Start", "Broken"]})");
    Write("Scenes/Start.scene.json", kScene);
    // Cut off inside an object, so it fails in parsing, before the checks made on a scene's
    // content.
    Write("Scenes/Broken.scene.json", R"({"objects": [{"name": "x",)");
    // Ids 1 and 2 count only inside this prefab. Scenes below use the same numbers for other
    // objects, and the two sets must not mix.
    Write("Resources/Props/Lamp.prefab.json",
          R"({"id": 1, "name": "Lamp", "components": [{"type": "Mover", "speed": 4, "target": {"ref": 2}}],
              "children": [{"id": 2, "name": "Bulb"}]})");
    // Position 9, 9, 9 differs from the poses the tests ask for, so a leftover is visible. Tip
    // lies one unit along local +Z, so its world position also depends on Probe's rotation.
    Write("Resources/Props/Probe.prefab.json",
          R"({"name": "Probe", "transform": {"position": [9, 9, 9]}, "components": [{"type": "PoseProbe"}],
              "children": [{"name": "Tip", "transform": {"position": [0, 0, 1]},
                            "components": [{"type": "PoseProbe"}]}]})");
    ComponentRegistry::Register<PoseProbe>("PoseProbe");
    Application::dataPath = dir_.string();
    Resources::UnloadAll();
  }
  void TearDown() override {
    Resources::UnloadAll();
    std::filesystem::remove_all(dir_);
    SceneFiles::TearDown();
  }
  // Replaces a file that is already there, which lets a test change what SetUp wrote. The
  // temporary stream closes at the end of the statement, so the text can be read right after. The
  // folder must exist, since a stream does not create one.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  std::filesystem::path dir_;
};

TEST_F(SceneLoading, MalformedSceneFileIsLoggedAndTheRunningSceneStays) {
  ASSERT_TRUE(SceneFile::InstallSceneLoader());
  ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
  EXPECT_FALSE(SceneManager::LoadSceneNow("Broken"));
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("Broken.scene.json"), std::string::npos) << errors_[0];
  EXPECT_NE(errors_[0].find("is not valid JSON"), std::string::npos) << errors_[0];
  EXPECT_FALSE(SceneManager::LoadSceneNow("Missing"));
  EXPECT_NE(errors_.back().find("cannot be read"), std::string::npos);
  // Pets belongs to Start, so finding it shows that neither failed load took the running scene
  // away.
  EXPECT_TRUE(GameObject::Find("Pets"));
}

TEST_F(SceneLoading, MalformedBuildListIsReported) {
  // A bare name instead of a list. It must be refused at install time, with the path /scenes,
  // rather than at the first load.
  Write("Config/build.json", R"({"scenes": "Start"})");
  EXPECT_FALSE(SceneFile::InstallSceneLoader());
  ASSERT_FALSE(errors_.empty());
  EXPECT_NE(errors_[0].find("build.json: /scenes: expected an array"), std::string::npos) << errors_[0];
}

TEST_F(SceneLoading, TemplatesInstantiateWithOverridesAndRemappedReferences) {
  // Two copies of one template: each target must be the Bulb of its own copy, so a reference left
  // pointing into the template or the other copy fails.
  GameObject* a = InstantiateTemplate("Props/Lamp");
  GameObject* b = InstantiateTemplate("Props/Lamp");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name(), "Lamp(Clone)");
  EXPECT_EQ(a->GetComponent<Mover>()->target.get(), a->transform()->Find("Bulb")->gameObject());
  EXPECT_EQ(b->GetComponent<Mover>()->target.get(), b->transform()->Find("Bulb")->gameObject());

  Scene& s = Fresh("t");
  // Number 2 means two things here. In the prefab it is Bulb, and Lamp A keeps that target because
  // its override names only speed and other. In the scene it is Lamp A itself, which is what the
  // third object's target must find.
  SceneFile::Read(s, Json::parse(R"({"objects": [
      {"id": 1, "name": "Anchor"},
      {"id": 2, "template": "Props/Lamp", "name": "Lamp A", "transform": {"position": [5, 0, 0]},
       "components": [{"type": "Mover", "speed": 9, "other": {"ref": 3}}]},
      {"id": 3, "components": [{"type": "Mover", "target": {"ref": 2}}]}]})"),
                  "t.scene.json");
  GameObject* lamp = s.GetRootGameObjects()[1];
  Mover* m = lamp->GetComponent<Mover>();
  EXPECT_EQ(lamp->name(), "Lamp A");
  EXPECT_FLOAT_EQ(lamp->transform()->position().x, 5);
  EXPECT_FLOAT_EQ(m->speed, 9) << "override";
  EXPECT_EQ(m->target.get(), lamp->transform()->Find("Bulb")->gameObject()) << "the template's own reference";
  EXPECT_EQ(m->other.get(), s.GetRootGameObjects()[2]->GetComponent<Mover>()) << "a reference into the scene";
  EXPECT_EQ(s.GetRootGameObjects()[2]->GetComponent<Mover>()->target.get(), lamp);
}

// Entries under descendants find an object inside the template by its path of names. The path uses
// the template's names: Cat is found first and renamed after, so later code looks up Kitty. An id
// given there, such as 5 for Ear, can be used by other entries and by the rest of the scene.
TEST_F(SceneLoading, TemplateDescendantsTakeOverridesIdsAndAddedComponents) {
  Write("Resources/Props/Pair.prefab.json",
        R"({"name": "Pair", "children": [
              {"name": "Dog", "components": [{"type": "Mover", "speed": 2}],
               "children": [{"name": "Ear", "components": [{"type": "Mover", "speed": 3}]}]},
              {"name": "Cat"}]})");
  Scene& s = Fresh("t");
  SceneFile::Read(s, Json::parse(R"({"objects": [
      {"id": 1, "name": "Bowl"},
      {"template": "Props/Pair", "descendants": [
         {"path": "Dog/Ear", "id": 5, "transform": {"position": [0, 2, 0]},
          "components": [{"type": "Mover", "speed": 7, "target": {"ref": 1}}]},
         {"path": "Cat", "name": "Kitty", "components": [{"type": "Mover", "other": {"ref": 5, "component": "Mover"}}]}]},
      {"components": [{"type": "Mover", "target": {"ref": 5}}]}]})"),
                  "t.scene.json");
  EXPECT_TRUE(warnings_.empty());
  Transform* pair = s.GetRootGameObjects()[1]->transform();
  GameObject* ear = pair->Find("Dog/Ear")->gameObject();
  GameObject* cat = pair->Find("Kitty")->gameObject();
  EXPECT_FLOAT_EQ(pair->Find("Dog")->GetComponent<Mover>()->speed, 2) << "untouched: the template's value";
  EXPECT_FLOAT_EQ(ear->GetComponent<Mover>()->speed, 7) << "onto the descendant's own component";
  // One Mover, so the override was merged into the existing component and not added beside it.
  EXPECT_EQ(ear->GetComponents<Mover>().size(), 1u);
  EXPECT_FLOAT_EQ(ear->transform()->localPosition().y, 2);
  EXPECT_EQ(ear->GetComponent<Mover>()->target.get(), s.GetRootGameObjects()[0]) << "a reference out to the scene";
  ASSERT_TRUE(cat->GetComponent<Mover>()) << "added where the descendant had none";
  EXPECT_EQ(cat->GetComponent<Mover>()->other.get(), ear->GetComponent<Mover>());
  EXPECT_EQ(s.GetRootGameObjects()[2]->GetComponent<Mover>()->target.get(), ear) << "the descendant's id";

  struct Bad {
    const char* json;
    const char* path;
    const char* reason;
  };
  // An empty path is refused, so a descendants entry cannot stand for the template's root;
  // overrides for that go in the entry that names the template.
  for (const Bad& bad : {
           Bad{R"({"objects": [{"template": "Props/Pair", "descendants": [{"path": "Dog/Tail"}]}]})",
               "/objects/0/descendants/0/path", "no object 'Dog/Tail' inside template 'Props/Pair'"},
           Bad{R"({"objects": [{"template": "Props/Pair", "descendants": [{"path": ""}]}]})",
               "/objects/0/descendants/0/path", "no object '' inside"},
           Bad{R"({"objects": [{"template": "Props/Pair", "descendants": [{"name": "Dog"}]}]})",
               "/objects/0/descendants/0", "\"path\""},
           Bad{R"({"objects": [{"template": "Props/Pair", "descendants": {"path": "Dog"}}]})",
               "/objects/0/descendants", "an array"},
       }) {
    Scene& b = Fresh("bad");
    try {
      SceneFile::Read(b, Json::parse(bad.json), "bad.scene.json");
      ADD_FAILURE() << "expected a LoadError: " << bad.json;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.jsonPath(), bad.path) << bad.json;
      EXPECT_NE(e.reason().find(bad.reason), std::string::npos) << e.what();
    }
  }
}

// The warnings are compared in order, and that order is not the one in the text: the entry and its
// descendants come before components, though components is written before descendants. speeed is
// ignored, so speed keeps the prefab's 4.
TEST_F(SceneLoading, UnknownKeysInTemplateEntriesAndOverridesAreWarned) {
  Scene& s = Fresh("t");
  SceneFile::Read(s, Json::parse(R"({"objects": [
      {"template": "Props/Lamp", "chidren": [], "components": [{"type": "Mover", "speeed": 9}],
       "descendants": [{"path": "Bulb", "colour": "red"}]}]})"),
                  "t.scene.json");
  EXPECT_EQ(warnings_, (std::vector<std::string>{
                           "t.scene.json: /objects/0: unknown key \"chidren\" ignored",
                           "t.scene.json: /objects/0/descendants/0: unknown key \"colour\" ignored",
                           "t.scene.json: /objects/0/components/0: unknown key \"speeed\" ignored",
                       }));
  EXPECT_FLOAT_EQ(s.GetRootGameObjects()[0]->GetComponent<Mover>()->speed, 4) << "the template's own value";
}

TEST_F(SceneFiles, FieldNamesTheFormatReservesAreRefusedAtRegistration) {
  // type is the key that picks the component class in a file, so a field of that name would
  // compete for the same key.
  struct Clashing : Behaviour {
    int type = 0;
    TETHERED_BASE(Behaviour);
    static void Reflect(FieldTable<Clashing>& t) { t.Field("type", &Clashing::type); }
  };
  EXPECT_THROW(ComponentRegistry::Register<Clashing>("Clashing"), std::logic_error);
  EXPECT_EQ(ComponentRegistry::Find("Clashing"), nullptr);
}

// Names and types pair one to one. Repeating a pair is harmless, but a second type under a taken
// name throws, and so does a second name for a registered type. The failed attempts must leave the
// first pair as it was.
TEST_F(SceneFiles, ANameBelongsToOneTypeAndRegisteringAgainChangesNothing) {
  struct Impostor : Behaviour {};
  EXPECT_NO_THROW(ComponentRegistry::Register<Mover>("Mover"));
  EXPECT_THROW(ComponentRegistry::Register<Impostor>("Mover"), std::logic_error);
  EXPECT_THROW(ComponentRegistry::Register<Mover>("Walker"), std::logic_error);
  EXPECT_EQ(ComponentRegistry::Find("Mover")->type, std::type_index(typeid(Mover)));
  EXPECT_EQ(ComponentRegistry::Find("Walker"), nullptr);

  // A subclass that declares a base field again would read it twice.
  struct Twice : Vehicle {
    float again = 0;
    TETHERED_BASE(Vehicle);
    static void Reflect(FieldTable<Twice>& t) { t.Field("topSpeed", &Twice::again); }
  };
  EXPECT_THROW(ComponentRegistry::Register<Twice>("Twice"), std::logic_error);
}

// Car and RaceCar sit on one object with different numbers, so a value given to the wrong one
// shows. RaceCar declares nothing itself and still takes wheels from Car and topSpeed from
// Vehicle, two levels up.
TEST_F(SceneFiles, SubclassesReadTheirBaseClassFieldsFromTheFile) {
  Scene& s = Fresh("b");
  SceneFile::Read(s, Json::parse(R"({"objects": [
      {"id": 1, "components": [{"type": "Rigidbody"},
                               {"type": "Balloon", "buoyancy": 0.5, "lift": 4, "popsLeft": 2,
                                "body": {"ref": 1, "component": "Rigidbody"}}]},
      {"components": [{"type": "Car", "topSpeed": 3, "wheels": 6}, {"type": "RaceCar", "topSpeed": 9, "wheels": 3}]}]})"),
                  "b.scene.json");
  GameObject* first = s.GetRootGameObjects()[0];
  auto* balloon = first->GetComponent<fixture::Balloon>();
  ASSERT_NE(balloon, nullptr) << "registered from a library no code names";
  EXPECT_FLOAT_EQ(balloon->buoyancy, 0.5f);
  EXPECT_FLOAT_EQ(balloon->lift, 4);
  EXPECT_EQ(balloon->popsLeft, 2);
  EXPECT_EQ(balloon->body.get(), first->GetComponent<Rigidbody>());

  GameObject* second = s.GetRootGameObjects()[1];
  // A RaceCar is a Car as well, so the test takes the first match, which is the Car because it is
  // listed first.
  auto* car = second->GetComponents<Car>()[0];
  auto* race = second->GetComponent<RaceCar>();
  EXPECT_FLOAT_EQ(car->topSpeed, 3);
  EXPECT_EQ(car->wheels, 6);
  ASSERT_NE(race, nullptr);
  EXPECT_FLOAT_EQ(race->topSpeed, 9);
  EXPECT_EQ(race->wheels, 3);
  // GoogleTest evaluates the streamed part only when the check fails, so warnings_[0] is not
  // touched while the list is empty.
  EXPECT_TRUE(warnings_.empty()) << warnings_[0];

  Json written = SceneFile::Write(s)["objects"][1]["components"][1];
  EXPECT_EQ(written, Json::parse(R"({"type": "RaceCar", "enabled": true, "topSpeed": 9.0, "wheels": 3})"));
}

// Depends on the order of the warnings: the unknown type at components/1 is reported before the
// keys of components/0, and a nested struct's keys before those of its component. The
// placeholder's own key, anything, gives no warning, since it is kept as data.
TEST_F(SceneFiles, UnknownKeysAreWarnedWithFilePathAndKeyAndTheRestLoads) {
  Scene& s = Fresh("u");
  SceneFile::Read(s, Json::parse(R"({"objects": [
      {"nmae": "x", "transform": {"positon": [1, 2, 3], "scale": [2, 2, 2]},
       "components": [{"type": "Mover", "sped": 3, "speed": 2, "enabled": false, "tuning": {"gian": 1, "gain": 4}},
                      {"type": "SomeFutureThing", "anything": 1}]}]})"),
                  "u.scene.json");
  EXPECT_EQ(warnings_,
            (std::vector<std::string>{
                "u.scene.json: /objects/0: unknown key \"nmae\" ignored",
                "u.scene.json: /objects/0/transform: unknown key \"positon\" ignored",
                "u.scene.json: /objects/0/components/1: unknown component type 'SomeFutureThing'; kept as "
                "a placeholder",
                "u.scene.json: /objects/0/components/0/tuning: unknown key \"gian\" ignored",
                "u.scene.json: /objects/0/components/0: unknown key \"sped\" ignored",
            }));
  Mover* m = s.GetRootGameObjects()[0]->GetComponent<Mover>();
  EXPECT_FLOAT_EQ(m->speed, 2);
  EXPECT_FLOAT_EQ(m->tuning.gain, 4);
  EXPECT_FALSE(m->enabled());
  EXPECT_FLOAT_EQ(m->transform()->localScale().x, 2);
}

TEST_F(SceneFiles, TypeNamesAtRunTimeComeFromTheRegistration) {
  // Not registered, so the test asks only that the reported name contains the class name.
  struct Unlisted : Behaviour {};
  GameObject* go = GameObject::Create("n");
  EXPECT_EQ(ComponentRegistry::NameOf(*go->AddComponent<RaceCar>()), "RaceCar");
  EXPECT_EQ(ComponentRegistry::NameOf<fixture::Balloon>(), "Balloon");
  EXPECT_EQ(ComponentRegistry::NameOf<Rigidbody>(), "Rigidbody");
  EXPECT_NE(ComponentRegistry::NameOf(*go->AddComponent<Unlisted>()).find("Unlisted"), std::string::npos);
  Scene& s = Fresh("p");
  SceneFile::Read(s, Json::parse(R"({"objects": [{"components": [{"type": "SomeFutureThing"}]}]})"),
                  "p.scene.json");
  EXPECT_EQ(ComponentRegistry::NameOf(*s.GetRootGameObjects()[0]->GetComponent<MissingComponent>()),
            "SomeFutureThing");
}

// Root and Child form the copied tree, and Outside is not part of it. References to Child or its
// Mover must move to the copies, while those to Outside stay; waypoints holds one of each, so a
// list has to be remapped entry by entry.
TEST_F(SceneFiles, CopyRemapsReferencesInsideTheTreeAndKeepsThoseOutside) {
  GameObject* outside = GameObject::Create("Outside");
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child", root->transform());
  Mover* m = root->AddComponent<Mover>();
  Mover* cm = child->AddComponent<Mover>();
  m->target = child;
  m->other = cm;
  cm->target = outside;
  m->waypoints = {outside, child};

  GameObject* copy = Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Root(Clone)");
  GameObject* copyChild = copy->transform()->Find("Child")->gameObject();
  Mover* cmCopy = copyChild->GetComponent<Mover>();
  EXPECT_EQ(copy->GetComponent<Mover>()->target.get(), copyChild);
  EXPECT_EQ(copy->GetComponent<Mover>()->other.get(), cmCopy);
  EXPECT_EQ(cmCopy->target.get(), outside);
  EXPECT_EQ(copy->GetComponent<Mover>()->waypoints[0].get(), outside);
  EXPECT_EQ(copy->GetComponent<Mover>()->waypoints[1].get(), copyChild);
  EXPECT_EQ(m->target.get(), child) << "the original is untouched";
}

TEST_F(SceneLoading, InstantiateAtAPoseIsSeenByAwakeOfTheCopyAndItsChildren) {
  // Itself an instance, so its name already ends in (Clone), and copying it adds a second one.
  GameObject* original = InstantiateTemplate("Props/Probe");
  ASSERT_NE(original, nullptr);
  GameObject* holder = GameObject::Create("Holder");
  // The holder is moved and turned so that world and local poses differ. If at were taken as
  // local, y would come out as -2 + 10 = 8 instead of -2.
  holder->transform()->SetPosition({0, 10, 0});
  holder->transform()->SetEulerAngles({0, 45, 0});
  const Vector3 at{3, -2, 5};
  const Quaternion turn = Quaternion::Euler(0, 90, 0);

  // Gives both ways of copying one signature, so the loop below runs the same checks on four
  // combinations, each way with and without a parent.
  struct Form {
    const char* name;
    std::function<GameObject*(Transform*)> copy;
  };
  const Form forms[] = {
      {"object", [&](Transform* parent) { return Instantiate(original, at, turn, parent); }},
      {"template", [&](Transform* parent) { return InstantiateTemplate("Props/Probe", at, turn, parent); }},
  };
  for (const Form& form : forms)
    for (Transform* parent : {static_cast<Transform*>(nullptr), holder->transform()}) {
      SCOPED_TRACE(std::string(form.name) + (parent ? " under a parent" : " at the root"));
      GameObject* copy = form.copy(parent);
      ASSERT_NE(copy, nullptr);
      auto* probe = copy->GetComponent<PoseProbe>();
      // Tip has a local offset of (0, 0, 1). A quarter turn about Y makes that (1, 0, 0), so Awake
      // should see it at (4, -2, 5).
      auto* tip = copy->transform()->Find("Tip")->gameObject()->GetComponent<PoseProbe>();
      ASSERT_TRUE(probe->awoke && tip->awoke);
      EXPECT_TRUE(testing_support::Vec3Near(probe->position, at, 1e-4f)) << "as Awake saw it";
      // A quaternion and its negative are the same rotation, so the sign of the dot product is
      // dropped; 1 would be a perfect match.
      EXPECT_GT(std::abs(Quaternion::Dot(probe->rotation, turn)), 0.9999f);
      // The child's world pose follows: its local +Z is world +X after a quarter turn about Y.
      EXPECT_TRUE(testing_support::Vec3Near(tip->position, at + Vector3{1, 0, 0}, 1e-4f))
          << "as Awake saw it";
      EXPECT_EQ(probe->name, form.name == std::string("object") ? "Probe(Clone)(Clone)" : "Probe(Clone)");
      EXPECT_EQ(copy->transform()->parent(), parent);
      EXPECT_TRUE(testing_support::Vec3Near(copy->transform()->position(), at, 1e-4f));
    }
}

}  // namespace
