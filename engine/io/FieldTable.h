#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/io/SerializeContext.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"

namespace engine {

// Serialized fields are declared once per class, in a static Reflect function that both reading and
// writing use. The header declares it (engine/io/FieldTableFwd.h is enough there), the .cpp defines it:
//
//   class Rope : public Behaviour {
//     TETHERED_BASE(Behaviour);
//     static void Reflect(FieldTable<Rope>& t);
//   };
//   void Rope::Reflect(FieldTable<Rope>& t) {
//     t.Field("iterations", &Rope::iterations).Range(1, 64);
//     t.Property("stretchingScale", &Rope::stretchingScale, &Rope::SetStretchingScale);
//   }
//
// A class's table starts with its base's (TETHERED_BASE names it; a component with a Reflect of its
// own that forgets it does not compile); a class without a Reflect of its own has its base's fields.
// A plain struct that inherits fields declares TETHERED_BASE too (nothing can tell it forgot).
// A number outside a declared Range, or outside what the field's type holds, is a LoadError.
// Supported field types: bool, integers, float, double, std::string,
// Vector2/3/4, Quaternion, Color, enums (member names; integers accepted when they are members),
// Ref<GameObject>, Ref<SomeComponent>, std::shared_ptr<SomeAsset> (resource path), std::vector of
// these, and any struct with its own Reflect (a JSON object).

namespace detail {
template <class C>
concept OwnFields = requires {
  static_cast<void (*)(FieldTable<C>&)>(&C::Reflect);
};
template <class X>
X* ReflectOwner(void (*)(FieldTable<X>&));
// C has no Reflect of its own but sees one of a base class.
template <class C>
concept InheritedFields = !OwnFields<C> && requires {
  ReflectOwner(&C::Reflect);
};
template <class C>
concept HasBaseMarker = requires {
  typename C::TetheredFieldBase;
  &C::TetheredFieldBaseOf_;
};

template <class T>
struct FieldRange {
  bool active = false;
  T lo{}, hi{};
};
std::string FormatNumber(double v);
}  // namespace detail

template <class T>
concept Reflectable = detail::OwnFields<T> || detail::InheritedFields<T>;

template <class C>
class FieldTable {
 public:
  struct Entry {
    std::string name;
    std::function<void(C&, const Json&, ReadContext&)> read;
    std::function<Json(const C&, WriteContext&)> write;
  };

  // What Field and Property return: the field just declared, to add a range to, and the table's
  // own Field and Property, so declarations chain.
  template <class T>
  class Declared {
   public:
    Declared(FieldTable& table, std::shared_ptr<detail::FieldRange<T>> range)
        : table_(table), range_(std::move(range)) {}
    // A value outside [lo, hi] is a load error naming the file, the path and both bounds.
    Declared& Range(T lo, T hi) requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
      *range_ = {true, lo, hi};
      return *this;
    }
    template <class... A>
    decltype(auto) Field(A&&... a) {
      return table_.Field(std::forward<A>(a)...);
    }
    template <class... A>
    decltype(auto) Property(A&&... a) {
      return table_.Property(std::forward<A>(a)...);
    }

   private:
    FieldTable& table_;
    std::shared_ptr<detail::FieldRange<T>> range_;
  };

  template <class T, class B>
  requires std::is_base_of_v<B, C> Declared<T> Field(const char* name, T B::*member) {
    auto range = std::make_shared<detail::FieldRange<T>>();
    entries_.push_back(
        {name,
         [member, range](C& obj, const Json& j, ReadContext& ctx) {
           FieldCodec<T>::Read(j, obj.*member, ctx);
           CheckRange(obj.*member, *range, ctx);
         },
         [member](const C& obj, WriteContext& ctx) { return FieldCodec<T>::Write(obj.*member, ctx); }});
    return Declared<T>(*this, std::move(range));
  }

