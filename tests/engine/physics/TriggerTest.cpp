/*
 * Checks when trigger colliders report that something entered or left them, and to whom. Each test
 * builds a few overlapping or moving boxes and balls, steps the world a fixed number of times and
 * compares what Recorder components logged, as lines such as "TriggerEnter Ball" that name the
 * other side. The step counts follow from distance and speed at 0.02 s a step, so changing a size,
 * a position or a velocity means working them out again. Two small behaviours destroy objects from
 * inside a callback to check that dispatch survives it.
 */
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using physics_test::Recorder;

namespace {

class TriggerTest : public physics_test::PhysicsTest {
 protected:
  // The box gets no Rigidbody, so such a trigger raises events just for partners that have one.
  GameObject* Trigger(const std::string& name, Vector3 pos, Vector3 size = {1, 1, 1}) {
    GameObject* go = Box(name, pos, size);
    go->GetComponent<BoxCollider>()->SetIsTrigger(true);
    return go;
  }
};

TEST_F(TriggerTest, EnterAndExitOncePerCrossingToBothSides) {
  GameObject* zone = Trigger("Zone", {0, 0, 0});
  auto* zoneLog = zone->AddComponent<Recorder>();
  GameObject* ball = Ball("Ball", {-3, 0, 0}, 0.25f, false);
  auto* ballLog = ball->AddComponent<Recorder>();
  auto* rb = ball->GetComponent<Rigidbody>();

  // At 5 units a second the ball covers 0.1 a step. After 22 steps it is at x = -0.8, still clear
  // of the zone; after 24 it is at -0.6 and overlaps.
  rb->SetVelocity({5, 0, 0});
  // Touching starts when the ball's front reaches the zone: x = -0.75, after 0.45 s.
  Steps(22);
  EXPECT_TRUE(zoneLog->log.empty());
  Steps(2);
  EXPECT_EQ(zoneLog->log, std::vector<std::string>{"TriggerEnter Ball"});
  EXPECT_EQ(ballLog->log, std::vector<std::string>{"TriggerEnter Zone"});
  Steps(40);  // through and out at x > 0.75
  EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"TriggerEnter Ball", "TriggerExit Ball"}));
  EXPECT_EQ(ballLog->log, (std::vector<std::string>{"TriggerEnter Zone", "TriggerExit Zone"}));

  // And back: a second crossing is a second pair of callbacks.
  rb->SetVelocity({-5, 0, 0});
  // The ball turns back at about x = 3.4, and 80 steps carry it 8 units to about -4.6, well past
  // the far side.
  Steps(80);
  EXPECT_EQ(zoneLog->Count("TriggerEnter Ball"), 2);
  EXPECT_EQ(zoneLog->Count("TriggerExit Ball"), 2);
  EXPECT_EQ(ballLog->log.size(), 4u);
}

// The body is on Pet and the collider on its child Head. The zone's log names Head, the object
// with the collider, and gets one line per event although both Head and Pet are told about the
// zone.
TEST_F(TriggerTest, ChildColliderReportsToItsObjectTheBodyAndTheTrigger) {
  GameObject* zone = Trigger("Zone", {0, 0, 0}, {2, 2, 2});
  auto* zoneLog = zone->AddComponent<Recorder>();
  GameObject* root = GameObject::Create("Pet");
  root->transform()->SetPosition({-4, 0, 0});
  auto* rb = root->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  auto* rootLog = root->AddComponent<Recorder>();
  GameObject* head = GameObject::Create("Head", root->transform());
  head->transform()->SetLocalPosition({1, 0, 0});
  head->AddComponent<SphereCollider>()->SetRadius(0.3f);
  auto* headLog = head->AddComponent<Recorder>();

  rb->SetVelocity({4, 0, 0});
  // The head starts at x = -3 and moves 0.08 a step. With radius 0.3 against a zone reaching to 1,
  // it enters at -1.3, in step 22, and leaves at 1.3, in step 54.
  Steps(60);
  EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"TriggerEnter Head", "TriggerExit Head"}));
  EXPECT_EQ(headLog->log, (std::vector<std::string>{"TriggerEnter Zone", "TriggerExit Zone"}));
  EXPECT_EQ(rootLog->log, (std::vector<std::string>{"TriggerEnter Zone", "TriggerExit Zone"}));
}

