// HttpClient in the browser build: the browser's fetch (emscripten's Fetch API) stands in for
// libcurl. Fetches end between frames; Poll hands the ended ones to their callbacks, so callbacks
// still run inside Poll as on the desktop.
#include <emscripten/fetch.h>

#include <cstring>
#include <vector>

#include "sdk/publisher/HttpClient.h"

namespace sdk {

struct HttpClient::Transfer {
  emscripten_fetch_t* fetch = nullptr;
  std::string url;
  std::string requestBody;
  std::string contentType;
  const char* headers[3] = {nullptr, nullptr, nullptr};
  bool ended = false;
  Response response;
  Callback done;
  ~Transfer() {
    if (fetch) emscripten_fetch_close(fetch);  // cancels one still going
  }
};

HttpClient::HttpClient() { multi_ = nullptr; }  // the browser keeps the transfers, not a curl handle

HttpClient::~HttpClient() { transfers_.clear(); }

void HttpClient::Get(const std::string& url, float timeoutSeconds, Callback done) {
  if (Refused(url, done)) return;
  auto t = std::make_unique<Transfer>();
  t->done = std::move(done);
  t->url = url;
  Start(std::move(t), timeoutSeconds);
}

void HttpClient::Post(const std::string& url, std::string body, const std::string& contentType,
                      float timeoutSeconds, Callback done) {
  if (Refused(url, done)) return;
  auto t = std::make_unique<Transfer>();
  t->done = std::move(done);
  t->url = url;
  t->requestBody = std::move(body);
  t->contentType = contentType;
  t->headers[0] = "Content-Type";
  t->headers[1] = t->contentType.c_str();
  Start(std::move(t), timeoutSeconds);
}

// Sends a GET, or a POST when the transfer carries a content type; the ended fetch is kept for Poll.
void HttpClient::Start(std::unique_ptr<Transfer> t, float timeoutSeconds) {
  const bool post = !t->contentType.empty();
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, post ? "POST" : "GET");
  attr.timeoutMSecs = static_cast<unsigned long>(timeoutSeconds * 1000.0f);
  if (post) {
    attr.requestHeaders = t->headers;
    attr.requestData = t->requestBody.data();
    attr.requestDataSize = t->requestBody.size();
  }
  Transfer* raw = t.get();
  attr.userData = raw;
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  auto ended = [](emscripten_fetch_t* f) {
    auto* tr = static_cast<Transfer*>(f->userData);
    tr->ended = true;
    tr->response.status = f->status;
    if (f->data) tr->response.body.assign(f->data, static_cast<size_t>(f->numBytes));
    if (f->status == 0)
      tr->response.error = "the request failed (network or CORS)";
    else if (f->status < 200 || f->status >= 300)
      tr->response.error = "HTTP status " + std::to_string(f->status);
  };
  attr.onsuccess = ended;
  attr.onerror = ended;
  raw->fetch = emscripten_fetch(&attr, raw->url.c_str());
  transfers_[raw] = std::move(t);
}

void HttpClient::Poll() {
  std::vector<std::pair<Callback, Response>> finished;
  for (auto& [id, response] : refused_) finished.emplace_back(std::move(refusedCallbacks_[id]), response);
  refused_.clear();
  refusedCallbacks_.clear();
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    if (!it->second->ended) {
      ++it;
      continue;
    }
    finished.emplace_back(std::move(it->second->done), std::move(it->second->response));
    it = transfers_.erase(it);
  }
  // Called last: a callback may start new requests.
  for (auto& [done, response] : finished)
    if (done) done(response);
}

}  // namespace sdk
