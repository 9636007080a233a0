/*
 * Runs HTTP transfers on one libcurl multi handle. Get and Post fill a Transfer and pass it to
 * Start, which sets the common options and files it in transfers_ under its easy handle; Poll
 * finds each finished transfer by that handle and turns it into a Response. Addresses turned down
 * by Refused skip libcurl and wait for the same Poll. Without regular Poll calls nothing is sent
 * and no callback runs.
 */
#include "sdk/publisher/HttpClient.h"

#include <curl/curl.h>

#include <vector>

namespace sdk {
namespace {

void EnsureGlobalInit() {
  static bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

// libcurl may deliver a body in many pieces, hence the append; returning a count other than the
// one it passed would abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

}  // namespace

struct HttpClient::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string requestBody;
  std::string responseBody;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  Callback done;
  // The easy handle goes first, since it still points at the header list.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

HttpClient::HttpClient() {
  EnsureGlobalInit();
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  for (auto& [easy, t] : transfers_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
  transfers_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::Get(const std::string& url, float timeoutSeconds, Callback done) {
  if (Refused(url, done)) return;
  auto t = std::make_unique<Transfer>();
  t->done = std::move(done);
  t->easy = curl_easy_init();
  curl_easy_setopt(t->easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(t->easy, CURLOPT_HTTPGET, 1L);
  Start(std::move(t), timeoutSeconds);
}

void HttpClient::Post(const std::string& url, std::string body, const std::string& contentType,
                      float timeoutSeconds, Callback done) {
  if (Refused(url, done)) return;
  auto t = std::make_unique<Transfer>();
  t->done = std::move(done);
  t->easy = curl_easy_init();
  t->requestBody = std::move(body);
  t->headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
  t->headers = curl_slist_append(t->headers, "Expect:");  // no 100-continue round trip
  curl_easy_setopt(t->easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(t->easy, CURLOPT_POST, 1L);
  // libcurl keeps this pointer without copying, so the body must already sit in the Transfer,
  // whose heap address stays put when the unique_ptr moves. The explicit size lets a body hold
  // zero bytes.
  curl_easy_setopt(t->easy, CURLOPT_POSTFIELDS, t->requestBody.data());
  curl_easy_setopt(t->easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->requestBody.size()));
  curl_easy_setopt(t->easy, CURLOPT_HTTPHEADER, t->headers);
  Start(std::move(t), timeoutSeconds);
}

void HttpClient::Start(std::unique_ptr<Transfer> t, float timeoutSeconds) {
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // IsHttp checked just the first address; this holds redirects to the same schemes.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // 2.5 seconds become 2500 ms; less than a millisecond becomes 0, which libcurl takes as no
  // overall limit.
  const long ms = static_cast<long>(timeoutSeconds * 1000.0f);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->responseBody);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
  transfers_[e] = std::move(t);
}

void HttpClient::Poll() {
  std::vector<std::pair<Callback, Response>> finished;
  // The two maps share their ids. Emptying both before the callbacks run leaves a refusal made
  // inside a callback for the next Poll.
  for (auto& [id, response] : refused_) finished.emplace_back(std::move(refusedCallbacks_[id]), response);
  refused_.clear();
  refusedCallbacks_.clear();

  if (!transfers_.empty()) {
    CURLM* m = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(m, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = transfers_.find(msg->easy_handle);
      if (it == transfers_.end()) continue;
      std::unique_ptr<Transfer> t = std::move(it->second);
      transfers_.erase(it);
      curl_multi_remove_handle(m, t->easy);
      Response r;
      if (msg->data.result == CURLE_OK) {
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.status);
        r.body = std::move(t->responseBody);
        // A 404 keeps its status and body but gets an error text as well, so callers can test
        // either.
        if (r.status < 200 || r.status >= 300) r.error = "HTTP status " + std::to_string(r.status);
      } else {
        // libcurl does not fill the buffer for every failure, so its general text stands in. The
        // status stays 0 and a partial body is dropped.
        r.error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(msg->data.result);
      }
      finished.emplace_back(std::move(t->done), std::move(r));
    }
  }
  // Called last: a callback may start new requests.
  for (auto& [done, response] : finished)
    if (done) done(response);
}

}  // namespace sdk
