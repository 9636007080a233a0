#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/io/SerializeContext.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"

namespace engine {

// Serialized fields are declared once per class, in a static Reflect function that both reading and
// writing use:
//
//   static void Reflect(FieldTable<Rigidbody>& t) {
//     t.Field("mass", &Rigidbody::mass);
//     t.Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity);
//   }
//
// Supported field types: bool, integers, float, double, std::string, Vector2/3/4, Quaternion,
// Color, enums (member names; integers accepted), Ref<GameObject>, Ref<SomeComponent>,
// std::shared_ptr<SomeAsset> (resource path), std::vector of these, and any struct with its own
// Reflect (a JSON object).

template <class T>
struct FieldCodec;

template <class C>
class FieldTable;

template <class T>
concept Reflectable = requires(FieldTable<T>& t) {
  T::Reflect(t);
};

// A base class declares `template <class C> static void Reflect(FieldTable<C>& t)` so that its
// subclasses' Reflect can call it first and add their own fields.
template <class C>
class FieldTable {
 public:
  struct Entry {
    std::string name;
    std::function<void(C&, const Json&, ReadContext&)> read;
    std::function<Json(const C&, WriteContext&)> write;
  };

  template <class T, class B>
  requires std::is_base_of_v<B, C> FieldTable& Field(const char* name, T B::*member) {
    entries_.push_back(
        {name,
         [member](C& obj, const Json& j, ReadContext& ctx) { FieldCodec<T>::Read(j, obj.*member, ctx); },
         [member](const C& obj, WriteContext& ctx) { return FieldCodec<T>::Write(obj.*member, ctx); }});
    return *this;
  }

  // A value read through a getter and written through a setter (fields whose change has effects).
  template <class G, class S>
  FieldTable& Property(const char* name, G getter, S setter) {
    using T = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
    entries_.push_back({name,
                        [setter](C& obj, const Json& j, ReadContext& ctx) {
                          T value{};
                          FieldCodec<T>::Read(j, value, ctx);
                          std::invoke(setter, obj, value);
                        },
                        [getter](const C& obj, WriteContext& ctx) {
                          return FieldCodec<T>::Write(std::invoke(getter, obj), ctx);
                        }});
    return *this;
  }

  const std::vector<Entry>& entries() const { return entries_; }

  // Reads every field present in `j` (missing fields keep their defaults). Unknown names are
  // ignored so that files from newer builds still load.
  void Read(C& obj, const Json& j, ReadContext& ctx) const {
    for (auto& e : entries_) {
      auto it = j.find(e.name);
      if (it == j.end()) continue;
      auto scope = ctx.Enter(e.name);
      e.read(obj, *it, ctx);
    }
  }
  void Write(const C& obj, Json& out, WriteContext& ctx) const {
    for (auto& e : entries_) out[e.name] = e.write(obj, ctx);
  }

  static const FieldTable& Of() {
    static const FieldTable table = [] {
      FieldTable t;
      if constexpr (Reflectable<C>) C::Reflect(t);
      return t;
    }();
    return table;
  }

