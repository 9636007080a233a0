#pragma once
// Internal to engine/net: what both transports of WebRequest (libcurl natively, fetch in the
// browser) use to drive a request. Not for callers of WebRequest.
#include <map>
#include <memory>
#include <string>

#include "engine/net/WebRequest.h"

namespace engine {

struct WebRequestAccess {
  static void Finish(WebRequest& r, WebRequest::Result result, std::string error) {
    r.Finish(result, std::move(error));
  }
  static WebRequest::Impl& impl(WebRequest& r) { return *r.impl_; }
  static std::string& data(WebRequest& r) { return r.data_; }
  static void SetCode(WebRequest& r, long code) { r.responseCode_ = code; }
};

// Running requests by their transport handle; they keep themselves alive until they end, even
// when nobody else holds them.
std::map<const void*, std::shared_ptr<WebRequest>>& RunningWebRequests();

// Whether `url` starts with `scheme` (lower case, with "://"), ignoring case.
bool HasUrlScheme(const std::string& url, const char* scheme);

}  // namespace engine
