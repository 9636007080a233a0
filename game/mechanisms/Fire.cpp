/*
 * Keeps the fire's size in FireScale and copies it to the transform. Water hits lower it and
 * restart a timer; once that timer has run out, Update raises it again frame by frame. The hit
 * that brings it down to targetScale reports the win and deactivates the object, and the LevelInit
 * message brings it back.
 */
#include "Fire.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/jobs/Tween.h"
#include "game/core/AudioPlayControl.h"
#include "game/core/Messenger.h"
#include "game/core/ShakeControl.h"
#include "game/core/StringMgr.h"

void Fire::Reflect(engine::FieldTable<Fire>&) {}

TETHERED_COMPONENT(Fire)

void Fire::OnEnable() {
  // Kept while the fire is out (inactive): the next level start lights it again.
  Messenger::RemoveListener(StringMgr::LevelInit, this, &Fire::OnLevelInit);
  // Going inactive does not unsubscribe, so without the removal just before, each relight would
  // register the fire a second time.
  Messenger::AddListener(StringMgr::LevelInit, this, &Fire::OnLevelInit);
}

void Fire::OnDestroy() { Messenger::RemoveListener(StringMgr::LevelInit, this, &Fire::OnLevelInit); }

void Fire::OnLevelInit(int) {
  engine::Tween::Kill(transform());
  // Scale and hurt are restored before activation, so the fire is already full size when its
  // enable callbacks run.
  FireScale = kFullScale;
  hurt = true;
  ApplyScale();
  gameObject()->SetActive(true);
}

void Fire::Update() {
  FireRestrike.OnUpdate(engine::Time::deltaTime);
  if (FireRestrike.IsFinish && hurt && transform()->localScale().x < kFullScale) {
    // Regrowth is one extent per frame, not per second: from 2 back to 3 takes about 20 frames.
    // The clamp keeps the last step from passing full size.
    FireScale = std::min(kFullScale, std::max(0.0f, FireScale + extent));
    ApplyScale();
  }
}

void Fire::OnParticleCollision(engine::GameObject*) {
  if (!hurt) return;
  if (transform()->localScale().x > targetScale) {
    FireScale -= extent;
    ApplyScale();
    FireRestrike.ReStart();
    bool pulse = !vibration;
    vibration = !vibration;
    if (pulse)
      if (ShakeControl* shake = ShakeControl::Instance()) shake->ShotLightShake();
  }
  // Tested again after shrinking, so the hit that reaches the threshold also puts the fire out.
  // From 3 down to 0.5 in steps of 0.05 that is about 50 hits without regrowth.
  if (transform()->localScale().x <= targetScale) {
    if (AudioPlayControl* audio = AudioPlayControl::Instance()) audio->PlayClipOnce(audio->outFireClip);
    // Cleared before the broadcast so that further particles return at the top and the win is
    // reported once per lighting.
    hurt = false;
    engine::Debug::Log("灭火成功，发送信号");
    Messenger::Broadcast(StringMgr::GetWinCondition);
    gameObject()->SetActive(false);
  }
}

void Fire::ApplyScale() { transform()->SetLocalScale({FireScale, FireScale, FireScale}); }
