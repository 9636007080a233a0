/*
 * Ties the advert and A/B settings to the text keys under which the field table reaches them.
 */
#include "PlayerConfig.h"

#include "engine/io/FieldTable.h"

// The field names are the remote configuration variables' names.
void PlayerConfig::Reflect(engine::FieldTable<PlayerConfig>& t) {
  // A member can be renamed freely, but its string must stay as the remote variable is spelled.
  t.Field("interstitialTimer", &PlayerConfig::interstitialTimer)
      .Field("RVInterstitialTimer", &PlayerConfig::RVInterstitialTimer)
      .Field("InterstitialStartTimer", &PlayerConfig::InterstitialStartTimer)
      .Field("InterstitialStartLevel", &PlayerConfig::InterstitialStartLevel)
      .Field("level_optimized", &PlayerConfig::level_optimized)
      .Field("ab_experiment_group", &PlayerConfig::ab_experiment_group);
}
