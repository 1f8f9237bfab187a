#pragma once
// HttpClient: HTTP GET with a time-out. Each request runs on its own worker thread (libcurl);
// its result is handed over on the main thread in BeforeUpdate, where done() turns true and
// the callback runs - never on the worker, never inside Get(). Only http and https are
// fetched (redirects included), bodies are capped, and every request ends: success, error
// status, failure, time-out or cancellation at shutdown.
//
//   auto request = runtime.system<engine::HttpClient>().Get("https://example.com", 5.0f);
//   co_await engine::WaitUntil([request] { return request->done(); });
//   bool online = request->response().ok();

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/System.h"

namespace engine {

class HttpClient final : public System {
public:
    struct Response {
        int status = 0;        // HTTP status; 0 when no response arrived
        std::string body;      // at most maxBodyBytes()
        std::string error;     // empty on success
        bool timedOut = false;
        bool ok() const { return error.empty() && status >= 200 && status < 300; }
    };
    using Callback = std::function<void(const Response&)>;

    class Request {
    public:
        explicit Request(std::string url) : url_(std::move(url)) {}
        const std::string& url() const { return url_; }
        bool done() const { return done_; }
        const Response& response() const { return response_; }  // valid once done()

    private:
        friend class HttpClient;
        std::string url_;
        bool done_ = false;
        Response response_;
    };

    static constexpr size_t kDefaultMaxBodyBytes = 1024 * 1024;
    static constexpr float kMaxTimeout = 120;  // also used for a time-out of 0 or less

    explicit HttpClient(Runtime& runtime);
    ~HttpClient() override;

    std::shared_ptr<const Request> Get(std::string url, float timeoutSeconds, Callback onDone = {});
    void SetMaxBodyBytes(size_t bytes) { maxBody_ = bytes; }
    size_t maxBodyBytes() const { return maxBody_; }
    size_t pending() const { return jobs_.size(); }

    void BeforeUpdate() override;  // delivers finished requests
    void Shutdown() override;      // cancels and joins whatever still runs

private:
    struct Job;
    struct Pending {
        std::shared_ptr<Request> request;
        std::shared_ptr<Job> job;
        std::thread worker;
        Callback onDone;
    };
    static void Run(Job& job);
    void CancelAll();

    size_t maxBody_ = kDefaultMaxBodyBytes;
    std::vector<Pending> jobs_;
};

}  // namespace engine
