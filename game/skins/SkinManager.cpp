/*
 * Loads the skin catalogue, keeps ownership and the worn skins in PlayerPrefs, and applies them to
 * the pets. Awake builds the catalogue; each pet init message then collects the new pets'
 * renderers and mount points and puts the stored skins on through PutOnSkin. A material skin and a
 * model skin are stored separately and can be worn together, the model skin's copies hiding those
 * of the material skin. Lucky skins are tried on without being stored, so the next pet init brings
 * back the player's own choice.
 */
#include "SkinManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/fx/Material.h"
#include "engine/fx/Renderer.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/io/FileRead.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/RecordAsset.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "engine/rope/RopeRenderer.h"
#include "game/ads/SDKManager.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/TouchMove.h"

using engine::PlayerPrefs;

void SkinManager::Reflect(engine::FieldTable<SkinManager>& t) {
  t.Field("LuckySkins", &SkinManager::luckySkinIDs);
}

TETHERED_COMPONENT(SkinManager)

namespace {

// Passes null through, so calls can be nested to walk several levels down; a chain that is too
// short ends in null.
engine::Transform* FirstChild(engine::Transform* t) {
  if (!t) return nullptr;
  auto& children = t->gameObject()->children();
  return children.empty() ? nullptr : children.front()->transform();
}

void Hide(const std::vector<engine::Ref<engine::GameObject>>& objects) {
  for (auto& go : objects)
    if (go) go->SetActive(false);
}

// An empty path or a missing parent gives null, so callers can pass on the result of a template
// lookup untested.
engine::GameObject* CopyUnder(const std::string& templatePath, engine::Transform* parent) {
  if (templatePath.empty() || !parent) return nullptr;
  return engine::InstantiateTemplate(templatePath, parent);
}

// The pets are built of many parts (eyes, nose, stripes) with materials of their own; a skin
// recolours the fur, which is every part that shares the material of the model's first renderer.
void CaptureFur(engine::Transform* model, std::vector<engine::Ref<engine::Renderer>>& out) {
  if (!model) return;
  auto renderers = model->gameObject()->GetComponentsInChildren<engine::Renderer>();
  if (renderers.empty()) return;
  // Materials are compared by identity, so a part with an equal but separate material is not taken
  // as fur.
  const auto fur = renderers.front()->sharedMaterial();
  for (auto* r : renderers)
    if (r->sharedMaterial() == fur) out.emplace_back(r);
}

}  // namespace

void SkinManager::LoadCatalogue() {
  // Every pointer FindSkin returned earlier is invalid from here on. Clearing first also means
  // that a failed load leaves an empty catalogue rather than the old one.
  skinsInfo.clear();
  std::vector<SkinInfo> records;
  if (auto all = engine::LoadRecords<SkinInfo>(CatalogueResource)) {
    records = *all;
  } else {
    // The whole file was refused: read it record by record so one bad record costs only itself.
    const std::string file = engine::Resources::Locate(CatalogueResource, {".json"});
    if (file.empty()) {
      engine::Debug::LogError("skin catalogue " + CatalogueResource + ".json is missing");
      return;
    }
    try {
      auto document = engine::ReadJsonFile(file);
      if (!document.is_array()) throw engine::LoadError(file, "", "not an array of skin records");
      for (std::size_t i = 0; i < document.size(); ++i) {
        // The inner try costs one record and lets the loop go on; the outer one catches an
        // unreadable file or a document that is not an array.
        try {
          engine::ReadContext ctx(file);
          auto s = ctx.Enter(i);
          SkinInfo record{};
          engine::FieldCodec<SkinInfo>::Read(document[i], record, ctx);
          records.push_back(std::move(record));
        } catch (const std::exception& e) {
          engine::Debug::LogError(std::string("skin record left out: ") + e.what());
        }
      }
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("skin catalogue not loaded: ") + e.what());
      return;
    }
  }
  const std::string file = engine::Resources::Locate(CatalogueResource, {".json"});
  for (auto& record : records) {
    if (record.ID.empty()) {
      engine::Debug::LogError(file + ": skin record \"" + record.SkinName + "\" has no ID, left out");
      continue;
    }
    // FindSkin sees only the records accepted so far, so of two records with the same ID the first
    // one in the file stays.
    if (FindSkin(record.ID)) {
      engine::Debug::LogError(file + ": skin ID " + record.ID + " repeated, the later record is left out");
      continue;
    }
    skinsInfo.push_back(std::move(record));
  }
}

// The pointer leads into skinsInfo and lasts only until that vector changes.
const SkinInfo* SkinManager::FindSkin(const std::string& id) const {
  for (auto& skin : skinsInfo)
    if (skin.ID == id) return &skin;
  return nullptr;
}

