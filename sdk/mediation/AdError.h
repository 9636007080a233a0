#pragma once
#include <string>

namespace sdk {

// Why a load or a show failed. The codes are the stand-in's own.
struct AdError {
  enum Code : int {
    kNoFill = 204,          // no advert to give for this request
    kNotInitialised = -1,   // asked before the SDK finished initialising
    kNotReady = -24,        // shown while nothing was loaded for the unit
    kAlreadyShowing = -23,  // another full-screen advert is on screen
    kDisplayFailed = -5,    // loaded, but could not be put on screen
  };
  int code = 0;
  std::string message;
};

}  // namespace sdk
