// Must not compile: a range only applies to numbers.
#include <string>

#include "engine/io/FieldTable.h"

struct Named {
  std::string name;
  static void Reflect(engine::FieldTable<Named>& t) { t.Field("name", &Named::name).Range("a", "z"); }
};

int main() { return static_cast<int>(engine::FieldTable<Named>::Of().entries().size()); }