void SkinManager::Awake() {
  awoken_ = true;
  LoadCatalogue();
  LuckySkins.clear();
  // Needs the catalogue loaded just above. The records are copied, so LuckySkins does not depend
  // on the storage of skinsInfo.
  for (auto& id : luckySkinIDs) {
    if (const SkinInfo* skin = FindSkin(id))
      LuckySkins.push_back(*skin);
    else
      engine::Debug::LogWarning("lucky skin " + id + " is not in the catalogue, left out");
  }
  // On the first run the default skin becomes both worn and owned. The flag keeps later starts
  // from overwriting the player's choice.
  if (PlayerPrefs::GetInt(SkinInitKey, 0) == 0) {
    PlayerPrefs::SetInt(SkinInitKey, 1);
    PlayerPrefs::SetString(StringMgr::CurMatSkinID, StringMgr::DefaultMatSkinID);
    PlayerPrefs::SetString(StringMgr::CurModelSkinID, "");
    PlayerPrefs::SetInt(StringMgr::DefaultMatSkinID, 1);
  }
  // The list is built at each call, so it follows a reloaded catalogue. The hook holds this
  // object, which is why OnDestroy has to drop it.
  GameControl::skinCatalogueIDs = [this] {
    std::vector<std::string> ids;
    for (auto& skin : skinsInfo) ids.push_back(skin.ID);
    return ids;
  };
}

void SkinManager::OnEnable() {
  Messenger::AddListener(StringMgr::CatNDogInit, this, &SkinManager::OnCatNDogInit);
}

void SkinManager::OnDisable() {
  Messenger::RemoveListener(StringMgr::CatNDogInit, this, &SkinManager::OnCatNDogInit);
}

void SkinManager::OnDestroy() {
  // A copy of the systems that never woke leaves the live manager's hook alone.
  if (awoken_) GameControl::skinCatalogueIDs = nullptr;
  Singleton<SkinManager>::OnDestroy();
}

std::string SkinManager::CurMatSkinID() const {
  return PlayerPrefs::GetString(StringMgr::CurMatSkinID, StringMgr::DefaultMatSkinID);
}

std::string SkinManager::CurModelSkinID() const {
  return PlayerPrefs::GetString(StringMgr::CurModelSkinID, "");
}

// The skin ID itself is the PlayerPrefs key, and the value 1 under it means owned.
bool SkinManager::CheckSkinGot(const SkinInfo& skin) const { return PlayerPrefs::GetInt(skin.ID, 0) == 1; }

bool SkinManager::CheckSkinPutOn(const SkinInfo& skin) const {
  // With no model skin worn the stored ID is empty, which matches no catalogue record because
  // LoadCatalogue refuses empty IDs.
  return skin.ID == CurModelSkinID() || skin.ID == CurMatSkinID();
}

void SkinManager::GetNewSkin(const SkinInfo& skin) {
  // Ownership is stored before PutOnSkin broadcasts the slot refresh, so listeners already find
  // the skin owned.
  PlayerPrefs::SetInt(skin.ID, 1);
  SDKManager::Instance()->OnSkinUnlock(skin.SkinName);
  PutOnSkin(skin, true);
}

void SkinManager::OnCatNDogInit(TouchMove* cat, TouchMove* dog) {
  // Everything held here belongs to the previous pets, so it is dropped even when the new pair
  // turns out to be incomplete.
  CatRenderers.clear();
  DogRenderers.clear();
  ropeRenerer = nullptr;
  CatTrans = nullptr;
  DogTrans = nullptr;
  SkinModels.clear();
  WholeSkinModes.clear();
  if (!cat || !dog) return;
  // The fur must be captured before a skin goes on: PutOnSkin replaces the material the fur is
  // recognised by, and adds model copies below the same model.
  CaptureFur(FirstChild(cat->transform()), CatRenderers);
  CaptureFur(FirstChild(dog->transform()), DogRenderers);
  if (auto* pair = cat->transform()->parent())
    ropeRenerer = pair->gameObject()->GetComponentInChildren<engine::RopeRenderer>(true);
  // The first step down reaches the model searched for fur, and two more reach the mount point for
  // copies. If it is null, CopyUnder makes none.
  CatTrans = FirstChild(FirstChild(FirstChild(cat->transform())));
  DogTrans = FirstChild(FirstChild(FirstChild(dog->transform())));

  // Copied: putting a skin on stores IDs, which must not change the walk.
  const std::vector<SkinInfo> catalogue = skinsInfo;
  // Up to two records match, one worn material skin and one worn model skin, in either order. A
  // model skin put on second hides the material skin's copies; put on first, it makes them start
  // hidden.
  for (auto& skin : catalogue)
    if (CheckSkinPutOn(skin)) PutOnSkin(skin, true);

  // A trial lasts for one pet init. The default skin goes on first, so a lucky model skin is not
  // shown over the fur and rope of the worn one.
  if (LuckyInit) {
    LuckyInit = false;
    Hide(SkinModels);
    SkinModels.clear();
    if (const SkinInfo* def = FindSkin(StringMgr::DefaultMatSkinID)) PutOnSkin(*def, false);
    if (luckySkin) PutOnSkin(*luckySkin, false);
  }
}

