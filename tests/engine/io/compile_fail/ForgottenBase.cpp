// Must not compile: Derived has fields of its own but no TETHERED_BASE of its own, so its table
// would start from Base's base and lose Base's fields.
#include "engine/io/FieldTable.h"

struct Base : engine::Behaviour {
  TETHERED_BASE(engine::Behaviour);
  float a = 0;
  static void Reflect(engine::FieldTable<Base>& t) { t.Field("a", &Base::a); }
};
struct Derived : Base {
  float b = 0;
  static void Reflect(engine::FieldTable<Derived>& t) { t.Field("b", &Derived::b); }
};

int main() { return static_cast<int>(engine::FieldTable<Derived>::Of().entries().size()); }
