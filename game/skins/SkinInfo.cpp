/*
 * Maps a skin record to its resources by building paths from the skin ID and the names in the
 * record. Materials and models treat absence differently: a material is replaced by the default
 * skin's, while a model path comes back empty and the caller has to test for it. The rope also
 * depends on the current level, so its material must be asked for again when the level changes.
 */
#include "SkinInfo.h"

#include "engine/core/Debug.h"
#include "engine/fx/Material.h"
#include "engine/io/FieldTable.h"
#include "engine/io/Resources.h"
#include "engine/ui/Sprite.h"
#include "game/core/GameControl.h"
#include "game/core/LevelSetting.h"
#include "game/core/StringMgr.h"

void SkinInfo::Reflect(engine::FieldTable<SkinInfo>& t) {
  t.Field("SkinName", &SkinInfo::SkinName);
  t.Field("ID", &SkinInfo::ID);
  t.Field("skinType", &SkinInfo::skinType);
  t.Field("catModelName", &SkinInfo::catModelName);
  t.Field("dogModelName", &SkinInfo::dogModelName);
  t.Field("catMatName", &SkinInfo::catMatName);
  t.Field("dogMatName", &SkinInfo::dogMatName);
  t.Field("ropeMatName", &SkinInfo::ropeMatName);
  t.Field("getWay", &SkinInfo::getWay);
  t.Field("CoinCost", &SkinInfo::CoinCost).Range(0, 1000000);
}

namespace {

// The fallback is loaded only when the first path yields nothing, and its result is returned
// untested, so null is still possible when both are absent.
std::shared_ptr<engine::Material> MaterialOr(const std::string& path, const std::string& fallback) {
  if (auto m = engine::Resources::Load<engine::Material>(path)) return m;
  return engine::Resources::Load<engine::Material>(fallback);
}

// The file is only located, not loaded. The path returned has no extension: for ID "a" and the
// default name, finding Skins/a/CatPrefab.prefab.json gives "Skins/a/CatPrefab".
std::string TemplateIfAny(const std::string& path) {
  return engine::Resources::Locate(path, {".prefab.json"}).empty() ? std::string() : path;
}

const std::string kDefaultFolder = "Skins/" + StringMgr::DefaultMatSkinID + "/";

}  // namespace

std::shared_ptr<engine::Sprite> SkinInfo::Icon() const {
  return engine::Resources::Load<engine::Sprite>("Icon/" + ID);
}

std::shared_ptr<engine::Material> SkinInfo::CatMat() const {
  return MaterialOr("Skins/" + ID + "/" + catMatName, kDefaultFolder + "CatMat");
}

std::shared_ptr<engine::Material> SkinInfo::DogMat() const {
  return MaterialOr("Skins/" + ID + "/" + dogMatName, kDefaultFolder + "DogMat");
}

std::shared_ptr<engine::Material> SkinInfo::RopeMat() const {
  GameControl* control = GameControl::Instance();
  // Without a game control or level setting the level counts as a normal one.
  if (control && control->levelSetting && control->levelSetting->EatLevel) {
    const std::string path = "TempMat/" + ID + " " + ropeMatName;
    if (auto m = engine::Resources::Load<engine::Material>(path)) return m;
    engine::Debug::LogWarning("skin " + ID + ": no eating rope material " + path +
                              ", the default rope is used");
    return engine::Resources::Load<engine::Material>(kDefaultFolder + "RopeMat");
  }
  return MaterialOr("Skins/" + ID + "/" + ropeMatName, kDefaultFolder + "RopeMat");
}

std::string SkinInfo::CatSkinModel() const { return TemplateIfAny("Skins/" + ID + "/" + catModelName); }

std::string SkinInfo::DogSkinModel() const { return TemplateIfAny("Skins/" + ID + "/" + dogModelName); }
