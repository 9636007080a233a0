// Compiled, never run: each TYPED_BUS_<case> below is one wrong use of a typed event that must not
// compile (see CMakeLists.txt). With no case defined the file holds only right uses and must
// compile, so a failing case fails for its own line and not for the harness.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"

namespace {

class Pet : public engine::Behaviour {};
class Head : public Pet {};

const BusEvent<Pet*> petPicked{"PetPicked"};

class Panel : public engine::Behaviour {
 public:
  void OnLevelInit(int) {}
  void OnCoins(float) {}
  void OnHint(CatOrDog, StringMgr::SpriteRef) {}
  void OnPet(Pet*) {}

  void Uses(Head* head, std::shared_ptr<engine::Sprite> sprite) {
    using CallBackDelegate::Callback;
    Messenger::AddListener(StringMgr::LevelInit, this, &Panel::OnLevelInit);
    Messenger::AddListener(StringMgr::LevelInit, Callback<int>(this, &Panel::OnLevelInit));
    Messenger::RemoveListener(StringMgr::LevelInit, this, &Panel::OnLevelInit);
    Messenger::AddListener(StringMgr::HintBroadcast, this, &Panel::OnHint);
    Messenger::AddListener(petPicked, this, &Panel::OnPet);
    Messenger::Broadcast(StringMgr::LevelInit, 3);
    Messenger::Broadcast(StringMgr::CoinCountChange, 'c');
    Messenger::Broadcast(StringMgr::HintBroadcast, CatOrDog::Cat, sprite);
    Messenger::Broadcast(StringMgr::HintBroadcast, CatOrDog::Dog, nullptr);
    Messenger::Broadcast(StringMgr::otherHintBroadcast, gameObject(), sprite);
    Messenger::Broadcast(petPicked, head);  // a derived pointer goes as its base
    Messenger::Broadcast(StringMgr::GameStart);
    Messenger::Broadcast(StringMgr::LevelInit.name(), 2.5f);  // the string bus, on purpose

#if defined(TYPED_BUS_WrongPayloadType)
    Messenger::Broadcast(StringMgr::LevelInit, std::string("3"));
#elif defined(TYPED_BUS_IntForAnEnum)
    Messenger::Broadcast(StringMgr::HideHint, 1);
#elif defined(TYPED_BUS_NarrowingPayload)
    Messenger::Broadcast(StringMgr::LevelInit, 2.5f);
#elif defined(TYPED_BUS_BasePointerForDerived)
    const BusEvent<Head*> headPicked{"HeadPicked"};
    Pet* pet = head;
    Messenger::Broadcast(headPicked, pet);
#elif defined(TYPED_BUS_MissingPayload)
    Messenger::Broadcast(StringMgr::LevelInit);
#elif defined(TYPED_BUS_WrongHandler)
    Messenger::AddListener(StringMgr::CoinCountChange, Callback<float>(this, &Panel::OnCoins));
#elif defined(TYPED_BUS_WrongMethod)
    Messenger::RemoveListener(StringMgr::CoinCountChange, this, &Panel::OnCoins);
#elif defined(TYPED_BUS_NameDecays)
    const std::string& name = StringMgr::LevelInit;
    (void)name;
#endif
  }
};

}  // namespace
