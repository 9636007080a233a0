/*
 * Wires the ropes into the fixed step with two hooks: an early one that simulates each active
 * solver, and a later one that raises the contacts gathered by it.
 */
#include "engine/rope/RopeComponents.h"

#include "engine/core/LiveSnapshot.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/rope/ColliderWorld.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeRenderer.h"
#include "engine/rope/RopeSolver.h"

namespace engine {

void RegisterRopeComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPhysicsComponents();
  ColliderWorld::GetInstance();
  PlayerLoop::AddHook(FrameStage::FixedStep, 10, [] {
    // Must precede the solvers, so that index reuse happens only between reports.
    ColliderWorld::GetInstance().BeginStep();
    for (RopeSolver* solver : LiveSnapshot(RopeSolver::activeSolvers())) solver->Step(Time::fixedDeltaTime);
  });
  PlayerLoop::AddHook(FrameStage::FixedStep, 23, [] {
    // Enabled state is checked per solver because an earlier listener may have disabled a later
    // one.
    for (RopeSolver* solver : LiveSnapshot(RopeSolver::activeSolvers()))
      if (solver->isActiveAndEnabled()) solver->RaiseContactReport();
  });
}

}  // namespace engine
