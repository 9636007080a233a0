/*
 * Turns the JSON text of the panel list into UIPanelInfo entries, kept in document order with
 * repeated types included. A ReadContext follows the walk down through the document, so a failure
 * is reported with the path to the value that caused it.
 */
#include "game/ui/UIPanelInfoList.h"

#include <nlohmann/json.hpp>

#include "engine/io/FileRead.h"

namespace {

std::string ReadString(const engine::Json& owner, const char* member, engine::ReadContext& ctx) {
  // An absent member gives an empty string, while one that is present with another type, null
  // included, fails.
  auto it = owner.find(member);
  if (it == owner.end()) return {};
  auto scope = ctx.Enter(member);
  if (!it->is_string()) ctx.Fail(std::string("expected a string, found ") + it->type_name());
  return it->get<std::string>();
}

}  // namespace

UIPanelInfoList UIPanelInfoList::FromJson(const std::string& text, const std::string& file) {
  const engine::Json document = engine::ParseJsonText(text, file);
  engine::ReadContext ctx(file);
  if (!document.is_object()) ctx.Fail(std::string("expected an object, found ") + document.type_name());
  UIPanelInfoList list;
  auto entries = document.find("panelInfoList");
  if (entries == document.end()) return list;
  auto scope = ctx.Enter("panelInfoList");
  if (!entries->is_array()) ctx.Fail(std::string("expected an array, found ") + entries->type_name());
  list.panelInfoList.reserve(entries->size());
  for (std::size_t i = 0; i < entries->size(); ++i) {
    // The scope lasts for one pass, so a bad member of the second entry is reported under index 1.
    auto entryScope = ctx.Enter(i);
    const engine::Json& entry = (*entries)[i];
    if (!entry.is_object()) ctx.Fail(std::string("expected an object, found ") + entry.type_name());
    UIPanelInfo info;
    info.panelType = ReadString(entry, "panelType", ctx);
    info.path = ReadString(entry, "path", ctx);
    list.panelInfoList.push_back(std::move(info));
  }
  return list;
}
