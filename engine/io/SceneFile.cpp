/*
 * Converts between JSON and live object trees, for scenes, templates and copies. Reading goes
 * through a TreeReader, which creates objects, components and ids first and fills component fields
 * afterwards. Writing works the same way round: ids are numbered for the whole tree before
 * anything is written, so a reference can name an object that comes later. Instantiate builds on
 * both, writing the original to JSON and reading it back, while a template entry re-enters
 * ReadObject with the template's own tree. Lifecycle batches surround the builds, and a
 * process-wide chain of template paths stops cycles.
 */
#include "engine/io/SceneFile.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneManager.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/io/FileRead.h"
#include "engine/io/Resources.h"

namespace engine {
namespace {

// The templates being built, outermost first. Meeting one of them again is a cycle, which would
// otherwise recurse until the stack runs out.
std::vector<std::string>& TemplateChain() {
  static std::vector<std::string>* chain = new std::vector<std::string>();
  return *chain;
}

// Pops in the destructor, so the chain is also right after a LoadError leaves a nested template. A
// copy would pop twice, hence the deleted copy operations.
class InTemplateChain {
 public:
  explicit InTemplateChain(const std::string& path) { TemplateChain().push_back(path); }
  ~InTemplateChain() { TemplateChain().pop_back(); }
  InTemplateChain(const InTemplateChain&) = delete;
  InTemplateChain& operator=(const InTemplateChain&) = delete;
};

// How many objects sit above one placed under `parent`.
int DepthBelow(const Transform* parent) {
  int depth = 0;
  // A null parent gives 0; a parent that is itself a root gives 1.
  for (const Transform* t = parent; t; t = t->parent()) ++depth;
  return depth;
}

// Field reading put off until the structure stands. `fields` points into the JSON document, which
// must therefore outlive ReadAllFields; `jsonPath` is a copy because the context has moved on by
// then.
struct PendingFields {
  Component* component;
  const Json* fields;
  std::vector<std::string> jsonPath;
};

// Reads one file's objects in two passes: structure first (objects, components, ids), then fields,
// so references may point forwards in the file.
class TreeReader {
 public:
  TreeReader(ReadContext& ctx, Scene& scene) : ctx_(ctx), scene_(scene) {}

  // On a LoadError the partly built tree is removed again (it never saw a lifecycle call).
  GameObject* Build(const Json& j, Transform* parent) {
    // The new object is expected at the end of its parent's children (or of the roots), so this
    // count is also its index if it has to be removed.
    std::size_t before = parent ? parent->childCount() : scene_.rootCount();
    // Counted from the real parent, so a template nested in another tree continues that tree's
    // depth instead of starting again at 0.
    depth_ = DepthBelow(parent);
    try {
      GameObject* go = BuildStructure(j, parent);
      ReadAllFields();
      return go;
    } catch (const Json::exception& e) {
      LoadError error = AsLoadError(e);
      RemovePartial(parent, before);
      throw error;
    } catch (...) {
      RemovePartial(parent, before);
      throw;
    }
  }

  // Fields are read after the last root is built, so references may cross from one root to
  // another. Unlike Build, this removes nothing on failure; the error goes up to the caller.
  void BuildRoots(const Json& objects) {
    detail::Expect(objects.is_array(), objects, "an array of objects", ctx_);
    depth_ = 0;
    try {
      for (std::size_t i = 0; i < objects.size(); ++i) {
        auto s = ctx_.Enter(i);
        BuildStructure(objects[i], nullptr);
      }
      ReadAllFields();
    } catch (const Json::exception& e) {
      throw AsLoadError(e);
    }
  }

 private:
  // The JSON library's own exceptions (a value of an unexpected kind) name the file and the path
  // reached, like every other error of the file.
  LoadError AsLoadError(const Json::exception& e) const {
    return LoadError(ctx_.file(), ctx_.path(), JsonErrorReason(e));
  }

  void RemovePartial(Transform* parent, std::size_t before) {
    // The queue holds raw pointers to components that are about to be destroyed, so it is emptied
    // first.
    pending_.clear();
    std::size_t after = parent ? parent->childCount() : scene_.rootCount();
    // The counts are equal when the failure came before an object was made, for example when the
    // entry is not a JSON object.
    if (after > before) {
      GameObject* partial = parent ? parent->GetChild(static_cast<int>(before))->gameObject()
                                   : scene_.GetRootGameObjects()[before];
      Object::DestroyImmediate(partial);
    }
  }