 private:
  std::vector<Entry> entries_;
};

namespace detail {
inline const char* JsonTypeName(const Json& j) { return j.type_name(); }
inline void Expect(bool ok, const Json& j, const char* what, ReadContext& ctx) {
  if (!ok) ctx.Fail(std::string("expected ") + what + ", found " + JsonTypeName(j));
}
inline float ReadFloat(const Json& j, ReadContext& ctx) {
  Expect(j.is_number(), j, "a number", ctx);
  return j.get<float>();
}
template <std::size_t N>
void ReadFloats(const Json& j, float (&out)[N], ReadContext& ctx, const char* what) {
  Expect(j.is_array() && j.size() == N, j, what, ctx);
  for (std::size_t i = 0; i < N; ++i) {
    auto s = ctx.Enter(i);
    out[i] = ReadFloat(j[i], ctx);
  }
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, bool& v, ReadContext& ctx) {
    detail::Expect(j.is_boolean() || j.is_number_integer(), j, "a boolean", ctx);
    v = j.is_boolean() ? j.get<bool>() : j.get<long long>() != 0;
  }
  static Json Write(bool v, WriteContext&) { return v; }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldCodec<T> {
  static void Read(const Json& j, T& v, ReadContext& ctx) {
    detail::Expect(j.is_number_integer() ||
                       (j.is_number_float() && j.get<double>() == static_cast<long long>(j.get<double>())),
                   j, "an integer", ctx);
    v = static_cast<T>(j.is_number_integer() ? j.get<long long>() : static_cast<long long>(j.get<double>()));
  }
  static Json Write(T v, WriteContext&) { return v; }
};

template <class T>
requires std::is_floating_point_v<T>
struct FieldCodec<T> {
  static void Read(const Json& j, T& v, ReadContext& ctx) {
    detail::Expect(j.is_number(), j, "a number", ctx);
    v = j.get<T>();
  }
  static Json Write(T v, WriteContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& v, ReadContext& ctx) {
    detail::Expect(j.is_string(), j, "a string", ctx);
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v, WriteContext&) { return v; }
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
  static void Read(const Json& j, E& v, ReadContext& ctx) {
    if (j.is_number_integer()) {
      v = static_cast<E>(j.get<long long>());
      return;
    }
    if constexpr (NamedEnum<E>) {
      detail::Expect(j.is_string(), j, "an enum member name or integer", ctx);
      auto parsed = EnumFromString<E>(j.get<std::string>());
      if (!parsed) ctx.Fail("'" + j.get<std::string>() + "' is not a member of the enumeration");
      v = *parsed;
    } else {
      detail::Expect(false, j, "an integer", ctx);
    }
  }
  static Json Write(E v, WriteContext&) {
    if constexpr (NamedEnum<E>) {
      if (const char* n = EnumToString(v)) return n;
    }
    return static_cast<long long>(v);
  }
};

template <>
struct FieldCodec<Vector2> {
  static void Read(const Json& j, Vector2& v, ReadContext& ctx) {
    float f[2];
    detail::ReadFloats(j, f, ctx, "an array of 2 numbers");
    v = {f[0], f[1]};
  }
  static Json Write(Vector2 v, WriteContext&) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vector3> {
  static void Read(const Json& j, Vector3& v, ReadContext& ctx) {
    float f[3];
    detail::ReadFloats(j, f, ctx, "an array of 3 numbers");
    v = {f[0], f[1], f[2]};
  }
  static Json Write(Vector3 v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Vector4> {
  static void Read(const Json& j, Vector4& v, ReadContext& ctx) {
    float f[4];
    detail::ReadFloats(j, f, ctx, "an array of 4 numbers");
    v = {f[0], f[1], f[2], f[3]};
  }
  static Json Write(Vector4 v, WriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};

// Rotations: [x, y, z, w] as stored, or [x, y, z] Euler degrees for hand-written files.
template <>
struct FieldCodec<Quaternion> {
  static void Read(const Json& j, Quaternion& q, ReadContext& ctx) {
    detail::Expect(j.is_array() && (j.size() == 3 || j.size() == 4), j, "an array of 3 (Euler) or 4 numbers",
                   ctx);
    if (j.size() == 3) {
      float f[3];
      detail::ReadFloats(j, f, ctx, "an array of 3 numbers");
      q = Quaternion::Euler(f[0], f[1], f[2]);
    } else {
      float f[4];
      detail::ReadFloats(j, f, ctx, "an array of 4 numbers");
      q = Quaternion{f[0], f[1], f[2], f[3]};
    }
  }
  static Json Write(Quaternion q, WriteContext&) { return Json::array({q.x, q.y, q.z, q.w}); }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static void Read(const Json& j, Color& c, ReadContext& ctx);
  static Json Write(Color c, WriteContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <>
struct FieldCodec<Ref<GameObject>> {
  static void Read(const Json& j, Ref<GameObject>& r, ReadContext& ctx) { r = ctx.ResolveObject(j); }
  static Json Write(const Ref<GameObject>& r, WriteContext& ctx) { return ctx.RefTo(r.get()); }
};

const char* RegisteredComponentName(const Component* c);

template <class T>
requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
  static void Read(const Json& j, Ref<T>& r, ReadContext& ctx) {
    GameObject* go = ctx.ResolveObject(j);
    if (!go) {
      r = nullptr;
      return;
    }
    T* found = nullptr;
    if (j.is_object() && j.contains("index")) {
      // {"ref": id, "component": "X", "index": n}: the n-th component of that type.
      auto all = go->GetComponents<T>();
      std::size_t idx = j["index"].is_number_integer() ? j["index"].get<std::size_t>() : 0;
      found = idx < all.size() ? all[idx] : nullptr;
    } else {
      found = go->GetComponent<T>();
    }
    if (!found) ctx.Fail("object '" + go->name() + "' has no component of the referenced type");
    r = found;
  }
  static Json Write(const Ref<T>& r, WriteContext& ctx) {
    T* c = r.get();
    if (!c) return nullptr;
    Json j = ctx.RefTo(c->gameObject(), RegisteredComponentName(c));
    if (j.is_object()) {
      auto all = c->gameObject()->template GetComponents<T>();
      for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == c && i > 0) j["index"] = i;
    }
    return j;
  }
};

// Loads a resource by path for an asset field; defined with Resources.
std::shared_ptr<Asset> LoadAssetForField(const std::string& path, const std::type_info& type,
                                         ReadContext& ctx);

template <class A>
requires std::is_base_of_v<Asset, A>
struct FieldCodec<std::shared_ptr<A>> {
  static void Read(const Json& j, std::shared_ptr<A>& a, ReadContext& ctx) {
    if (j.is_null()) {
      a = nullptr;
      return;
    }
    detail::Expect(j.is_string(), j, "a resource path or null", ctx);
    a = std::dynamic_pointer_cast<A>(LoadAssetForField(j.get<std::string>(), typeid(A), ctx));
  }
  static Json Write(const std::shared_ptr<A>& a, WriteContext&) {
    if (!a || a->resourcePath().empty()) return nullptr;
    return a->resourcePath();
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
    detail::Expect(j.is_array(), j, "an array", ctx);
    v.clear();
    v.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      auto s = ctx.Enter(i);
      T item{};
      FieldCodec<T>::Read(j[i], item, ctx);
      v.push_back(std::move(item));
    }
  }
  static Json Write(const std::vector<T>& v, WriteContext& ctx) {
    Json out = Json::array();
    for (auto& item : v) out.push_back(FieldCodec<T>::Write(item, ctx));
    return out;
  }
};

template <class S>
requires(Reflectable<S> && !std::is_base_of_v<Object, S>) struct FieldCodec<S> {
  static void Read(const Json& j, S& v, ReadContext& ctx) {
    detail::Expect(j.is_object(), j, "an object", ctx);
    FieldTable<S>::Of().Read(v, j, ctx);
  }
  static Json Write(const S& v, WriteContext& ctx) {
    Json out = Json::object();
    FieldTable<S>::Of().Write(v, out, ctx);
    return out;
  }
};

}  // namespace engine
