#pragma once
#include "engine/core/GameObject.h"
#include "game/pets/SimapleLock.h"
#include "game/pets/TouchMove.h"

// A carried object handed over to a character: the head that holds it lets go and the object goes.
inline void Deliver(SimapleLock& carried) {
  if (TouchMove* holder = carried.curHead.get()) holder->UnlockHead();
  carried.gameObject()->SetActive(false);
}
