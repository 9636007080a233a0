#pragma once
#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// An HTTP server on 127.0.0.1 (a free port) in a thread of its own, for the life of the object.
//   Serve(path, body)   200 with the body
//   Fail(path, status)  that status, with a short body
//   Drop(path, body)    announces the whole body's length, sends half, and closes the connection
// Other paths give 404. Counts the requests per path.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get(R"(/(.*))",
                [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
    // One request per connection, so stopping never waits for an idle client to go.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  void Serve(const std::string& path, std::string body) { Set(path, {200, std::move(body), false}); }
  void Fail(const std::string& path, int status) { Set(path, {status, "failure", false}); }
  void Drop(const std::string& path, std::string body) { Set(path, {200, std::move(body), true}); }
  int hits(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return hits_[path];
  }

 private:
  struct Route {
    int status;
    std::string body;
    bool drop;
  };
  void Set(const std::string& path, Route r) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(r);
  }
  void Answer(const httplib::Request& req, httplib::Response& res) {
    Route r{404, "not found", false};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++hits_[req.path];
      if (auto it = routes_.find(req.path); it != routes_.end()) r = it->second;
    }
    res.status = r.status;
    if (!r.drop) {
      res.set_content(r.body, "application/octet-stream");
      return;
    }
    auto body = std::make_shared<std::string>(r.body);
    res.set_content_provider(body->size(), "application/octet-stream",
                             [body](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset > 0) return false;  // the rest never comes
                               sink.write(body->data(), body->size() / 2);
                               return true;
                             });
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> hits_;
};
