#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "game/core/Singleton.h"
#include "game/skins/SkinInfo.h"

namespace engine {
class GameObject;
class Renderer;
class Transform;
}  // namespace engine
class TouchMove;

// Owns the skin catalogue, remembers which skins are owned and worn, and dresses the pets at every
// pet init. Lives on the persistent systems object for the whole run.
class SkinManager : public Singleton<SkinManager> {
 public:
  TETHERED_BASE(Singleton<SkinManager>);
  static void Reflect(engine::FieldTable<SkinManager>& t);

  // The catalogue record file under Resources.
  static inline const std::string CatalogueResource = "Skins/SkinData";
  static inline const std::string SkinInitKey = "_Skin_Init_";
  static inline const std::string LastLuckySkinIndexKey = "lastLuckySkinIndex";

  std::vector<SkinInfo> skinsInfo;
  std::vector<SkinInfo> LuckySkins;
  std::optional<SkinInfo> luckySkin;
  int lastLuckySkinIndex = 0;
  bool loseIt = false;
  std::vector<engine::Ref<engine::Renderer>> CatRenderers;
  std::vector<engine::Ref<engine::Renderer>> DogRenderers;
  engine::Ref<engine::Renderer> ropeRenerer;
  engine::Ref<engine::Transform> CatTrans;
  engine::Ref<engine::Transform> DogTrans;
  static inline std::vector<engine::Ref<engine::GameObject>> SkinModels;
  static inline std::vector<engine::Ref<engine::GameObject>> WholeSkinModes;
  bool LuckyInit = false;
  // The lucky sequence by skin ID, as the systems template lists it; resolved into LuckySkins.
  std::vector<std::string> luckySkinIDs;

  std::string CurMatSkinID() const;
  std::string CurModelSkinID() const;
  bool CheckSkinGot(const SkinInfo& skin) const;
  bool CheckSkinPutOn(const SkinInfo& skin) const;
  void GetNewSkin(const SkinInfo& skin);
  void PutOnSkin(const SkinInfo& skin, bool putOnSkin);
  void PutOffModelSkin();
  void OnCatNDogInit(TouchMove* cat, TouchMove* dog);

  const SkinInfo* FindSkin(const std::string& id) const;
  // Reads the catalogue again; a bad or repeated record is an error naming the file and is left
  // out, the others load.
  void LoadCatalogue();

  const SkinInfo* RandomLuckySkin();
  void LuckyTryPutOn() { LuckyInit = true; }
  void LoseTheLuckySkin() { loseIt = true; }
  void OnNextLevelButtonClick();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Takes the model skin off; `store` says whether this is a real change of the worn skins.
  void TakeOffModelSkin(bool store);

  bool awoken_ = false;
};