  GameObject* NewObject(const std::string& name, Transform* parent) {
    // Created as a root first, then moved under the parent; without a parent it stays a root.
    GameObject* go = scene_.CreateRoot(name);
    if (parent) go->SetParentObject(parent->gameObject());
    return go;
  }

  // Keys of an entry that no reader takes: warned, not fatal, so a typo is seen and the rest loads.
  void WarnUnknownKeys(const Json& j, std::initializer_list<std::string_view> known) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool found = false;
      for (std::string_view k : known) found = found || k == it.key();
      if (!found) ctx_.WarnUnknownKey(it.key());
    }
  }

  void ReadTransform(const Json& t, Transform* tr) {
    auto s = ctx_.Enter("transform");
    detail::Expect(t.is_object(), t, "an object", ctx_);
    WarnUnknownKeys(t, {"position", "rotation", "scale"});
    // Returns whether the key was present, so the setters below run just for the parts given. An
    // override holding only "position" keeps the template's rotation and scale. The codec is
    // chosen by the type of the variable passed in.
    auto field = [&](const char* name, auto& value) {
      if (auto it = t.find(name); it != t.end()) {
        auto f = ctx_.Enter(name);
        FieldCodec<std::decay_t<decltype(value)>>::Read(*it, value, ctx_);
        return true;
      }
      return false;
    };
    Vector3 p = tr->localPosition(), sc = tr->localScale();
    Quaternion r = tr->localRotation();
    if (field("position", p)) tr->SetLocalPosition(p);
    if (field("rotation", r)) tr->SetLocalRotation(r);
    if (field("scale", sc)) tr->SetLocalScale(sc);
  }

  // Serves new objects and template overrides alike: an absent key leaves the object's current
  // value alone, which for an override is the value from the template.
  void ReadHeader(const Json& j, GameObject* go) {
    if (auto it = j.find("name"); it != j.end()) {
      auto s = ctx_.Enter("name");
      std::string name;
      FieldCodec<std::string>::Read(*it, name, ctx_);
      go->SetName(name);
    }
    if (auto it = j.find("layer"); it != j.end()) {
      auto s = ctx_.Enter("layer");
      detail::Expect(it->is_number_integer(), *it, "a layer number 0..31", ctx_);
      // Checked in 64 bits before narrowing to int: 4294967296 converted first could come out as 0
      // and pass. The JSON library stores integers as signed or unsigned, so each kind is compared
      // in its own type.
      bool inRange = it->is_number_unsigned() ? it->get<std::uint64_t>() <= 31
                                              : it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() <= 31;
      if (!inRange) ctx_.Fail("layer must be 0..31, found " + it->dump());
      go->layer = it->get<int>();
    }
    if (auto it = j.find("tag"); it != j.end()) {
      auto s = ctx_.Enter("tag");
      std::string tag;
      FieldCodec<std::string>::Read(*it, tag, ctx_);
      go->SetTag(tag);
    }
    if (auto it = j.find("transform"); it != j.end()) ReadTransform(*it, go->transform());
    if (auto it = j.find("active"); it != j.end()) {
      auto s = ctx_.Enter("active");
      bool active = true;
      FieldCodec<bool>::Read(*it, active, ctx_);
      go->SetActive(active);
    }
  }

  // The id is optional; an object without one loads but is not entered in the id table. emplace
  // keeps the first holder of a key, which is how a repeated id is noticed.
  void RegisterId(const Json& j, GameObject* go) {
    auto it = j.find("id");
    if (it == j.end()) return;
    auto s = ctx_.Enter("id");
    std::string key = ObjectIdKey(*it, ctx_);
    if (!ctx_.objectsById.emplace(key, go).second) ctx_.Fail("duplicate id " + key);
  }

