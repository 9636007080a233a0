#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/fx/Texture2D.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/io/JsonFwd.h"
#include "engine/math/Color.h"

namespace engine {

// Shader name, colour, texture and named float properties. Loaded from JSON resources; a renderer's
// `material` is a per-renderer instance, its `sharedMaterial` the loaded asset itself.
class Material final : public Asset {
 public:
  std::string shader = "Standard";
  Color color = Color::white();
  std::shared_ptr<Texture2D> mainTexture;
  std::map<std::string, float> floats;
  std::map<std::string, Color> colors;

  void SetFloat(const std::string& name, float value) { floats[name] = value; }
  float GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
  }
  bool HasProperty(const std::string& name) const { return floats.count(name) || colors.count(name); }
  void SetColor(const std::string& name, Color c) {
    if (name == "_Color")
      color = c;
    else
      colors[name] = c;
  }
  Color GetColor(const std::string& name) const {
    if (name == "_Color") return color;
    auto it = colors.find(name);
    return it == colors.end() ? Color::white() : it->second;
  }

  // A copy with no resource path, named "<name> (Instance)".
  std::shared_ptr<Material> Clone() const;

  // Material files are "<path>.mat.json" under Resources (Resources::Load<Material>("Materials/Rope")
  // reads Materials/Rope.mat.json); the same object form appears inline in scene files for
  // instances, which have no path of their own:
  //   {"shader": "Standard", "color": [1, 0.5, 0, 1] or "#ff8000", "mainTexture": "Textures/Fur",
  //    "floats": {"_Glossiness": 0.2}, "colors": {"_EmissionColor": "#000000"}}
  // Missing keys keep their defaults. Throws LoadError (through ctx) on a malformed value.
  static std::shared_ptr<Material> FromJson(const Json& j, ReadContext& ctx);
  Json ToJson() const;
  static std::shared_ptr<Material> LoadFile(const std::string& file);
};

// Material fields: a loaded material is written as its resource path; an instance (made by
// renderer.material or a script) has no path, so it is written inline to survive copies and saves.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static void Read(const Json& j, std::shared_ptr<Material>& m, ReadContext& ctx);
  static Json Write(const std::shared_ptr<Material>& m, WriteContext& ctx);
};

}  // namespace engine
