#pragma once
#include <string>
#include <vector>

#include "engine/io/JsonFwd.h"
#include "game/ui/UIPanelInfo.h"

// The panel list as the text resource "UIPanelTypeJson" holds it:
//   {"panelInfoList": [{"panelType": "GamePlayPanel", "path": "UI/Panels/GamePlayPanel"}, ...]}
// Members are matched by exact name; other members are not read, a missing one keeps its default.
struct UIPanelInfoList {
  std::vector<UIPanelInfo> panelInfoList;

  // Throws engine::LoadError naming `file`, the JSON path and the reason when the text is not JSON
  // or a member has the wrong type.
  static UIPanelInfoList FromJson(const std::string& text, const std::string& file);
};
