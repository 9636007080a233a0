#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/io/FieldTable.h"
#include "engine/io/FileRead.h"
#include "engine/io/Resources.h"

namespace engine {

// A JSON resource holding a list of typed records, read through the record type's field table:
//
//   struct SkinRecord { std::string id; int price = 0;
//                       static void Reflect(FieldTable<SkinRecord>& t); };
//   auto skins = LoadRecords<SkinRecord>("Skins/SkinData");   // Resources/Skins/SkinData.json
//
// The file is an array of objects, one per record; a missing key keeps the record's default, an
// unknown key is a warning. Loaded once and shared like any resource. A missing file gives null; a
// malformed one gives null and logs a LoadError naming the file, the JSON path and the reason.
template <class T>
class RecordAsset final : public Asset {
 public:
  std::vector<T> records;

  static std::shared_ptr<Asset> Read(const Json& document, const std::string& file) {
    ReadContext ctx(file);
    auto asset = std::make_shared<RecordAsset>();
    detail::Expect(document.is_array(), document, "an array of records", ctx);
    asset->records.reserve(document.size());
    for (std::size_t i = 0; i < document.size(); ++i) {
      auto s = ctx.Enter(i);
      T record{};
      FieldCodec<T>::Read(document[i], record, ctx);
      asset->records.push_back(std::move(record));
    }
    return asset;
  }
};

template <class T>
std::shared_ptr<const std::vector<T>> LoadRecords(const std::string& path) {
  static_assert(Reflectable<T>, "a record type declares its fields with a static Reflect");
  static std::once_flag registered;
  std::call_once(registered, [] {
    Resources::RegisterLoader<RecordAsset<T>>({".json"}, [](const std::string&, const std::string& file) {
      return RecordAsset<T>::Read(ReadJsonFile(file), file);
    });
  });
  auto asset = Resources::Load<RecordAsset<T>>(path);
  if (!asset) return nullptr;
  return std::shared_ptr<const std::vector<T>>(asset, &asset->records);
}

}  // namespace engine
