#pragma once
// What a component header needs to declare its serialized fields, without the JSON library:
//
//   class Balloon : public MonoBehaviour {
//    public:
//     TETHERED_BASE(MonoBehaviour);
//     float lift = 1;
//     static void Reflect(engine::FieldTable<Balloon>& t);  // defined in Balloon.cpp
//   };
//
// The .cpp includes engine/io/FieldTable.h, defines Reflect and registers the type with
// TETHERED_COMPONENT(Balloon) (engine/io/ComponentRegistry.h).
namespace engine {

template <class C>
class FieldTable;
template <class T>
struct FieldCodec;
class ReadContext;
class WriteContext;

namespace detail {
// The class that declared a TETHERED_BASE marker (found through the marker's member pointer type,
// which names the declaring class even when the marker is inherited).
template <class M>
struct FieldBaseDeclarer;
template <class D, class B>
struct FieldBaseDeclarer<void (D::*)(B*) const> {
  using type = D;
};
}  // namespace detail

}  // namespace engine

// Names the class whose serialized fields come before this class's own (its direct base). Every
// component with its own Reflect declares it, in a public section; the field table checks at
// compile time that it is declared by the class itself, so a forgotten one is an error instead of
// a base field silently lost.
#define TETHERED_BASE(...)               \
  using TetheredFieldBase = __VA_ARGS__; \
  void TetheredFieldBaseOf_(TetheredFieldBase*) const
