/*
 * Counts paper deliveries by using up a list of hidden books. Awake hides them, each accepted
 * trigger entry shows the front one and drops it from the list, and the empty list means the bag
 * is full. Separately, the game start message shows a hint that a coroutine removes after
 * HintSeconds.
 */
#include "BackpackAction.h"

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Sprite.h"
#include "game/characters/Delivery.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/SimapleLock.h"

void BackpackAction::Reflect(engine::FieldTable<BackpackAction>& t) {
  t.Field("books", &BackpackAction::books);
  t.Field("HintSprite", &BackpackAction::HintSprite);
}

TETHERED_COMPONENT(BackpackAction)

void BackpackAction::Awake() {
  for (auto& book : books)
    if (book) book->SetActive(false);
  Messenger::AddListener(StringMgr::GameStart, this, &BackpackAction::OnGameStart);
}

void BackpackAction::OnDisable() {
  Messenger::RemoveListener(StringMgr::GameStart, this, &BackpackAction::OnGameStart);
}

void BackpackAction::OnGameStart() {
  Messenger::Broadcast(StringMgr::otherHintBroadcast, gameObject(), HintSprite);
  StartCoroutine(HideHintLater());
}

engine::Coroutine BackpackAction::HideHintLater() {
  co_await engine::WaitForSeconds{HintSeconds};
  Messenger::Broadcast(StringMgr::otherHideHint, gameObject());
}

void BackpackAction::OnTriggerEnter(engine::Collider* other) {
  // Full: a further sheet stays with the pet that carries it.
  if (books.empty()) return;
  auto* lock = other->gameObject()->GetComponentInParent<SimapleLock>();
  if (!lock || lock->lockedType != LockedType::PaperClass) return;
  Deliver(*lock);
  // An unset entry shows nothing but still uses up one delivery.
  if (books.front()) books.front()->SetActive(true);
  // The front is now the next book to show; with three books, the third delivery empties the list
  // and reports the win.
  books.erase(books.begin());
  if (books.empty()) Messenger::Broadcast(StringMgr::GetWinCondition);
}
