/*
 * Reacts to what enters its trigger. An animal is checked against suitAnimal and either fails the
 * level or goes to Accept, which records it, reports a win condition and moves it to TargetPoint.
 * Anything else counts only if it belongs to a PlantGrow. The animals list is what keeps one
 * animal from counting twice, and it is emptied at each level start.
 */
#include "Nest.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/jobs/Tween.h"
#include "engine/physics/Collider.h"
#include "game/core/AudioPlayControl.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/PlantGrow.h"

void Nest::Reflect(engine::FieldTable<Nest>& t) {
  t.Field("suitAnimal", &Nest::suitAnimal);
  t.Field("TargetPoint", &Nest::TargetPoint);
  t.Field("animals", &Nest::animals);
}

TETHERED_COMPONENT(Nest)

void Nest::Awake() {
  // The nest's own box only marks the volume; the model is drawn by its children.
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(false);
  Messenger::AddListener(StringMgr::LevelInit, this, &Nest::OnLevelInit);
}

void Nest::OnDisable() { Messenger::RemoveListener(StringMgr::LevelInit, this, &Nest::OnLevelInit); }

void Nest::OnLevelInit(int) { animals.clear(); }

void Nest::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* entering = other->gameObject();
  if (auto* animal = entering->GetComponent<AnimalAction>()) {
    if (animal->selfType != suitAnimal) {
      if (GameControl* gc = GameControl::Instance()) gc->GameFail();
      return;
    }
    // An animal that leaves and returns, or enters with a second collider, is already listed and
    // is ignored.
    if (std::find(animals.begin(), animals.end(), animal) != animals.end()) return;
    Accept(animal);
    return;
  }
  // The component is looked up through the parents, so a collider on the growing child is enough.
  // Unlike animals, plants are not recorded.
  if (entering->GetComponentInParent<PlantGrow>()) Messenger::Broadcast(StringMgr::GetWinCondition);
}

void Nest::Accept(AnimalAction* animal) {
  // Recorded before the broadcast and the move, so an entry triggered by either finds the animal
  // already listed.
  animals.emplace_back(animal);
  Messenger::Broadcast(StringMgr::GetWinCondition);
  // Without a target the animal still counts as a win condition, but it neither moves nor calls.
  if (!TargetPoint) return;
  engine::Transform* body = animal->transform();
  engine::Tween::Move(body, TargetPoint->position(), SettleSeconds).OnComplete([body] {
    // LookAt takes a point, so the animal turns towards world position (1, 0, 0) once it has
    // arrived, not along the X axis.
    body->LookAt(engine::Vector3{1, 0, 0});
  });
  AudioPlayControl* audio = AudioPlayControl::Instance();
  audio->PlayClipOnce(suitAnimal == AnimalType::Chick ? audio->ChickShoutClip : audio->DuckShoutClip);
}
