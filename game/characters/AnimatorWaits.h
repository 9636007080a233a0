#pragma once
#include "engine/anim/Animator.h"

// The characters' "wait for the next animation": as many seconds as the state the animator is
// heading to on its base layer has clips (the count, not their length), none when no transition is
// pending. Read it at the end of the frame that set the trigger, once the transition has begun.
inline float UpcomingClipCount(const engine::Animator* anim) {
  return anim ? static_cast<float>(anim->GetNextAnimatorClipInfo(0).size()) : 0.0f;
}