  GameObject* BuildStructure(const Json& j, Transform* parent) {
    detail::Expect(j.is_object(), j, "an object entry", ctx_);
    // `depth_` counts the objects above this one, so a root is checked with 0 and exactly
    // kMaxObjectDepth levels are allowed. The check comes before any object is made and bounds the
    // recursion below.
    if (depth_ >= SceneFile::kMaxObjectDepth)
      ctx_.Fail("objects nest deeper than " + std::to_string(SceneFile::kMaxObjectDepth) + " levels");
    if (j.contains("template")) return BuildFromTemplate(j, parent);

    WarnUnknownKeys(j, {"id", "name", "active", "layer", "tag", "transform", "components", "children"});
    // This name stays when the entry has no "name".
    GameObject* go = NewObject("GameObject", parent);
    RegisterId(j, go);
    ReadHeader(j, go);

    if (auto it = j.find("components"); it != j.end()) {
      auto s = ctx_.Enter("components");
      detail::Expect(it->is_array(), *it, "an array of components", ctx_);
      for (std::size_t i = 0; i < it->size(); ++i) {
        auto ci = ctx_.Enter(i);
        AddComponent(go, (*it)[i]);
      }
    }
    if (auto it = j.find("children"); it != j.end()) {
      auto s = ctx_.Enter("children");
      detail::Expect(it->is_array(), *it, "an array of objects", ctx_);
      // A throw from a child skips the decrement, but it also ends the use of this reader.
      ++depth_;
      for (std::size_t i = 0; i < it->size(); ++i) {
        auto ci = ctx_.Enter(i);
        BuildStructure((*it)[i], go->transform());
      }
      --depth_;
    }
    return go;
  }

  // Creates the component now and queues its fields. The transform is refused here because it has
  // its own entry on the object, which ReadHeader handles.
  void AddComponent(GameObject* go, const Json& c) {
    detail::Expect(c.is_object(), c, "a component object", ctx_);
    auto typeIt = c.find("type");
    if (typeIt == c.end() || !typeIt->is_string()) ctx_.Fail("a component needs a \"type\" name");
    std::string type = typeIt->get<std::string>();
    if (type == "Transform") ctx_.Fail("the transform is given by the object's \"transform\" entry");
    const ComponentType* ct = ComponentRegistry::Find(type);
    if (!ct) {
      Debug::LogWarning(ctx_.file() + ": " + ctx_.path() + ": unknown component type '" + type +
                        "'; kept as a placeholder");
      auto missing = std::make_unique<MissingComponent>();
      missing->typeName = type;
      // The whole entry is kept, and WriteTree puts it back unchanged, so loading and saving does
      // not lose a component whose type is unknown to this program.
      missing->data = c;
      go->AddComponentInstance(std::move(missing));
      return;
    }
    Component* comp = go->AddComponentInstance(ct->create());
    // The entry is queued by address, not copied, together with the path reached so far, so that a
    // later field error can point at this component.
    pending_.push_back({comp, &c, ctx_.segments()});
  }

  // A template entry: the template's own tree (with its own ids), then the entry's overrides.
  GameObject* BuildFromTemplate(const Json& j, Transform* parent) {
    WarnUnknownKeys(j, {"template", "id", "name", "active", "layer", "tag", "transform", "components",
                        "descendants"});
    GameObject* go = nullptr;
    std::string path;
    {
      auto s = ctx_.Enter("template");
      const Json& pathJson = j["template"];
      if (!pathJson.is_string()) ctx_.Fail("a template entry names the template's resource path");
      path = pathJson.get<std::string>();
      const auto& chain = TemplateChain();
      if (auto first = std::find(chain.begin(), chain.end(), path); first != chain.end()) {
        // With A and B being built and A met again, the message reads "A -> B -> A". Templates
        // above the first A are left out, as they are not part of the loop.
        std::string cycle;
        for (auto it = first; it != chain.end(); ++it) cycle += *it + " -> ";
        ctx_.Fail("template cycle: " + cycle + path);
      }
      // Templates that are each other's root add no level of objects, so they are counted too.
      if (chain.size() >= static_cast<std::size_t>(SceneFile::kMaxObjectDepth))
        ctx_.Fail("templates nest deeper than " + std::to_string(SceneFile::kMaxObjectDepth) + " levels");
      std::string error;
      // The parsed tree comes from the resource cache, so a template used many times is normally
      // parsed once; `tmpl` keeps it alive during the build.
      auto tmpl = Resources::Load<ObjectTemplate>(path, error);
      if (!tmpl)
        ctx_.Fail(error.empty() ? "template '" + path + "' not found under Resources"
                                : "template '" + path + "' cannot be loaded: " + error);
      InTemplateChain entry(path);
      // The nested call has its own ReadContext and reader. Ids inside the template therefore do
      // not clash with this file's, and the template's fields are all read before it returns, so
      // the overrides queued below are applied later and win.
      go = SceneFile::ReadObject(tmpl->tree, scene_, parent, Resources::Locate(path, {".prefab.json"}));
    }
    RegisterId(j, go);
    ApplyOverrides(j, go);
    if (auto it = j.find("descendants"); it != j.end()) {
      auto ds = ctx_.Enter("descendants");
      detail::Expect(it->is_array(), *it, "an array of overrides of objects inside the template", ctx_);
      for (std::size_t i = 0; i < it->size(); ++i) {
        auto di = ctx_.Enter(i);
        const Json& d = (*it)[i];
        detail::Expect(d.is_object() && d.contains("path") && d["path"].is_string(), d,
                       "an override with the \"path\" of an object inside the template", ctx_);
        WarnUnknownKeys(d, {"path", "id", "name", "active", "layer", "tag", "transform", "components"});
        const std::string inside = d["path"].get<std::string>();
        // An empty path finds nothing and fails below: the template's root is overridden by the
        // entry itself, not through "descendants".
        Transform* found = inside.empty() ? nullptr : go->transform()->Find(inside);
        GameObject* target = found ? found->gameObject() : nullptr;
        if (!target) {
          auto ps = ctx_.Enter("path");
          ctx_.Fail("no object '" + inside + "' inside template '" + path + "'");
        }
        // Puts the inner object into this file's id table, so that other entries of the file can
        // refer to it.
        RegisterId(d, target);
        ApplyOverrides(d, target);
      }
    }
    return go;
  }