TEST_F(TriggerTest, KinematicBodiesEnterTriggersAndCarryThem) {
  GameObject* zone = Trigger("Zone", {0, 0, 0});
  auto* zoneLog = zone->AddComponent<Recorder>();
  GameObject* mover = Box("Mover", {-3, 0, 0}, {0.5f, 0.5f, 0.5f});
  mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
  // A trigger carried by the kinematic body, passing over a static post.
  GameObject* sensor = Trigger("Sensor", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
  sensor->transform()->SetParent(mover->transform(), false);
  // Two units up, the sensor passes clear above the zone, whose top is at 0.5, and the mover
  // passes clear below the post. That keeps each log to one pair. The sensor has no body of its
  // own and relies on its parent's.
  sensor->transform()->SetLocalPosition({0, 2, 0});
  Box("Post", {0, 2, 0}, {0.2f, 0.2f, 0.2f});
  auto* sensorLog = sensor->AddComponent<Recorder>();

  for (int i = 0; i < 60; ++i) {
    // Moves the transform directly, with one step for each 0.1. The sensor overlaps the post just
    // while x is within 0.2 of zero, so larger strides could jump over it between steps.
    mover->transform()->SetPosition(mover->transform()->position() + Vector3{0.1f, 0, 0});
    Steps(1);
  }
  EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"TriggerEnter Mover", "TriggerExit Mover"}));
  EXPECT_EQ(sensorLog->log, (std::vector<std::string>{"TriggerEnter Post", "TriggerExit Post"}));
}

// The crate starts inside the zone and comes to rest there with its centre at y = 0.25. The zone
// also overlaps the ground, but neither has a body, so the crate is the one thing logged.
TEST_F(TriggerTest, SleepingBodyInsideATriggerStaysInside) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* zone = Trigger("Zone", {0, 0.5f, 0}, {2, 2, 2});
  auto* zoneLog = zone->AddComponent<Recorder>();
  GameObject* crate = Box("Crate", {0, 1, 0}, {0.5f, 0.5f, 0.5f});
  auto* rb = crate->AddComponent<Rigidbody>();
  Steps(250);  // lands, settles, falls asleep
  ASSERT_TRUE(rb->IsSleeping());
  Steps(100);
  // Falling asleep must not look like leaving, and staying asleep must not raise a second entry.
  EXPECT_EQ(zoneLog->log, std::vector<std::string>{"TriggerEnter Crate"});

  // A trigger switched on around the sleeping crate still finds it.
  GameObject* late = Trigger("Late", {0, 0.25f, 0}, {1, 1, 1});
  auto* lateLog = late->AddComponent<Recorder>();
  Steps(2);
  // Finding the crate must not wake it, so the new pair can't depend on the body moving.
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(lateLog->log, std::vector<std::string>{"TriggerEnter Crate"});
}

TEST_F(TriggerTest, PairsWithoutAnyBodyAreIgnored) {
  GameObject* zone = Trigger("Zone", {0, 0, 0});
  auto* zoneLog = zone->AddComponent<Recorder>();
  Box("Wall", {0.3f, 0, 0});
  Trigger("OtherZone", {-0.3f, 0, 0});
  Steps(5);
  EXPECT_TRUE(zoneLog->log.empty());
}

TEST_F(TriggerTest, LeavingTheWorldRaisesNoExit) {
  GameObject* zone = Trigger("Zone", {0, 0, 0}, {3, 3, 3});
  auto* zoneLog = zone->AddComponent<Recorder>();
  GameObject* a = Ball("A", {0, 0, 0}, 0.3f, false);
  GameObject* b = Ball("B", {0.5f, 0, 0}, 0.1f, false);
  GameObject* c = Ball("C", {-0.5f, 0, 0}, 0.1f, false);
  Steps(2);
  // Adds up counts instead of comparing the whole log, so the order in which the three entries
  // arrive within a step is left open.
  EXPECT_EQ(
      zoneLog->Count("TriggerEnter A") + zoneLog->Count("TriggerEnter B") + zoneLog->Count("TriggerEnter C"),
      3);

  a->SetActive(false);
  Object::DestroyImmediate(b);
  c->GetComponent<SphereCollider>()->SetEnabled(false);
  Steps(3);
  // Deactivating the object, destroying it and disabling its collider each end the contact
  // silently: the log still has the three entries and nothing more.
  EXPECT_EQ(zoneLog->log.size(), 3u);
  // Coming back is a new entry.
  a->SetActive(true);
  c->GetComponent<SphereCollider>()->SetEnabled(true);
  Steps(2);
  EXPECT_EQ(zoneLog->Count("TriggerEnter A"), 2);
  EXPECT_EQ(zoneLog->Count("TriggerEnter C"), 2);
  EXPECT_EQ(zoneLog->Count("TriggerExit A"), 0);
}

