/*
 * Places the arrow over FollowObj at creation, keeps its model bobbing through an endless tween
 * and turning in Update, and waits for the LockHead message. When that message names the followed
 * object, the arrow unsubscribes and deactivates itself.
 */
#include "GuideArrow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/jobs/Tween.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/LockObjectBase.h"

void GuideArrow::Reflect(engine::FieldTable<GuideArrow>& t) {
  t.Field("FollowObj", &GuideArrow::FollowObj);
  t.Field("model", &GuideArrow::model);
}

TETHERED_COMPONENT(GuideArrow)

void GuideArrow::Awake() {
  if (!model && transform()->childCount() > 0) model = transform()->GetChild(0);
  // The top of the bob is measured from the arrow's own height, not the model's: with the arrow at
  // y = 2 the model rises to 3 in 0.5 s, then returns to where it began.
  if (model)
    engine::Tween::MoveY(model.get(), transform()->position().y + BobHeight, BobSeconds)
        .SetLoops(-1, engine::LoopType::Yoyo);
  if (FollowObj) {
    const engine::Vector3 over = FollowObj->transform()->position();
    // Only x and z are taken from the object; the height set in the level stays. The position is
    // read once, so the arrow does not follow later movement.
    transform()->SetPosition({over.x, transform()->position().y, over.z});
  }
  Messenger::AddListener(StringMgr::LockHead, this, &GuideArrow::OnLockHead);
}

void GuideArrow::OnDestroy() {
  Messenger::RemoveListener(StringMgr::LockHead, this, &GuideArrow::OnLockHead);
}

void GuideArrow::OnLockHead(LockObjectBase* lockObj, TouchMove*) {
  // An arrow over nothing waits for nothing.
  if (!FollowObj || lockObj != FollowObj.get()) return;
  Messenger::RemoveListener(StringMgr::LockHead, this, &GuideArrow::OnLockHead);
  gameObject()->SetActive(false);
}

void GuideArrow::Update() {
  if (model)
    model->Rotate(engine::Vector3::up(), SpinDegreesPerSecond * engine::Time::deltaTime, engine::Space::Self);
}
