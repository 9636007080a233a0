// Must not compile: a component with fields must say which base's fields come first.
#include "engine/io/FieldTable.h"

struct Lonely : engine::Behaviour {
  float a = 0;
  static void Reflect(engine::FieldTable<Lonely>& t) { t.Field("a", &Lonely::a); }
};

int main() { return static_cast<int>(engine::FieldTable<Lonely>::Of().entries().size()); }
