#pragma once
#include "engine/io/FieldTable.h"

namespace sdk {

// What the stand-in does with one advert unit: how often a load gets an advert, how long it takes,
// how often a loaded advert fails to go on screen, how long it plays (seconds of real time) and
// whether playing it to the end earns the reward (rewarded units).
struct AdBehaviour {
  float fillRate = 1.0f;
  float loadDelay = 0.5f;
  float displayFailureRate = 0.0f;
  float length = 5.0f;
  bool rewardEarned = true;

  static void Reflect(engine::FieldTable<AdBehaviour>& t) {
    t.Field("fillRate", &AdBehaviour::fillRate)
        .Field("loadDelay", &AdBehaviour::loadDelay)
        .Field("displayFailureRate", &AdBehaviour::displayFailureRate)
        .Field("length", &AdBehaviour::length)
        .Field("rewardEarned", &AdBehaviour::rewardEarned);
  }
};

}  // namespace sdk
