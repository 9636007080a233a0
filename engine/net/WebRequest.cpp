/*
 * Runs downloads through one shared curl multi handle. Get configures an easy handle and lists the
 * request as running; PollAll advances the transfers, then matches finished handles to their
 * requests and ends each with a result. OnBody collects the body in between, during
 * curl_multi_perform. Ending a request passes through Finish, which calls ReleaseTransport to
 * unlist it and free the handle.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/core/PlayerLoop.h"
#include "engine/net/WebRequestTransport.h"

namespace engine {

// curl keeps a pointer to errorBuffer, so this has to outlive the easy handle.
struct WebRequest::Impl {
  CURL* easy = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  bool tooLarge = false;
};

namespace {

struct NetState {
  CURLM* multi = nullptr;
  PlayerLoop::HookId hook = 0;
};

// Never deleted, so it stays usable while other statics are destroyed at exit.
NetState& N() {
  static NetState* s = new NetState();
  return *s;
}

size_t OnBody(char* bytes, size_t size, size_t count, void* user) {
  auto* request = static_cast<WebRequest*>(user);
  const size_t n = size * count;
  std::string& data = WebRequestAccess::data(*request);
  // Tested before appending, so the body never passes the limit. This also catches responses that
  // announce no length, which CURLOPT_MAXFILESIZE_LARGE cannot refuse up front; tooLarge lets
  // PollAll name the real cause.
  if (data.size() + n > WebRequest::kMaxBytes) {
    WebRequestAccess::impl(*request).tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  data.append(bytes, n);
  return n;
}

void EnsureStarted() {
  NetState& s = N();
  // The multi handle doubles as the started flag, so later calls add no second hook.
  if (s.multi) return;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  s.multi = curl_multi_init();
  s.hook = PlayerLoop::AddHook(FrameStage::Input, 60, [] { WebRequest::PollAll(0); });
}

}  // namespace

WebRequest::WebRequest(std::string url) : url_(std::move(url)), impl_(std::make_unique<Impl>()) {}

WebRequest::~WebRequest() {
  if (impl_ && impl_->easy) curl_easy_cleanup(impl_->easy);
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
  std::shared_ptr<WebRequest> r(new WebRequest(url));
  if (!HasUrlScheme(url, "http://") && !HasUrlScheme(url, "https://") && !HasUrlScheme(url, "file://")) {
    r->Finish(Result::DataProcessingError, url + ": not an http://, https:// or file:// address");
    return r;
  }
  EnsureStarted();
  CURL* easy = curl_easy_init();
  if (!easy) {
    r->Finish(Result::ConnectionError, url + ": cannot start a request");
    return r;
  }
  r->impl_->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r->impl_->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  // A raw pointer: the entry in RunningWebRequests keeps the request alive while curl may call
  // OnBody.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A server may redirect to another server, never onto the player's own files.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBytes));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 15L);
  // A transfer that stalls below 1 byte/s for 30 s is dropped rather than waited on forever.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 30L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Tethered");
  if (curl_multi_add_handle(N().multi, easy) != CURLM_OK) {
    r->Finish(Result::ConnectionError, url + ": cannot start a request");
    return r;
  }
  RunningWebRequests()[easy] = r;
  return r;
}

void WebRequest::ReleaseTransport() {
  if (!impl_->easy) return;
  RunningWebRequests().erase(impl_->easy);
  NetState& s = N();
  // A handle has to leave the multi before it is cleaned up. Nulling it afterwards turns a
  // repeated call, and the destructor's cleanup, into a no-op.
  if (s.multi) curl_multi_remove_handle(s.multi, impl_->easy);
  curl_easy_cleanup(impl_->easy);
  impl_->easy = nullptr;
}

void WebRequest::PollAll(int waitMs) {
  NetState& s = N();
  if (!s.multi || RunningWebRequests().empty()) return;
  if (waitMs > 0) curl_multi_poll(s.multi, nullptr, 0, waitMs, nullptr);
  int still = 0;
  curl_multi_perform(s.multi, &still);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(s.multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = RunningWebRequests().find(msg->easy_handle);
    if (it == RunningWebRequests().end()) continue;
    // Holds its own reference, because Finish erases the map entry that owns the request.
    std::shared_ptr<WebRequest> r = it->second;
    // Copied now, since msg is no longer valid once Finish has removed the handle.
    const CURLcode code = msg->data.result;
    long status = 0;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    WebRequestAccess::SetCode(*r, status);
    Impl& impl = WebRequestAccess::impl(*r);
    if (code != CURLE_OK) {
      std::string why = impl.errorBuffer[0] ? impl.errorBuffer : curl_easy_strerror(code);
      if (impl.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        why = "larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
      if (code == CURLE_PARTIAL_FILE)
        why = "the connection ended before the whole body arrived (" + why + ")";
      WebRequestAccess::data(*r).clear();
      WebRequestAccess::Finish(*r, Result::ConnectionError, r->url() + ": " + why);
    } else if (status >= 400) {
      // curl reports a 404 as CURLE_OK because CURLOPT_FAILONERROR is not set, so the error page
      // is dropped here by its status.
      WebRequestAccess::data(*r).clear();
      WebRequestAccess::Finish(*r, Result::ProtocolError,
                               r->url() + ": the server answered HTTP " + std::to_string(status));
    } else {
      WebRequestAccess::Finish(*r, Result::Success, "");
    }
  }
}

}  // namespace engine
