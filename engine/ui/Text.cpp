/*
 * Ties the field names used in files to the text element's string, font, alignment and shadow
 * members, and registers the component.
 */
#include "engine/ui/Text.h"

#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

namespace engine {

void Text::Reflect(FieldTable<Text>& t) {
  t.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("fontStyle", &Text::fontStyle)
      .Field("alignment", &Text::alignment)
      .Field("shadowColor", &Text::shadowColor)
      .Field("shadowOffset", &Text::shadowOffset);
}

TETHERED_COMPONENT(Text)

}  // namespace engine
