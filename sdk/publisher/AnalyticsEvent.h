/*
 * Fixes the set of built-in analytics events and pairs each one with the text name it is reported
 * under. The enum and the name table below it have to be kept in step: a new member needs its own
 * entry there to have a name.
 */
#pragma once
#include "engine/core/EnumNames.h"

namespace sdk {

// The publisher's analytics event kinds; each member's name is the name the event is sent under.
// Events of other names go through PublisherServices::LogCustomEvent.
enum class AnalyticsEvent {
  LevelStarted,
  LevelCompleted,
  LevelFailed,
  LevelRestart,
  LevelSkipped,
  // Interstitial and rewarded adverts have the same four stages: request, start, end and failure
  // to display.
  InterstitialShowRequest,
  InterstitialStart,
  InterstitialEnd,
  InterstitialFailedToDisplay,
  RewardedShowRequest,
  RewardedStart,
  RewardedEnd,
  RewardedFailedToDisplay,
};

}  // namespace sdk

// Entries pair a name with a value explicitly, so their order carries no meaning. Changing a
// string changes the reported name, even if the enum member stays the same.
TETHERED_ENUM_NAMES(sdk::AnalyticsEvent, {"level_started", sdk::AnalyticsEvent::LevelStarted},
                    {"level_completed", sdk::AnalyticsEvent::LevelCompleted},
                    {"level_failed", sdk::AnalyticsEvent::LevelFailed},
                    {"level_restart", sdk::AnalyticsEvent::LevelRestart},
                    {"level_skipped", sdk::AnalyticsEvent::LevelSkipped},
                    {"interstitial_show_request", sdk::AnalyticsEvent::InterstitialShowRequest},
                    {"interstitial_start", sdk::AnalyticsEvent::InterstitialStart},
                    {"interstitial_end", sdk::AnalyticsEvent::InterstitialEnd},
                    {"interstitial_failed_to_display", sdk::AnalyticsEvent::InterstitialFailedToDisplay},
                    {"rewarded_show_request", sdk::AnalyticsEvent::RewardedShowRequest},
                    {"rewarded_start", sdk::AnalyticsEvent::RewardedStart},
                    {"rewarded_end", sdk::AnalyticsEvent::RewardedEnd},
                    {"rewarded_failed_to_display", sdk::AnalyticsEvent::RewardedFailedToDisplay})