  // A value read through a getter and written through a setter (fields whose change has effects).
  template <class G, class S>
  auto Property(const char* name, G getter, S setter) {
    using T = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
    auto range = std::make_shared<detail::FieldRange<T>>();
    entries_.push_back({name,
                        [getter, setter, range](C& obj, const Json& j, ReadContext& ctx) {
                          // Starts from the current value, so a partial struct keeps the rest.
                          T value = std::invoke(getter, std::as_const(obj));
                          FieldCodec<T>::Read(j, value, ctx);
                          CheckRange(value, *range, ctx);
                          std::invoke(setter, obj, value);
                        },
                        [getter](const C& obj, WriteContext& ctx) {
                          return FieldCodec<T>::Write(std::invoke(getter, obj), ctx);
                        }});
    return Declared<T>(*this, std::move(range));
  }

  const std::vector<Entry>& entries() const { return entries_; }
  const Entry* Find(std::string_view name) const {
    for (auto& e : entries_)
      if (e.name == name) return &e;
    return nullptr;
  }

  // Reads every field present in `j` (missing fields keep their defaults). A key that is neither a
  // field nor one of `reservedKeys` is a warning naming the file, the path and the key: the rest
  // still loads, so files from newer builds open, and a typo is seen at once.
  void Read(C& obj, const Json& j, ReadContext& ctx,
            std::initializer_list<std::string_view> reservedKeys = {}) const {
    for (auto& e : entries_) {
      auto it = j.find(e.name);
      if (it == j.end()) continue;
      auto scope = ctx.Enter(e.name);
      e.read(obj, *it, ctx);
    }
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (Find(key)) continue;
      bool reserved = false;
      for (std::string_view r : reservedKeys) reserved = reserved || r == key;
      if (!reserved) ctx.WarnUnknownKey(key);
    }
  }
  void Write(const C& obj, Json& out, WriteContext& ctx) const {
    for (auto& e : entries_) out[e.name] = e.write(obj, ctx);
  }

  static const FieldTable& Of() {
    static const FieldTable table = Build();
    return table;
  }

 private:
  template <class T>
  static void CheckRange(const T& v, const detail::FieldRange<T>& r, ReadContext& ctx) {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
      if (r.active && (v < r.lo || v > r.hi))
        ctx.Fail("must be in " + detail::FormatNumber(static_cast<double>(r.lo)) + ".." +
                 detail::FormatNumber(static_cast<double>(r.hi)) + ", found " +
                 detail::FormatNumber(static_cast<double>(v)));
    }
  }

  template <class B>
  void AppendBase(const FieldTable<B>& base) {
    for (auto& e : base.entries())
      entries_.push_back(
          {e.name,
           [read = e.read](C& obj, const Json& j, ReadContext& ctx) { read(static_cast<B&>(obj), j, ctx); },
           [write = e.write](const C& obj, WriteContext& ctx) {
             return write(static_cast<const B&>(obj), ctx);
           }});
  }

  static FieldTable Build() {
    FieldTable t;
    if constexpr (detail::OwnFields<C>) {
      if constexpr (detail::HasBaseMarker<C>) {
        using Declarer = typename detail::FieldBaseDeclarer<decltype(&C::TetheredFieldBaseOf_)>::type;
        static_assert(std::is_same_v<Declarer, C>,
                      "this class has a Reflect of its own but inherits its base's TETHERED_BASE: declare "
                      "TETHERED_BASE(<its direct base>) in it, or its base's fields are lost");
        using B = typename C::TetheredFieldBase;
        static_assert(std::is_base_of_v<B, C> && !std::is_same_v<B, C>,
                      "TETHERED_BASE names a class this class does not derive from");
        t.AppendBase(FieldTable<B>::Of());
      } else {
        static_assert(
            !std::is_base_of_v<Component, C>,
            "a component with a Reflect of its own declares its direct base with TETHERED_BASE(...)");
      }
      C::Reflect(t);
    } else if constexpr (detail::InheritedFields<C>) {
      using Owner = std::remove_pointer_t<decltype(detail::ReflectOwner(&C::Reflect))>;
      static_assert(std::is_base_of_v<Owner, C>);
      t.AppendBase(FieldTable<Owner>::Of());
    }
    for (std::size_t i = 0; i < t.entries_.size(); ++i)
      for (std::size_t k = 0; k < i; ++k)
        if (t.entries_[i].name == t.entries_[k].name)
          throw std::logic_error("the field \"" + t.entries_[i].name + "\" is declared twice (" +
                                 typeid(C).name() + ")");
    return t;
  }

  template <class>
  friend class FieldTable;
  std::vector<Entry> entries_;
};

