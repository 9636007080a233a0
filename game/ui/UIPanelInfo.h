#pragma once
#include <string>

// One entry of the panel list: a panel type and the resource path of its template.
struct UIPanelInfo {
  std::string panelType;
  std::string path;
};
