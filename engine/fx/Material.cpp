/*
 * Converts materials to and from JSON and resolves material fields, which hold a path, an inline
 * object or null. FromJson starts from the defaults and overwrites only the keys present, while
 * the ReadContext follows the nesting so that an error can name its place. ToJson writes the same
 * shape back. The codec at the end picks the form: a material with a resource path is stored as a
 * reference, one without carries its own data.
 */
#include "engine/fx/Material.h"

#include "engine/io/FieldTable.h"
#include "engine/io/FileRead.h"

namespace engine {

// Since the path is not copied, the codec's Write stores a clone inline with its own values rather
// than as a reference to the original.
std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>();
  copy->SetName(name() + " (Instance)");
  copy->shader = shader;
  copy->color = color;
  copy->mainTexture = mainTexture;  // textures are shared, as the instance only changes parameters
  copy->floats = floats;
  copy->colors = colors;
  return copy;
}

std::shared_ptr<Material> Material::FromJson(const Json& j, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail(std::string("expected a material object, found ") + j.type_name());
  auto m = std::make_shared<Material>();
  if (auto it = j.find("name"); it != j.end()) {
    // Held until the block ends, so that an error raised while reading the value is reported under
    // this key.
    auto s = ctx.Enter("name");
    std::string name;
    FieldCodec<std::string>::Read(*it, name, ctx);
    m->SetName(std::move(name));
  }
  if (auto it = j.find("shader"); it != j.end()) {
    auto s = ctx.Enter("shader");
    FieldCodec<std::string>::Read(*it, m->shader, ctx);
    if (m->shader.empty()) ctx.Fail("the shader name is empty");
  }
  if (auto it = j.find("color"); it != j.end()) {
    auto s = ctx.Enter("color");
    FieldCodec<Color>::Read(*it, m->color, ctx);
  }
  if (auto it = j.find("mainTexture"); it != j.end()) {
    auto s = ctx.Enter("mainTexture");
    FieldCodec<std::shared_ptr<Texture2D>>::Read(*it, m->mainTexture, ctx);
  }
  if (auto it = j.find("floats"); it != j.end()) {
    auto s = ctx.Enter("floats");
    if (!it->is_object())
      ctx.Fail(std::string("expected an object of named numbers, found ") + it->type_name());
    for (auto f = it->begin(); f != it->end(); ++f) {
      auto fs = ctx.Enter(f.key());
      // The index operator first creates the entry as 0, and the codec then fills it in place.
      FieldCodec<float>::Read(f.value(), m->floats[f.key()], ctx);
    }
  }
  if (auto it = j.find("colors"); it != j.end()) {
    auto s = ctx.Enter("colors");
    if (!it->is_object())
      ctx.Fail(std::string("expected an object of named colours, found ") + it->type_name());
    for (auto c = it->begin(); c != it->end(); ++c) {
      auto cs = ctx.Enter(c.key());
      Color value;
      FieldCodec<Color>::Read(c.value(), value, ctx);
      // Going through SetColor sends a "_Color" entry to the main colour; as this block runs last,
      // it overrides the "color" key.
      m->SetColor(c.key(), value);
    }
  }
  return m;
}

Json Material::ToJson() const {
  WriteContext wctx;
  Json j = Json::object();
  // An unnamed material leaves the key out, and FromJson then leaves the name unset.
  if (!name().empty()) j["name"] = name();
  j["shader"] = shader;
  j["color"] = FieldCodec<Color>::Write(color, wctx);
  j["mainTexture"] = FieldCodec<std::shared_ptr<Texture2D>>::Write(mainTexture, wctx);
  Json f = Json::object();
  for (auto& [k, v] : floats) f[k] = v;
  j["floats"] = std::move(f);
  Json c = Json::object();
  for (auto& [k, v] : colors) c[k] = FieldCodec<Color>::Write(v, wctx);
  j["colors"] = std::move(c);
  return j;
}

std::shared_ptr<Material> Material::LoadFile(const std::string& file) {
  Json j = ReadJsonFile(file);
  ReadContext ctx(file);
  return FromJson(j, ctx);
}

void FieldCodec<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& m,
                                                 ReadContext& ctx) {
  if (j.is_object()) {
    m = Material::FromJson(j, ctx);
    return;
  }
  if (j.is_null()) {
    m = nullptr;
    return;
  }
  detail::Expect(j.is_string(), j, "a material path, an inline material or null", ctx);
  // The asset arrives as its base type; the cast yields null if it is not a Material.
  m = std::dynamic_pointer_cast<Material>(LoadAssetForField(j.get<std::string>(), typeid(Material), ctx));
}

Json FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& m, WriteContext&) {
  if (!m) return nullptr;
  // The path wins over the current values, so changes made in memory to a loaded material are not
  // written here.
  if (!m->resourcePath().empty()) return m->resourcePath();
  return m->ToJson();
}

}  // namespace engine
