#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/jobs/Task.h"

namespace engine {

// A GET request for an http://, https:// or file:// address, run by libcurl's multi interface.
// Requests progress once a frame (Input stage, order 60) without blocking the frame; the hook is
// installed by the first request. Everything happens on the main thread.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

  // Largest body a request keeps; a longer one fails (a bundle is far smaller).
  static constexpr std::size_t kMaxBytes = std::size_t{256} << 20;

  // Starts the request at once. An address of another scheme fails it at once.
  static std::shared_ptr<WebRequest> Get(const std::string& url);

  // Completes with this request when it ends, successfully or not.
  Task<std::shared_ptr<WebRequest>> SendWebRequest();

  const std::string& url() const { return url_; }
  bool isDone() const { return result_ != Result::InProgress; }
  Result result() const { return result_; }
  bool succeeded() const { return result_ == Result::Success; }
  // The HTTP status (0 for file:// and before a response).
  long responseCode() const { return responseCode_; }
  std::size_t downloadedBytes() const { return data_.size(); }
  const std::string& data() const { return data_; }
  std::string takeData() { return std::move(data_); }
  // Empty on success, else what went wrong, naming the address.
  const std::string& error() const { return error_; }

  // Ends the request now as a connection error ("aborted").
  void Abort();

  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // One non-blocking step of every running request. With `waitMs` > 0 first waits up to that
  // long for network activity: only for loading before the first frame, never inside one.
  static void PollAll(int waitMs = 0);
  static std::size_t runningCount();
  // Ends every running request as aborted (shutdown, tests).
  static void AbortAll();

  // Percent-encodes what an address may not hold as it is (spaces, non-ASCII, '%'), so a file
  // path becomes the path of a file:// address.
  static std::string EscapePath(const std::string& path);

  struct Impl;

 private:
  explicit WebRequest(std::string url);
  void Finish(Result result, std::string error);
  // The transport's part of finishing: closes its handle and drops the request from the running list.
  void ReleaseTransport();

  std::string url_;
  std::string data_;
  std::string error_;
  long responseCode_ = 0;
  Result result_ = Result::InProgress;
  std::unique_ptr<Impl> impl_;
  // Tasks handed out before the end; forgotten once completed, so none holds the request in a cycle.
  std::vector<TaskSource<std::shared_ptr<WebRequest>>> waiting_;
  friend struct WebRequestAccess;
};

}  // namespace engine
