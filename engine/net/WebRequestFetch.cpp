// WebRequest in the browser build: the browser's fetch (emscripten's Fetch API) stands in for
// libcurl. Fetches finish between frames on the main thread; PollAll hands over what finished, so
// requests still end inside the Input stage as on the desktop.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/core/PlayerLoop.h"
#include "engine/net/WebRequestTransport.h"
#include "engine/net/WebRequest.h"

namespace engine {

struct WebRequest::Impl {
  emscripten_fetch_t* fetch = nullptr;
};

namespace {

struct Ended {
  long status = 0;
  bool failed = false;
  std::string body;
};

struct NetState {
  PlayerLoop::HookId hook = 0;
  bool started = false;
  std::map<emscripten_fetch_t*, Ended> ended;
};

NetState& N() {
  static NetState* s = new NetState();
  return *s;
}

void OnEnd(emscripten_fetch_t* f, bool failed) {
  Ended e;
  e.status = f->status;
  e.failed = failed;
  if (!failed && f->data) e.body.assign(f->data, static_cast<size_t>(f->numBytes));
  N().ended[f] = std::move(e);
}

}  // namespace

WebRequest::WebRequest(std::string url) : url_(std::move(url)), impl_(std::make_unique<Impl>()) {}

WebRequest::~WebRequest() {
  if (impl_ && impl_->fetch) emscripten_fetch_close(impl_->fetch);
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
  std::shared_ptr<WebRequest> r(new WebRequest(url));
  // The page has no file system of the player's to reach; only the network is fetched.
  if (!HasUrlScheme(url, "http://") && !HasUrlScheme(url, "https://")) {
    r->Finish(Result::DataProcessingError, url + ": not an http:// or https:// address");
    return r;
  }
  NetState& s = N();
  if (!s.started) {
    s.started = true;
    s.hook = PlayerLoop::AddHook(FrameStage::Input, 60, [] { WebRequest::PollAll(0); });
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = 45000;
  attr.onsuccess = [](emscripten_fetch_t* f) { OnEnd(f, false); };
  attr.onerror = [](emscripten_fetch_t* f) { OnEnd(f, true); };
  emscripten_fetch_t* f = emscripten_fetch(&attr, url.c_str());
  if (!f) {
    r->Finish(Result::ConnectionError, url + ": cannot start a request");
    return r;
  }
  r->impl_->fetch = f;
  RunningWebRequests()[f] = r;
  return r;
}

void WebRequest::ReleaseTransport() {
  if (!impl_->fetch) return;
  N().ended.erase(impl_->fetch);
  RunningWebRequests().erase(impl_->fetch);
  emscripten_fetch_close(impl_->fetch);  // also cancels one still going
  impl_->fetch = nullptr;
}

void WebRequest::PollAll(int /*waitMs: the browser cannot wait inside a frame*/) {
  NetState& s = N();
  while (!s.ended.empty()) {
    auto it = s.ended.begin();
    Ended e = std::move(it->second);
    auto run = RunningWebRequests().find(it->first);
    s.ended.erase(it);
    if (run == RunningWebRequests().end()) continue;
    std::shared_ptr<WebRequest> r = run->second;
    WebRequestAccess::SetCode(*r, e.status);
    if (e.failed && e.status == 0) {
      WebRequestAccess::Finish(*r, Result::ConnectionError,
                               r->url() + ": the request failed (network or CORS)");
    } else if (e.status >= 400) {
      WebRequestAccess::Finish(*r, Result::ProtocolError,
                               r->url() + ": the server answered HTTP " + std::to_string(e.status));
    } else if (e.body.size() > kMaxBytes) {
      WebRequestAccess::Finish(*r, Result::ConnectionError,
                               r->url() + ": larger than " + std::to_string(kMaxBytes >> 20) + " MiB");
    } else {
      WebRequestAccess::data(*r) = std::move(e.body);
      WebRequestAccess::Finish(*r, Result::Success, "");
    }
  }
}

}  // namespace engine
