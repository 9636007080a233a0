/*
 * Moves its transform against its own forward axis every frame, after Awake has detached the
 * pieces in brokens so that they do not travel along.
 */
#include "BrokenBalloon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

void BrokenBalloon::Reflect(engine::FieldTable<BrokenBalloon>& t) {
  t.Field("speed", &BrokenBalloon::speed);
  t.Field("brokens", &BrokenBalloon::brokens);
}

TETHERED_COMPONENT(BrokenBalloon)

void BrokenBalloon::Awake() {
  for (auto& piece : brokens)
    if (piece) piece->SetParent(nullptr, true);
}

void BrokenBalloon::Update() {
  transform()->SetPosition(transform()->position() -
                           transform()->forward() * speed * engine::Time::deltaTime);
}