void SkinManager::PutOnSkin(const SkinInfo& skin, bool putOnSkin) {
  if (skin.skinType == SkinType::SkinModel) {
    TakeOffModelSkin(putOnSkin);
    const std::string catModel = skin.CatSkinModel();
    const std::string dogModel = skin.DogSkinModel();
    if (catModel.empty() || dogModel.empty())
      engine::Debug::LogWarning("model skin " + skin.ID + " lacks a model template");
    if (auto* copy = CopyUnder(catModel, CatTrans.get())) SkinModels.emplace_back(copy);
    if (auto* copy = CopyUnder(dogModel, DogTrans.get())) SkinModels.emplace_back(copy);
    // TakeOffModelSkin has just shown these again. They are hidden but stay listed, so that taking
    // the model skin off can bring them back.
    Hide(WholeSkinModes);
  } else {
    for (auto& r : CatRenderers)
      if (r) r->SetSharedMaterial(skin.CatMat());
    for (auto& r : DogRenderers)
      if (r) r->SetSharedMaterial(skin.DogMat());
    if (ropeRenerer) ropeRenerer->SetSharedMaterial(skin.RopeMat());
    Hide(WholeSkinModes);
    WholeSkinModes.clear();
    // The cat's template decides: without it the dog's is not even looked up.
    if (const std::string catModel = skin.CatSkinModel(); !catModel.empty()) {
      std::vector<engine::GameObject*> made;
      if (auto* copy = CopyUnder(catModel, CatTrans.get())) made.push_back(copy);
      if (auto* copy = CopyUnder(skin.DogSkinModel(), DogTrans.get())) made.push_back(copy);
      for (auto* copy : made) {
        WholeSkinModes.emplace_back(copy);
        // A worn model skin has precedence, so the new copies wait hidden until TakeOffModelSkin
        // shows them.
        if (!SkinModels.empty()) copy->SetActive(false);
      }
    }
  }
  if (putOnSkin) {
    // Each skin type has its own key, so storing one leaves the other worn. The broadcast follows
    // the write so that listeners read the new ID.
    PlayerPrefs::SetString(
        skin.skinType == SkinType::SkinModel ? StringMgr::CurModelSkinID : StringMgr::CurMatSkinID, skin.ID);
    Messenger::Broadcast(StringMgr::SkinSlotRefresh);
  }
}

void SkinManager::PutOffModelSkin() { TakeOffModelSkin(true); }

void SkinManager::TakeOffModelSkin(bool store) {
  for (auto& go : WholeSkinModes)
    if (go) go->SetActive(true);
  Hide(SkinModels);
  SkinModels.clear();
  // A preview leaves the worn model skin stored, so the player's choice comes back at the next
  // pet init.
  if (!store) return;
  PlayerPrefs::SetString(StringMgr::CurModelSkinID, "");
  Messenger::Broadcast(StringMgr::SkinSlotRefresh);
}

const SkinInfo* SkinManager::RandomLuckySkin() {
  // An offered skin stays the offer until it is owned or lost, so repeated calls do not change it.
  // The pointer leads into luckySkin and ends with its reset.
  if (luckySkin && !CheckSkinGot(*luckySkin)) return &*luckySkin;
  luckySkin.reset();
  lastLuckySkinIndex = PlayerPrefs::GetInt(LastLuckySkinIndexKey, 0);
  // With three lucky skins, a stored index of 1 and skin 1 already owned, the loop offers skin 2.
  // Losing that stores 3, which ends the sequence, and later offers are drawn at random from the
  // skins not owned.
  for (int i = std::max(lastLuckySkinIndex, 0); i < static_cast<int>(LuckySkins.size()); ++i) {
    if (!CheckSkinGot(LuckySkins[i])) {
      luckySkin = LuckySkins[i];
      lastLuckySkinIndex = i;
      return &*luckySkin;
    }
  }
  std::vector<const SkinInfo*> notOwned;
  for (auto& skin : skinsInfo)
    if (!CheckSkinGot(skin)) notOwned.push_back(&skin);
  if (!notOwned.empty()) luckySkin = *notOwned[engine::Random::Range(0, static_cast<int>(notOwned.size()))];
  return luckySkin ? &*luckySkin : nullptr;
}

void SkinManager::OnNextLevelButtonClick() {
  // The sequence moves on only after LoseTheLuckySkin. A skin that was gained needs no step, since
  // RandomLuckySkin passes over owned ones.
  if (!loseIt) return;
  luckySkin.reset();
  loseIt = false;
  if (lastLuckySkinIndex < static_cast<int>(LuckySkins.size()))
    PlayerPrefs::SetInt(LastLuckySkinIndexKey, lastLuckySkinIndex + 1);
}