  // A template entry's (or one of its descendants') header and component overrides.
  void ApplyOverrides(const Json& j, GameObject* go) {
    ReadHeader(j, go);
    if (auto it = j.find("components"); it != j.end()) {
      auto cs = ctx_.Enter("components");
      detail::Expect(it->is_array(), *it, "an array of component overrides", ctx_);
      for (std::size_t i = 0; i < it->size(); ++i) {
        auto ci = ctx_.Enter(i);
        const Json& c = (*it)[i];
        detail::Expect(c.is_object() && c.contains("type") && c["type"].is_string(), c,
                       "a component override with a \"type\"", ctx_);
        const ComponentType* ct = ComponentRegistry::Find(c["type"].get<std::string>());
        Component* target = nullptr;
        if (ct)
          for (auto& comp : go->components()) {
            const Component& candidate = *comp;
            // Matches the exact dynamic type, not a derived one, and takes the first match; a
            // second component of the same type on the object cannot be reached by an override.
            if (std::type_index(typeid(candidate)) == ct->type) {
              target = comp.get();
              break;
            }
          }
        // With no match the entry adds a component instead. Two overrides of a known type that the
        // template lacks thus make one component: the first adds it, the second finds it.
        if (target)
          pending_.push_back({target, &c, ctx_.segments()});
        else
          AddComponent(go, c);
      }
    }
  }

  // Runs once all objects of this reader exist and their ids are registered. Entries are handled
  // in the order queued, so when two set the same field the later one stands.
  void ReadAllFields() {
    std::vector<std::string> saved = ctx_.segments();
    for (auto& p : pending_) {
      const ComponentType* ct = ComponentRegistry::Of(*p.component);
      // Moves the context back to where the entry was found, so errors name that place; the
      // caller's own path is restored after the loop.
      ctx_.SetSegments(p.jsonPath);
      ct->read(*p.component, *p.fields, ctx_);
      if (auto* b = dynamic_cast<Behaviour*>(p.component)) {
        // "enabled" is handled here for behaviours, beside the registered reader; when it is
        // absent the component keeps its current state.
        if (auto it = p.fields->find("enabled"); it != p.fields->end()) {
          auto e = ctx_.Enter("enabled");
          bool enabled = true;
          FieldCodec<bool>::Read(*it, enabled, ctx_);
          b->SetEnabled(enabled);
        }
      }
    }
    ctx_.SetSegments(std::move(saved));
    pending_.clear();
  }

  ReadContext& ctx_;
  Scene& scene_;
  std::vector<PendingFields> pending_;
  int depth_ = 0;  // objects above the one being built
};

// Numbers parents before children, continuing over several roots: a root with two children gets 1,
// 2 and 3. Since C++17 the right side of the assignment is evaluated first, so the size does not
// yet include the new entry.
void AssignIds(const GameObject& go, WriteContext& ctx) {
  ctx.idsByObject[&go] = std::to_string(ctx.idsByObject.size() + 1);
  for (auto& child : go.children()) AssignIds(*child, ctx);
}

