// What the two transports of WebRequest (libcurl natively, fetch in the browser) share.
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestTransport.h"

namespace engine {

std::string WebRequest::EscapePath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // unsigned char keeps the hex lookups in range for bytes above 127. A space becomes %20, and a
  // two-byte UTF-8 letter becomes two escapes.
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' || c == ':') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::map<const void*, std::shared_ptr<WebRequest>>& RunningWebRequests() {
  static auto* running = new std::map<const void*, std::shared_ptr<WebRequest>>();
  return *running;
}

bool HasUrlScheme(const std::string& url, const char* scheme) {
  const std::string s(scheme);
  if (url.size() < s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
  return true;
}

// Each call before the end gets its own TaskSource; afterwards the task is already completed, so
// late callers do not wait.
Task<std::shared_ptr<WebRequest>> WebRequest::SendWebRequest() {
  if (isDone()) return Task<std::shared_ptr<WebRequest>>::FromResult(shared_from_this());
  waiting_.emplace_back();
  return waiting_.back().task();
}

void WebRequest::Finish(Result result, std::string error) {
  // The first result wins; later calls, such as Abort from a callback, change nothing.
  if (isDone()) return;
  result_ = result;
  error_ = std::move(error);
  // The task's callbacks may drop the last holder; this stays alive until they returned.
  std::shared_ptr<WebRequest> self = weak_from_this().lock();
  ReleaseTransport();
  // The list is moved out before any callback runs, so a callback that touches this request cannot
  // disturb the loop. result_ is already set by then.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& w : waiting) w.SetResult(self);
}

void WebRequest::Abort() {
  if (!isDone()) Finish(Result::ConnectionError, url_ + ": aborted");
}

std::size_t WebRequest::runningCount() { return RunningWebRequests().size(); }

void WebRequest::AbortAll() {
  std::vector<std::shared_ptr<WebRequest>> all;
  // Abort erases from RunningWebRequests, which would invalidate this iteration, so the requests
  // are copied first.
  for (auto& [handle, r] : RunningWebRequests()) all.push_back(r);
  for (auto& r : all) r->Abort();
}

}  // namespace engine
