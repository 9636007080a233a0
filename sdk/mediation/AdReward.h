#pragma once
#include <string>

namespace sdk {

// What a rewarded advert pays; the stand-in always pays one "reward".
struct AdReward {
  std::string label = "reward";
  int amount = 1;
};

}  // namespace sdk