// Needs AssignIds to have covered the tree first: the id lookup below throws for an object without
// a number.
Json WriteTree(const GameObject& go, WriteContext& ctx) {
  Json j = Json::object();
  j["id"] = ctx.idsByObject.at(&go);
  j["name"] = go.name();
  j["active"] = go.activeSelf();
  j["layer"] = go.layer;
  j["tag"] = go.tag();
  const Transform* t = go.transform();
  j["transform"] = {{"position", FieldCodec<Vector3>::Write(t->localPosition(), ctx)},
                    {"rotation", FieldCodec<Quaternion>::Write(t->localRotation(), ctx)},
                    {"scale", FieldCodec<Vector3>::Write(t->localScale(), ctx)}};
  Json comps = Json::array();
  for (auto& c : go.components()) {
    // Already written under "transform"; as a component entry it would be refused by AddComponent
    // on reading.
    if (c.get() == t) continue;
    if (auto* missing = dynamic_cast<const MissingComponent*>(c.get())) {
      comps.push_back(missing->data);
      continue;
    }
    const ComponentType* ct = ComponentRegistry::Of(*c);
    if (!ct) continue;  // engine-internal components that are never saved
    Json cj = Json::object();
    cj["type"] = ct->name;
    if (auto* b = dynamic_cast<const Behaviour*>(c.get())) cj["enabled"] = b->enabled();
    ct->write(*c, cj, ctx);
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  Json kids = Json::array();
  for (auto& child : go.children()) kids.push_back(WriteTree(*child, ctx));
  j["children"] = std::move(kids);
  return j;
}

// Gives SceneManager the list only after all of it has been read, so a missing or malformed file
// is logged and leaves the current list in place.
bool LoadBuildList() {
  std::string file = Application::dataPath + "/Config/build.json";
  try {
    Json j = ReadJsonFile(file);
    ReadContext ctx(file);
    if (!j.is_object() || !j.contains("scenes")) ctx.Fail("expected an object with a \"scenes\" array");
    std::vector<std::string> scenes;
    auto s = ctx.Enter("scenes");
    FieldCodec<std::vector<std::string>>::Read(j["scenes"], scenes, ctx);
    SceneManager::SetBuildList(std::move(scenes));
    return true;
  } catch (const LoadError& e) {
    Debug::LogError(e.what());
  } catch (const Json::exception& e) {
    Debug::LogError(LoadError(file, "", JsonErrorReason(e)).what());
  }
  return false;
}

std::once_flag templateLoaderOnce;

// Called by the entry points that may meet a template, since Resources can load one only after its
// type has a loader. The loader just parses the file; objects are made later, from the stored
// tree.
void RegisterTemplateLoader() {
  std::call_once(templateLoaderOnce, [] {
    Resources::RegisterLoader<ObjectTemplate>(
        {".prefab.json"}, [](const std::string&, const std::string& file) -> std::shared_ptr<Asset> {
          auto t = std::make_shared<ObjectTemplate>();
          t->tree = ReadJsonFile(file);
          return t;
        });
  });
}

}  // namespace

void SceneFile::Read(Scene& scene, const Json& j, const std::string& file) {
  RegisterTemplateLoader();
  // Lasts until the function ends, so it covers both passes and lifecycle calls do not reach a
  // half-read scene.
  Lifecycle::Batch batch;
  ReadContext ctx(file);
  if (!j.is_object())
    ctx.Fail(std::string("a scene is an object with an \"objects\" array, found ") + j.type_name());
  auto it = j.find("objects");
  if (it == j.end()) ctx.Fail("a scene needs an \"objects\" array");
  auto s = ctx.Enter("objects");
  TreeReader(ctx, scene).BuildRoots(*it);
}

Json SceneFile::Write(const Scene& scene) {
  WriteContext ctx;
  auto roots = scene.GetRootGameObjects();
  // A separate loop, so that an object under the first root can refer to one under the last.
  for (GameObject* r : roots) AssignIds(*r, ctx);
  Json objects = Json::array();
  for (GameObject* r : roots) objects.push_back(WriteTree(*r, ctx));
  return {{"objects", std::move(objects)}};
}

Json SceneFile::WriteObject(const GameObject& root, bool keepExternalRefs) {
  WriteContext ctx;
  ctx.keepExternalRefs = keepExternalRefs;
  AssignIds(root, ctx);
  return WriteTree(root, ctx);
}