// Destroys whatever body touches it, at once, from inside the callback.
class Shredder : public Behaviour {
 public:
  // Uses the other side's body without a check. That holds while the Shredder is on an object
  // without a body, since its partner in any reported pair must then have one.
  void OnTriggerEnter(Collider* other) override {
    Object::DestroyImmediate(other->attachedRigidbody()->gameObject());
  }
  void OnCollisionEnter(const Collision& c) override { Object::DestroyImmediate(c.rigidbody->gameObject()); }
};

TEST_F(TriggerTest, CallbacksMayDestroyTheOtherSide) {
  GameObject* zone = Trigger("Zone", {0, 0, 0}, {2, 2, 2});
  zone->AddComponent<Shredder>();
  // Added after the Shredder on purpose: the empty log below depends on the Shredder being called
  // first.
  auto* zoneLog = zone->AddComponent<Recorder>();
  GameObject* pet = GameObject::Create("Pet");
  pet->AddComponent<Rigidbody>()->SetUseGravity(false);
  pet->AddComponent<physics_test::Recorder>();
  GameObject* head = GameObject::Create("Head", pet->transform());
  head->AddComponent<SphereCollider>();
  head->AddComponent<physics_test::Recorder>();
  GameObject* second = Ball("Second", {0.5f, 0, 0}, 0.2f, false);
  // Both overlaps start in this one step, so the second pair has to be handled after the first has
  // already destroyed its objects. The results are looked up by name because the pointers outlive
  // what they pointed to.
  Steps(1);
  EXPECT_EQ(GameObject::Find("Pet"), nullptr);
  EXPECT_EQ(GameObject::Find("Second"), nullptr);
  // The Recorder after the Shredder saw nothing of the destroyed objects.
  EXPECT_TRUE(zoneLog->log.empty());

  GameObject* wall = Box("Wall", {0, -3, 0}, {4, 1, 4});
  wall->AddComponent<Shredder>();
  // The ball's underside is at -2.45 and the wall's top at -2.5, so it lands within a few steps.
  // Its top, at -1.55, is below the zone's bottom at -1, so this tests the collision callback and
  // not the trigger.
  Ball("Falling", {0, -2, 0}, 0.45f);
  Steps(10);
  EXPECT_EQ(GameObject::Find("Falling"), nullptr);
  // Keeps stepping after the destruction, so anything still held for the dead body would show up
  // here.
  Steps(5);
  (void)second;
}

// A head that, on entering, destroys the whole pet it belongs to.
class SelfDestruct : public Behaviour {
 public:
  // The root is the object with the body, so this destroys the behaviour's own object while its
  // callback is running.
  void OnTriggerEnter(Collider*) override { Object::DestroyImmediate(transform()->root()->gameObject()); }
};

TEST_F(TriggerTest, ACallbackMayDestroyItsOwnBody) {
  GameObject* zone = Trigger("Zone", {0, 0, 0}, {2, 2, 2});
  auto* zoneLog = zone->AddComponent<Recorder>();
  GameObject* pet = GameObject::Create("Pet");
  pet->AddComponent<Rigidbody>()->SetUseGravity(false);
  GameObject* head = GameObject::Create("Head", pet->transform());
  head->AddComponent<SphereCollider>();
  head->AddComponent<SelfDestruct>();
  Steps(3);
  EXPECT_EQ(GameObject::Find("Pet"), nullptr);
  // The zone still gets its entry although the head destroys itself over the same contact, and no
  // exit follows.
  EXPECT_EQ(zoneLog->log, std::vector<std::string>{"TriggerEnter Head"});
}

// The ball sits in the middle of the zone throughout, so only the layers decide. Once it is on
// layer 0 the existing overlap is reported as a new entry, without any movement.
TEST_F(TriggerTest, LayerMatrixFiltersTriggerPairs) {
  int wheat = LayerTable::Find("Wheat"), pets = LayerTable::Find("CatOrDog");
  ASSERT_GE(wheat, 0);
  ASSERT_GE(pets, 0);
  Physics::IgnoreLayerCollision(wheat, pets);
  GameObject* zone = Trigger("Zone", {0, 0, 0});
  zone->layer = wheat;
  auto* zoneLog = zone->AddComponent<Recorder>();
  GameObject* ball = Ball("Ball", {0, 0, 0}, 0.3f, false);
  ball->layer = pets;
  Steps(3);
  EXPECT_TRUE(zoneLog->log.empty());
  // Changing an object's layer at run time moves its collider to the new layer's filters.
  ball->layer = 0;
  Steps(2);
  EXPECT_EQ(zoneLog->log, std::vector<std::string>{"TriggerEnter Ball"});
}

}  // namespace