namespace detail {
inline const char* JsonTypeName(const Json& j) { return j.type_name(); }
inline void Expect(bool ok, const Json& j, const char* what, ReadContext& ctx) {
  if (!ok) ctx.Fail(std::string("expected ") + what + ", found " + JsonTypeName(j));
}
template <class T>
[[noreturn]] void FailIntegerRange(const std::string& found, ReadContext& ctx) {
  ctx.Fail("expected an integer in " + std::to_string(std::numeric_limits<T>::min()) + ".." +
           std::to_string(std::numeric_limits<T>::max()) + ", found " + found);
}
// An integer of T's range exactly: a JSON integer, or a number with no fraction (1e3). Never wraps.
template <class T>
T ReadInteger(const Json& j, ReadContext& ctx) {
  if (j.is_number_unsigned()) {
    auto u = j.get<std::uint64_t>();
    if (!std::in_range<T>(u)) FailIntegerRange<T>(std::to_string(u), ctx);
    return static_cast<T>(u);
  }
  if (j.is_number_integer()) {
    auto i = j.get<std::int64_t>();
    if (!std::in_range<T>(i)) FailIntegerRange<T>(std::to_string(i), ctx);
    return static_cast<T>(i);
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    Expect(std::isfinite(d) && d == std::trunc(d), j, "an integer", ctx);
    // ±2^63 bounds the cast; T's own range is checked after it.
    if (!(d >= -0x1p63 && d < 0x1p63) || !std::in_range<T>(static_cast<std::int64_t>(d)))
      FailIntegerRange<T>(FormatNumber(d), ctx);
    return static_cast<T>(static_cast<std::int64_t>(d));
  }
  Expect(false, j, "an integer", ctx);
  return T{};
}
// A float or double; a value the type cannot hold (1e300 into a float) is an error, not infinity.
template <class T>
T ReadReal(const Json& j, ReadContext& ctx) {
  Expect(j.is_number(), j, "a number", ctx);
  double d = j.get<double>();
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max())))
    ctx.Fail(std::string("expected a number in the range of a ") + (sizeof(T) == 4 ? "float" : "double") +
             ", found " + FormatNumber(d));
  return static_cast<T>(d);
}
inline float ReadFloat(const Json& j, ReadContext& ctx) { return ReadReal<float>(j, ctx); }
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
    v = j.is_boolean() ? j.get<bool>()
                       : (j.is_number_unsigned() ? j.get<std::uint64_t>() != 0 : j.get<std::int64_t>() != 0);
  }
  static Json Write(bool v, WriteContext&) { return v; }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldCodec<T> {
  static void Read(const Json& j, T& v, ReadContext& ctx) { v = detail::ReadInteger<T>(j, ctx); }
  static Json Write(T v, WriteContext&) { return v; }
};

template <class T>
requires std::is_floating_point_v<T>
struct FieldCodec<T> {
  static void Read(const Json& j, T& v, ReadContext& ctx) { v = detail::ReadReal<T>(j, ctx); }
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
      auto raw = detail::ReadInteger<std::underlying_type_t<E>>(j, ctx);
      if constexpr (NamedEnum<E>) {
        if (!IsEnumValue(static_cast<E>(raw)))
          ctx.Fail(std::to_string(raw) + " is not a member of the enumeration" +
                   (EnumFlags<E>::value ? " nor a combination of its flags" : ""));
      }
      v = static_cast<E>(raw);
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
      std::size_t idx = 0;
      {
        auto s = ctx.Enter("index");
        idx = detail::ReadInteger<std::size_t>(j["index"], ctx);
      }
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