// Reads one tree under `parent`, or as a new root when that is null. On a LoadError the partial
// tree is gone before the error reaches the caller. `file` serves as the name used in messages, so
// it can also be a label.
GameObject* SceneFile::ReadObject(const Json& j, Scene& scene, Transform* parent, const std::string& file,
                                  bool allowExternalRefs) {
  RegisterTemplateLoader();
  ReadContext ctx(file);
  ctx.allowExternalRefs = allowExternalRefs;
  Lifecycle::Batch batch;
  return TreeReader(ctx, scene).Build(j, parent);
}

// "Main" gives "<dataPath>/Scenes/Main.scene.json".
std::string SceneFile::ScenePath(const std::string& sceneName) {
  return Application::dataPath + "/Scenes/" + sceneName + ".scene.json";
}

bool SceneFile::InstallSceneLoader() {
  RegisterTemplateLoader();
  bool ok = LoadBuildList();
  // Installed even when the build list failed to load; the returned value reports on the list
  // alone. The file is read each time the builder runs, and a LoadError is logged and turned into
  // false.
  SceneManager::SetSceneBuilder([](Scene& scene) {
    std::string file = ScenePath(scene.name());
    try {
      Read(scene, ReadJsonFile(file), file);
      return true;
    } catch (const LoadError& e) {
      Debug::LogError(std::string("Scene '") + scene.name() + "' failed to load: " + e.what());
      return false;
    }
  });
  return ok;
}

namespace {
// Passed by pointer below, where null means the pose stored in the tree is kept.
struct Pose {
  Vector3 position;
  Quaternion rotation;
};

// The copy's name and pose are set while its lifecycle is still held back, so Awake sees them.
GameObject* Copy(const Json& tree, const std::string& label, Transform* parent, bool externalRefs,
                 const std::string& name, const Pose* pose) {
  // The copy joins the scene of its parent; without a parent it goes to the active scene.
  Scene* scene = parent ? parent->gameObject()->scene() : SceneManager::GetActiveScene();
  try {
    Lifecycle::Batch batch;
    GameObject* copy = SceneFile::ReadObject(tree, *scene, parent, label, externalRefs);
    // An empty `name` takes the name read from the tree: a template called "Crate" becomes
    // "Crate(Clone)".
    copy->SetName(name.empty() ? copy->name() + "(Clone)" : name);
    if (pose) copy->transform()->SetPositionAndRotation(pose->position, pose->rotation);
    return copy;
  } catch (const LoadError& e) {
    Debug::LogError(e.what());
    return nullptr;
  }
}

// Copies by writing the original to JSON and reading that back, so the copy holds what the format
// carries. External references are switched on for both halves, as the reader has to accept what
// the writer kept.
GameObject* CopyObject(const GameObject* original, Transform* parent, const Pose* pose) {
  if (!original) {
    Debug::LogError("Instantiate: the object to copy is null");
    return nullptr;
  }
  return Copy(SceneFile::WriteObject(*original, true), "copy of " + original->path(), parent, true,
              original->name() + "(Clone)", pose);
}

GameObject* CopyTemplate(const std::string& resourcePath, Transform* parent, const Pose* pose) {
  // Has to come before the Load below, which would otherwise report that the type has no loader.
  RegisterTemplateLoader();
  std::string error;
  auto tmpl = Resources::Load<ObjectTemplate>(resourcePath, error);
  if (!tmpl) {
    Debug::LogError("Instantiate: template '" + resourcePath + "' " +
                    (error.empty() ? "not found under Resources" : "cannot be loaded: " + error));
    return nullptr;
  }
  GameObject* copy = nullptr;
  {
    // Awake runs once the template has left the chain: a copy made from Awake is no cycle.
    Lifecycle::Batch batch;
    // Locals are destroyed in reverse order, so this entry, declared after the batch, leaves the
    // chain before the batch ends. With the two lines swapped, Awake would run while the path is
    // still listed.
    InTemplateChain entry(resourcePath);
    copy = Copy(tmpl->tree, Resources::Locate(resourcePath, {".prefab.json"}), parent, false, "", pose);
  }
  return copy;
}
}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  return CopyObject(original, parent, nullptr);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
  const Pose pose{position, rotation};
  // The pose is a local here; its address is used only until the call returns.
  return CopyObject(original, parent, &pose);
}

GameObject* InstantiateTemplate(const std::string& resourcePath, Transform* parent) {
  return CopyTemplate(resourcePath, parent, nullptr);
}

GameObject* InstantiateTemplate(const std::string& resourcePath, Vector3 position, Quaternion rotation,
                                Transform* parent) {
  const Pose pose{position, rotation};
  return CopyTemplate(resourcePath, parent, &pose);
}

}  // namespace engine
