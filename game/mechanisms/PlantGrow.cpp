/*
 * Each water hit raises plantScale, copies it to the first child and restarts a short timer; the
 * hit that reaches targetScale reports the win. Update uses the timer to pause the growing sound
 * when the water stops, and the body's speed to take the hint down once. playAudio records whether
 * the sound is running, so it is started and paused only on a change.
 */
#include "PlantGrow.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Sprite.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/ShakeControl.h"
#include "game/core/StringMgr.h"

void PlantGrow::Reflect(engine::FieldTable<PlantGrow>& t) { t.Field("hintSprite", &PlantGrow::hintSprite); }

TETHERED_COMPONENT(PlantGrow)

void PlantGrow::Awake() {
  audioSource = GetComponent<engine::AudioSource>();
  plantScale = transform()->localScale().x;
  // Without a child the component stays in place but ignores water.
  if (transform()->childCount() > 0) plant = transform()->GetChild(0);
  if (!plant)
    engine::Debug::LogWarning(gameObject()->path() + ": PlantGrow has no plant (first child) to grow");
  rigi = GetComponent<engine::Rigidbody>();
  Messenger::AddListener(StringMgr::GameStart, this, &PlantGrow::OnGameStart);
}

void PlantGrow::OnDisable() {
  Messenger::RemoveListener(StringMgr::GameStart, this, &PlantGrow::OnGameStart);
}

void PlantGrow::OnGameStart() {
  if (transform()->localScale().x == targetScale)
    Messenger::Broadcast(StringMgr::otherHintBroadcast, gameObject(), hintSprite);
}

void PlantGrow::OnParticleCollision(engine::GameObject*) {
  // A full-grown plant ignores further water, so the timer is no longer restarted and the sound
  // pauses 0.3 s after the last growing hit.
  if (endGrow || !plant) return;
  if (plant->localScale().x < targetScale) {
    stopGrowTimer.ReStart();
    if (!playAudio && audioSource) {
      audioSource->Play();
      playAudio = true;
    }
    // The sum is kept in plantScale, so the first hit replaces the child's own scale: from 1 it
    // becomes 1.01, and 3 is reached after about 200 hits.
    plantScale += extent;
    plant->SetLocalScale({plantScale, plantScale, plantScale});
    bool pulse = !vibration;
    vibration = !vibration;
    if (pulse)
      if (ShakeControl* shake = ShakeControl::Instance()) shake->ShotLightShake();
  }
  // Checked after the growth step, so the hit that reaches the target also reports it; a plant
  // already that large reports on its first hit.
  if (plant->localScale().x >= targetScale && !endGrow) {
    endGrow = true;
    engine::Debug::Log("生长完成，发送信号");
    Messenger::Broadcast(StringMgr::GetWinCondition);
  }
}

void PlantGrow::Update() {
  stopGrowTimer.OnUpdate(engine::Time::deltaTime);
  GameControl* gc = GameControl::Instance();
  if (stopGrowTimer.IsFinish && gc && gc->gameProcess == GameProcess::InGame && playAudio) {
    if (audioSource) audioSource->Pause();
    playAudio = false;
  }
  // Needs a Rigidbody; without one the hint is not hidden here. The flag keeps the message from
  // being sent again on every moving frame.
  if (rigi && !hideHint && rigi->velocity().magnitude() > kMovedSpeed) {
    hideHint = true;
    Messenger::Broadcast(StringMgr::otherHideHint, gameObject());
  }
}
