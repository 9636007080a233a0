// What the two transports of HttpClient (libcurl natively, fetch in the browser) share.
#include <string>

#include "sdk/publisher/HttpClient.h"

namespace sdk {

bool HttpClient::IsHttp(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

bool HttpClient::Refused(const std::string& url, Callback& done) {
  if (IsHttp(url)) return false;
  refused_[nextRefusal_] = Response{0, "", "not an http:// or https:// address: " + url};
  refusedCallbacks_[nextRefusal_++] = std::move(done);
  return true;
}

}  // namespace sdk
