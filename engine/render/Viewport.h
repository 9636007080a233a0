#pragma once
#include <algorithm>
#include <cmath>

#include "engine/math/Vector2.h"

namespace engine {

// The part of a drawable (or of a window) that shows the logical screen: as large as fits with the
// screen's aspect, centred, bars on the other sides. x, y from the bottom-left.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;

  static Viewport Fit(int outerWidth, int outerHeight, int screenWidth, int screenHeight) {
    Viewport v;
    if (outerWidth <= 0 || outerHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return v;
    const double scale = std::min(static_cast<double>(outerWidth) / screenWidth,
                                  static_cast<double>(outerHeight) / screenHeight);
    v.width = std::max(1, static_cast<int>(std::lround(screenWidth * scale)));
    v.height = std::max(1, static_cast<int>(std::lround(screenHeight * scale)));
    v.x = (outerWidth - v.width) / 2;
    v.y = (outerHeight - v.height) / 2;
    return v;
  }

  // A point given from the outer area's top-left corner, y down (how windows report the mouse),
  // as a logical screen point (origin bottom-left, y up). Points on the bars land outside the
  // screen; callers clamp or drop them.
  Vector2 ToScreen(float outerX, float outerYDown, int outerHeight, int screenWidth, int screenHeight) const {
    if (width <= 0 || height <= 0) return {};
    const float yUp = static_cast<float>(outerHeight) - outerYDown;
    return {(outerX - static_cast<float>(x)) * static_cast<float>(screenWidth) / static_cast<float>(width),
            (yUp - static_cast<float>(y)) * static_cast<float>(screenHeight) / static_cast<float>(height)};
  }
};

}  // namespace engine
