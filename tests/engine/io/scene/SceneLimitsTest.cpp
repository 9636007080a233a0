/*
 * Checks how scene and template files that nest too deep, form cycles or are malformed get
 * refused. The fixture builds a throwaway data folder, points the engine at it and collects
 * error-level log lines; the tests write JSON there, load or instantiate it, and compare the
 * message word for word. Two depth limits are in play: JSON text may nest 1024 levels while it is
 * parsed, and objects or templates 256 levels while they are built. A failed load must also leave
 * the running scene untouched, which is checked against a one-object scene named Start.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A field whose codec uses the JSON library's throwing accessors, as a careless codec would.
struct Strict {
  int v = 0;
};

}  // namespace

// Stands outside the unnamed namespace because a specialization must be declared in a namespace
// that encloses the primary template, and before Picky so that it is known once the field is used.
template <>
struct engine::FieldCodec<Strict> {
  // at() throws when the key is missing and get<int>() when the value is not a number. Neither is
  // caught here, so the caller has to turn the exception into a load error.
  static void Read(const Json& j, Strict& s, ReadContext&) { s.v = j.at("v").get<int>(); }
  static Json Write(const Strict& s, WriteContext&) { return {{"v", s.v}}; }
};

namespace {

class Picky : public Behaviour {
 public:
  TETHERED_BASE(Behaviour);
  Strict strict;
  static void Reflect(FieldTable<Picky>& t) { t.Field("strict", &Picky::strict); }
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// {"objects": [ ... ]} with one chain of objects `levels` deep, each the only child of the last.
// Built top down in place: copying a value this deep would recurse once per level.
Json Chain(int levels) {
  Json doc = {{"objects", Json::array()}};
  // Points at the array the next object goes into. It stays valid because a list gets one element
  // and is not touched again once the pointer has moved into that element's children.
  Json* list = &doc["objects"];
  for (int i = 1; i <= levels; ++i) {
    list->push_back({{"name", "L" + std::to_string(i)}});
    if (i < levels) list = &(list->back()["children"] = Json::array());
  }
  return doc;
}

class SceneLimits : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ComponentRegistry::Register<Picky>("Picky");
    // The process id keeps test processes that run side by side out of each other's folder. Tests
    // within one process share the name, so TearDown has to remove the folder.
    dir_ = std::filesystem::temp_directory_path() / ("tethered-limits-" + std::to_string(::getpid()));
    for (const char* sub : {"Scenes", "Config", "Resources/Cycle", "Resources/Props"})
      std::filesystem::create_directories(dir_ / sub);
    Write("Config/build.json", R"({"scenes": ["Start"]})");
    Write("Scenes/Start.scene.json", R"({"objects": [{"name": "Start"}]})");
    Write("Resources/Props/Lamp.prefab.json", R"({"name": "Lamp", "children": [{"name": "Bulb"}]})");
    Application::dataPath = dir_.string();
    Resources::UnloadAll();
    // The sink captures this, so it must be removed before the fixture goes away. The text arrives
    // as a view and is copied; other log levels are skipped, so the tests count errors alone.
    sink_ = Debug::AddSink([this](LogLevel l, std::string_view t) {
      if (l == LogLevel::Error) errors_.emplace_back(t);
    });
  }
  void TearDown() override {
    Debug::RemoveSink(sink_);
    Resources::UnloadAll();
    std::filesystem::remove_all(dir_);
    EngineTest::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next line runs. The folder must already exist; an existing file is overwritten.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  std::string Path(const std::string& rel) const { return (dir_ / rel).string(); }

  std::filesystem::path dir_;
  std::vector<std::string> errors_;
  std::uint64_t sink_ = 0;
};

TEST_F(SceneLimits, ObjectsNestAtMostTheLimit) {
  const int limit = SceneFile::kMaxObjectDepth;
  Scene ok("ok", -1);
  SceneFile::Read(ok, Chain(limit), "ok.scene.json");
  const Transform* t = ok.GetRootGameObjects()[0]->transform();
  int levels = 1;
  for (; t->childCount() > 0; t = t->GetChild(0)) ++levels;
  EXPECT_EQ(levels, limit);
  EXPECT_EQ(t->gameObject()->name(), "L" + std::to_string(limit));

  // One level more, and the 30000 levels that used to run the stack out.
  const std::string tooDeepPath = "/objects/0" + Repeat("/children/0", limit);
  // Both depths fail at the same path because reading stops at the first object past the limit:
  // /objects/0 is level 1, so 256 steps of /children/0 lead to level 257.
  for (int levels : {limit + 1, 30000}) {
    SCOPED_TRACE(levels);
    Scene bad("bad", -1);
    try {
      SceneFile::Read(bad, Chain(levels), "deep.scene.json");
      ADD_FAILURE() << "read without an error";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), "deep.scene.json");
      EXPECT_EQ(e.jsonPath(), tooDeepPath);
      EXPECT_EQ(e.reason(), "objects nest deeper than 256 levels");
    }
  }

  // The depth counts from the top of the hierarchy, across a template's own file.
  GameObject* parent = nullptr;
  // Builds 255 nested parents, so Lamp lands on level 256 and its child Bulb on 257. One parent
  // higher, Lamp is level 255 and Bulb 256, which just fits.
  for (int i = 1; i < limit; ++i)
    parent = GameObject::Create("P" + std::to_string(i), parent ? parent->transform() : nullptr);
  EXPECT_EQ(InstantiateTemplate("Props/Lamp", parent->transform()), nullptr) << "its Bulb would be too deep";
  ASSERT_EQ(errors_.size(), 1u);
  // The path counts from the template's own root, although the depth includes the parents above
  // it.
  EXPECT_EQ(errors_[0],
            Path("Resources/Props/Lamp.prefab.json") + ": /children/0: objects nest deeper than 256 levels");
  EXPECT_EQ(parent->transform()->childCount(), 0) << "the half-built copy is removed";
  GameObject* shallow = InstantiateTemplate("Props/Lamp", parent->transform()->parent());
  ASSERT_NE(shallow, nullptr);
  EXPECT_EQ(shallow->transform()->GetChild(0)->gameObject()->name(), "Bulb");
}

TEST_F(SceneLimits, TemplateCyclesAreRefusedNamingTheChain) {
  Write("Resources/Cycle/Self.prefab.json", R"({"name": "Self", "children": [{"template": "Cycle/Self"}]})");
  Write("Resources/Cycle/A.prefab.json", R"({"name": "A", "children": [{"template": "Cycle/B"}]})");
  Write("Resources/Cycle/B.prefab.json",
        R"({"name": "B", "children": [{"name": "x"}, {"template": "Cycle/A"}]})");
  Write("Resources/Cycle/Root.prefab.json", R"({"template": "Cycle/Root", "name": "Root"})");
  Write("Scenes/Loop.scene.json", R"({"objects": [{"name": "Before"}, {"template": "Cycle/B"}]})");
  // T0 is T1 is T2 ...: no cycle and no object levels, yet as deep a recursion as any.
  std::filesystem::create_directories(dir_ / "Resources/Chain");
  // Writes T0 to T256, each naming the next. The chain is refused inside T255, the 256th template,
  // where it asks for T256; that file exists, so the error is about depth and not a missing
  // template.
  for (int i = 0; i <= SceneFile::kMaxObjectDepth; ++i)
    Write("Resources/Chain/T" + std::to_string(i) + ".prefab.json",
          R"({"template": "Chain/T)" + std::to_string(i + 1) + R"("})");
  const std::string self = Path("Resources/Cycle/Self.prefab.json");
  const std::string b = Path("Resources/Cycle/B.prefab.json");
  const std::string a = Path("Resources/Cycle/A.prefab.json");
  struct Case {
    const char* name;
    const char* tmpl;   // instantiated, or
    const char* scene;  // loaded
    std::string error;
  };
  // The file named is the one whose entry closes the loop. Cycle/A leads to B, whose second child
  // asks for A again, so B's file is reported; from a scene that starts with B, it is A's file.
  const Case cases[] = {
      {"Itself", "Cycle/Self", nullptr,
       self + ": /children/0/template: template cycle: Cycle/Self -> Cycle/Self"},
      {"Pair", "Cycle/A", nullptr,
       b + ": /children/1/template: template cycle: Cycle/A -> Cycle/B -> Cycle/A"},
      {"OwnRoot", "Cycle/Root", nullptr,
       Path("Resources/Cycle/Root.prefab.json") + ": /template: template cycle: Cycle/Root -> Cycle/Root"},
      {"RootsAllTheWayDown", "Chain/T0", nullptr,
       Path("Resources/Chain/T255.prefab.json") + ": /template: templates nest deeper than 256 levels"},
      {"PairFromAScene", nullptr, "Loop",
       "Scene 'Loop' failed to load: " + a +
           ": /children/0/template: template cycle: Cycle/B -> Cycle/A -> Cycle/B"},
  };
  ASSERT_TRUE(SceneFile::InstallSceneLoader());
  // Gives the active scene a known state, one root object, that the checks after each failure
  // compare with.
  ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    if (c.tmpl) {
      EXPECT_EQ(InstantiateTemplate(c.tmpl), nullptr);
    } else {
      EXPECT_FALSE(SceneManager::LoadSceneNow(c.scene));
    }
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], c.error);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 1) << "nothing half-built is left";
  }

  // The same template twice side by side, and nested in another, is no cycle.
  Write("Resources/Props/Pair.prefab.json",
        R"({"name": "Pair", "children": [{"template": "Props/Lamp"}, {"template": "Props/Lamp"}]})");
  Write("Resources/Props/Pairs.prefab.json",
        R"({"name": "Pairs", "children": [{"template": "Props/Pair"}, {"template": "Props/Pair"}]})");
  errors_.clear();
  // Repeats are allowed as long as a template is not inside itself: Pairs holds two Pair and each
  // of those two Lamp, so Lamp is expanded four times.
  GameObject* pairs = InstantiateTemplate("Props/Pairs");
  ASSERT_NE(pairs, nullptr);
  // The streamed errors_[0] is evaluated only when the expectation fails, so an empty list is not
  // indexed.
  EXPECT_TRUE(errors_.empty()) << errors_[0];
  EXPECT_EQ(pairs->transform()->Find("Pair/Lamp/Bulb")->gameObject()->name(), "Bulb");
  EXPECT_EQ(pairs->transform()->GetChild(1)->childCount(), 2);
}

TEST_F(SceneLimits, BrokenTemplateIsReportedOnceWithItsReason) {
  // The text stops after 13 characters, so the parser meets the end of input at column 14.
  Write("Resources/Props/Broken.prefab.json", R"({"name": "x",)");
  Write("Scenes/UsesBroken.scene.json", R"({"objects": [{"name": "A"}, {"template": "Props/Broken"}]})");
  // Both loads below must end in this same reason, the second one too, although the template has
  // already failed once by then.
  const std::string reason = Path("Resources/Props/Broken.prefab.json") +
                             ": /: is not valid JSON: parse error at line 1, column 14: syntax error while "
                             "parsing object key - unexpected end of input; expected string literal";
  EXPECT_EQ(InstantiateTemplate("Props/Broken"), nullptr);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "Instantiate: template 'Props/Broken' cannot be loaded: " + reason);

  errors_.clear();
  ASSERT_TRUE(SceneFile::InstallSceneLoader());
  EXPECT_FALSE(SceneManager::LoadSceneNow("UsesBroken"));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "Scene 'UsesBroken' failed to load: " + Path("Scenes/UsesBroken.scene.json") +
                            ": /objects/1/template: template 'Props/Broken' cannot be loaded: " + reason);

  // A template that is not there at all still says so.
  errors_.clear();
  EXPECT_EQ(InstantiateTemplate("Props/Nothing"), nullptr);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "Instantiate: template 'Props/Nothing' not found under Resources");
}

TEST_F(SceneLimits, BadFilesAreOneErrorNamingTheFileAndTheRunningSceneStays) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> files;  // under the data folder; the first is loaded
    std::string error;                                       // the one error logged
  };
  // The text before the arrays is 56 characters long and opens 5 levels, so the 1020th bracket is
  // level 1025, at column 56 + 1020 = 1076.
  const std::string deepArrays = R"({"objects": [{"components": [{"type": "Future", "data": )" +
                                 Repeat("[", 30000) + Repeat("]", 30000) + "}]}]}";
  // The opening takes 13 characters and 2 levels, each repeat 14 characters and 2 levels. After
  // 511 repeats 1024 levels are open, so the next brace is one too many, at column 13 + 511 * 14 +
  // 1 = 7168.
  const std::string deepChildren =
      R"({"objects": [)" + Repeat(R"({"children": [)", 30000) + Repeat("]}", 30000) + "]}";
  // Errors met while parsing carry the path / instead of a place inside the document. 1e400
  // overflows because the largest double is about 1.8e308. For the throwing codec the path stops
  // at the component and does not name the field.
  const Case cases[] = {
      {"NumberBeyondDoubleInAScene",
       {{"Scenes/Big.scene.json", R"({"objects": [{"transform": {"position": [0, 1e400, 0]}}]})"}},
       "Scene 'Big' failed to load: " + Path("Scenes/Big.scene.json") +
           ": /: holds a number out of range: number overflow parsing '1e400'"},
      {"NumberBeyondDoubleInATemplate",
       {{"Scenes/UsesBig.scene.json", R"({"objects": [{"template": "Props/Big"}]})"},
        {"Resources/Props/Big.prefab.json", R"({"name": "Big", "layer": -1e400})"}},
       "Scene 'UsesBig' failed to load: " + Path("Scenes/UsesBig.scene.json") +
           ": /objects/0/template: template 'Props/Big' cannot be loaded: " +
           Path("Resources/Props/Big.prefab.json") +
           ": /: holds a number out of range: number overflow parsing '-1e400'"},
      {"DeepArraysInAField",
       {{"Scenes/DeepArrays.scene.json", deepArrays}},
       "Scene 'DeepArrays' failed to load: " + Path("Scenes/DeepArrays.scene.json") +
           ": /: arrays and objects nest deeper than 1024 levels (line 1, column 1076)"},
      {"DeepChildren",
       {{"Scenes/DeepChildren.scene.json", deepChildren}},
       "Scene 'DeepChildren' failed to load: " + Path("Scenes/DeepChildren.scene.json") +
           ": /: arrays and objects nest deeper than 1024 levels (line 1, column 7168)"},
      {"ThrowingFieldCodec",
       {{"Scenes/Strict.scene.json",
         R"({"objects": [{"name": "A"}, {"components": [{"type": "Picky", "strict": {"w": 1}}]}]})"}},
       "Scene 'Strict' failed to load: " + Path("Scenes/Strict.scene.json") +
           ": /objects/1/components/0: key 'v' not found"},
      // Last: it leaves no build list for the cases after it.
      {"FuzzerFindInTheBuildList",
       {{"Config/build.json", "1e3081nu&"}},
       Path("Config/build.json") + ": /: holds a number out of range: number overflow parsing '1e3081'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& [file, text] : c.files) Write(file, text);
    errors_.clear();
    const std::string loaded = c.files[0].first;
    // Each case installs the loader again, which reads the build list anew. With a bad list it
    // returns false and logs the error itself, so errors_ has to be cleared before this call.
    bool installed = SceneFile::InstallSceneLoader();
    if (loaded == "Config/build.json") {
      EXPECT_FALSE(installed);
    } else {
      ASSERT_TRUE(installed);
      ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
      // Two stems strip two extensions: Scenes/Big.scene.json becomes Big.scene and then Big.
      EXPECT_FALSE(SceneManager::LoadSceneNow(std::filesystem::path(loaded).stem().stem().string()));
      EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
      EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 1);
    }
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], c.error);
  }
}

}  // namespace
