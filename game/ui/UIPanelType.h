#pragma once
#include <string>

// The panel type names callers push; each value is its member's name, and each panel's template
// is named after its type (the manager recognises the top panel by its object's name).
struct UIPanelType {
  inline static const std::string GamePlayPanel = "GamePlayPanel";
  inline static const std::string GameWinPanel = "GameWinPanel";
  inline static const std::string GameLosePanel = "GameLosePanel";
  inline static const std::string DebugSettingPanel = "DebugSettingPanel";
  inline static const std::string DoubleHandGuidPanel = "DoubleHandGuidPanel";
  inline static const std::string LuckySkinPanel = "LuckySkinPanel";
  inline static const std::string SettingPanel = "SettingPanel";
  inline static const std::string SkinShopPanel = "SkinShopPanel";
};
