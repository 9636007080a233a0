/*
 * Dresses the man piece by piece as carried objects enter his trigger, and seats him when both
 * home pieces are showing. The outfit objects' own active flags record what has arrived, so no
 * separate count is kept. SitOnSofa and the letter branch broadcast separately, so one man can
 * send two win conditions.
 */
#include "TheManAction.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Collider.h"
#include "game/characters/Delivery.h"
#include "game/core/CameraControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"

namespace {
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
// An unset reference counts as not shown, so both HomeClothes and HomeShoes must be assigned for
// him to sit down.
bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }
}  // namespace

void TheManAction::Reflect(engine::FieldTable<TheManAction>& t) {
  t.Field("WorkClothes", &TheManAction::WorkClothes);
  t.Field("WorkShoes", &TheManAction::WorkShoes);
  t.Field("HomeClothes", &TheManAction::HomeClothes);
  t.Field("HomeShoes", &TheManAction::HomeShoes);
  t.Field("NewsPaper", &TheManAction::NewsPaper);
  t.Field("SofaTrans", &TheManAction::SofaTrans);
}

TETHERED_COMPONENT(TheManAction)

void TheManAction::Awake() {
  anim = GetComponentInChildren<engine::Animator>(true);
  Show(HomeClothes.get(), false);
  Show(HomeShoes.get(), false);
  Show(NewsPaper.get(), false);
}

void TheManAction::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* entering = other->gameObject();
  if (auto* carried = entering->GetComponentInParent<SimapleLock>()) {
    const std::string& name = carried->gameObject()->name();
    if (name == "Clothes") {
      Show(HomeClothes.get(), true);
      Show(WorkClothes.get(), false);
    } else if (name == "Shoes") {
      Show(HomeShoes.get(), true);
      Show(WorkShoes.get(), false);
    }
    // This runs for every carried object, whatever its name, so the pet's head is freed even when
    // the outfit does not change.
    Deliver(*carried);
    if (!seated_ && Shown(HomeShoes.get()) && Shown(HomeClothes.get())) {
      seated_ = true;
      if (auto* cameras = CameraControl::Instance()) cameras->ChangeCamera(CameraType::CM_LookForward);
      StartCoroutine(SitOnSofa());
    }
  }
  // Not an else branch: a carried letter is first released by Deliver and then read here. The name
  // is checked on the entering collider's own object, while the carried lookup above also searches
  // its parents.
  if (entering->name() == "Letter" && !letterRead_) {
    letterRead_ = true;
    entering->SetActive(false);
    Show(NewsPaper.get(), true);
    Messenger::Broadcast(StringMgr::GetWinCondition);
  }
}

engine::Coroutine TheManAction::SitOnSofa() {
  if (anim) anim->SetTrigger("Sit");
  co_await engine::WaitForEndOfFrame{};
  Show(NewsPaper.get(), true);
  // Position and rotation are set together in one jump; without SofaTrans he sits where he stands
  // and still wins.
  if (SofaTrans) transform()->SetPositionAndRotation(SofaTrans->position(), SofaTrans->rotation());
  co_await engine::WaitForSeconds{SitSeconds};
  Messenger::Broadcast(StringMgr::GetWinCondition);
}
