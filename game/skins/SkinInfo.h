#pragma once
#include <memory>
#include <string>

#include "engine/core/EnumNames.h"
#include "engine/io/FieldTableFwd.h"

namespace engine {
class Material;
class Sprite;
}  // namespace engine

enum class SkinType : int { SkinMaterial = 0, SkinModel = 1 };
// How the shop grants a skin.
enum class GetWay : int { WatchAd = 0, CoinBuy = 1 };

TETHERED_ENUM_NAMES(SkinType, {"SkinMaterial", SkinType::SkinMaterial}, {"SkinModel", SkinType::SkinModel})
TETHERED_ENUM_NAMES(GetWay, {"WatchAd", GetWay::WatchAd}, {"CoinBuy", GetWay::CoinBuy})

// One skin of the catalogue. The resources are looked up by path at every read, so a skin whose
// files change on disk needs no reload of the catalogue.
struct SkinInfo {
  std::string SkinName;
  std::string ID;
  SkinType skinType = SkinType::SkinMaterial;
  std::string catModelName = "CatPrefab";
  std::string dogModelName = "DogPrefab";
  std::string catMatName = "CatMat";
  std::string dogMatName = "DogMat";
  std::string ropeMatName = "RopeMat";
  GetWay getWay = GetWay::WatchAd;
  int CoinCost = 0;

  static void Reflect(engine::FieldTable<SkinInfo>& t);

  // "Icon/<ID>", null when there is none.
  std::shared_ptr<engine::Sprite> Icon() const;
  // A missing material falls back to the default skin's of the same role.
  std::shared_ptr<engine::Material> CatMat() const;
  std::shared_ptr<engine::Material> DogMat() const;
  // In an eating level the rope is the animated material "TempMat/<ID> <ropeMatName>"; one that
  // is missing falls back to the default rope with a warning, so the rope never goes bare.
  std::shared_ptr<engine::Material> RopeMat() const;
  // Template resource paths of the models, empty when the skin has no such template.
  std::string CatSkinModel() const;
  std::string DogSkinModel() const;

  bool operator==(const SkinInfo& other) const { return ID == other.ID; }
};
