#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace sdk {

// HTTP(S) requests on libcurl's multi interface: nothing here ever waits on the network. Poll,
// once a frame on the main thread, moves every transfer on as far as it can go without blocking
// and calls back the ones that finished, on that thread.
class HttpClient {
 public:
  struct Response {
    long status = 0;  // the HTTP status; 0 when no answer came
    std::string body;
    std::string error;  // why no answer came (refused, timed out, ...); empty otherwise
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
  };
  using Callback = std::function<void(const Response&)>;

  HttpClient();
  ~HttpClient();  // ends the transfers still going; their callbacks are not called
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Only http:// and https:// addresses are fetched; others fail at the next Poll.
  static bool IsHttp(const std::string& url);
  void Get(const std::string& url, float timeoutSeconds, Callback done);
  void Post(const std::string& url, std::string body, const std::string& contentType, float timeoutSeconds,
            Callback done);
  void Poll();
  std::size_t inFlight() const { return transfers_.size(); }

 private:
  struct Transfer;
  void Start(std::unique_ptr<Transfer> t, float timeoutSeconds);
  // True when `url` cannot be fetched; `done` is then answered at the next Poll.
  bool Refused(const std::string& url, Callback& done);

  void* multi_ = nullptr;
  std::map<void*, std::unique_ptr<Transfer>> transfers_;
  std::map<int, Response> refused_;  // requests that never started, answered at the next Poll
  std::map<int, Callback> refusedCallbacks_;
  int nextRefusal_ = 0;
};

}  // namespace sdk
