#pragma once
#include <string>

#include "engine/io/FieldTableFwd.h"

// The advert pacing and the A/B group. The defaults are built in; once the mediation is up the
// publisher's remote configuration overwrites each field from the variable of the same name.
struct PlayerConfig {
  static void Reflect(engine::FieldTable<PlayerConfig>& t);

  float interstitialTimer = 15;                    // seconds between interstitials
  float RVInterstitialTimer = 0;                   // seconds after start-up before the first rewarded video
  float InterstitialStartTimer = 30;               // seconds after start-up before the first interstitial
  float InterstitialStartLevel = 2;                // lowest stored level number that shows interstitials
  int level_optimized = 0;                         // the A/B group number (an ABTestGroup value)
  std::string ab_experiment_group = "a_0315_and";  // the A/B group name sent with analytics
};
