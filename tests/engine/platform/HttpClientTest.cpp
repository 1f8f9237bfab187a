/*
 * Runs the HTTP client against a small local server and checks results, errors, timeouts and
 * cancellation. The server answers on its own thread through Routes, while World owns the runtime
 * whose ticks deliver finished requests. A request therefore completes only while the test pumps
 * frames or when the runtime goes away. Each test creates the server before the World, so the
 * client is torn down first and the server thread is joined last.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/HttpClient.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// A one-thread HTTP server on 127.0.0.1. reply(path) gives the whole response; an empty reply
// keeps the connection open without answering. It stops by itself after 20 s at the latest.
class TestServer {
public:
    explicit TestServer(std::function<std::string(const std::string&)> reply) : reply_(std::move(reply)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname reads back below.
        addr.sin_port = 0;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 8) != 0)
            throw std::runtime_error("test server: cannot listen");
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the socket is already listening and every member the thread uses is
        // set, so a client can connect as soon as the constructor returns.
        thread_ = std::thread([this] { Serve(); });
    }
    ~TestServer() {
        // The thread must end before the socket is closed, because Serve still polls it; the join
        // waits for the loop to notice the flag.
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void Serve() {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        // Connections left unanswered stay open here until the server stops; closing them early
        // would look like a failure to the client instead of silence.
        std::vector<int> held;
        while (!stop_ && Clock::now() < deadline) {
            pollfd p{listen_, POLLIN, 0};
            // The 20 ms limit lets the loop look at stop_ even when nobody connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            std::string request;
            char buf[1024];
            // A request may arrive in pieces, so reading goes on to the blank line that ends the
            // headers; a client silent for a second is given up.
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd c{fd, POLLIN, 0};
                if (::poll(&c, 1, 1000) <= 0) break;
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            const size_t sp = request.find(' ');
            // For "GET /ping HTTP/1.1" the spaces are at 3 and 9, so this takes 5 characters from
            // 4: "/ping".
            const std::string path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
            const std::string reply = reply_(path);
            if (reply.empty()) {
                held.push_back(fd);
                continue;
            }
            for (size_t sent = 0; sent < reply.size();) {
                // One send may take only part of the reply. MSG_NOSIGNAL turns a client that hung
                // up, as it may on a body that is too large, into an error here instead of a
                // signal that ends the process.
                const ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::close(fd);
        }
        for (int fd : held) ::close(fd);
    }

    std::function<std::string(const std::string&)> reply_;
    int listen_ = -1;
    int port_ = 0;
    // Atomic because the test thread sets it while the server thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::string Reply(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string Routes(const std::string& path) {
    if (path == "/ping") return Reply(200, "pong");
    if (path == "/missing") return Reply(404, "no such page");
    if (path == "/broken") return Reply(500, "oops");
    if (path == "/moved") return "HTTP/1.1 302 Found\r\nLocation: /ping\r\nContent-Length: 0\r\n\r\n";
    if (path == "/big") return Reply(200, std::string(5000, 'x'));
    return "";  // /slow and anything else: never answered
}

struct World {
    Runtime runtime;
    // Initialised from runtime, so it must stay declared after it.
    HttpClient& http = runtime.system<HttpClient>();
    World() { runtime.log().SetEchoLevel(Log::Level::Silent); }
    // Ticks until the request is done; bounded.
    void Pump(const HttpClient::Request& r) {
        // The bound turns a request that never finishes into a failed done() check instead of a
        // hanging test.
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (!r.done() && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            runtime.Tick();
        }
    }
};

}  // namespace

TEST(HttpClient, ResultArrivesOnTheMainThreadDuringAFrame) {
    TestServer server(Routes);
    World w;
    int calls = 0;
    std::thread::id calledOn;
    auto request = w.http.Get(server.Url("/ping"), 2.0f, [&](const HttpClient::Response& r) {
        ++calls;
        calledOn = std::this_thread::get_id();
        EXPECT_EQ(r.body, "pong");
    });
    // Time enough for the local server to answer; without a tick the result must still not be
    // delivered.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(request->done());  // never behind the main thread's back
    EXPECT_EQ(calls, 0);
    w.Pump(*request);
    ASSERT_TRUE(request->done());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_TRUE(request->response().ok());
    EXPECT_EQ(request->response().status, 200);
    EXPECT_EQ(w.http.pending(), 0u);
}

TEST(HttpClient, FailuresAreReportedNotSwallowed) {
    TestServer server(Routes);
    struct Case {
        std::string url;
        int status;
        const char* error;  // part of the error text; "" = success
        std::string body;
    };
    // A port nobody listens on: bind one, note it, close it.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(probe);
    // The port was free a moment ago and nothing listens on it now, so connecting is refused.
    const std::string closedPort = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";

    // A 404 or 500 is an error but keeps its body, whereas a body over the limit is dropped even
    // though the status stays 200. Status 0 means no HTTP answer came. "onnect" matches the word
    // with either a capital or a small first letter.
    const Case cases[] = {
        {server.Url("/missing"), 404, "404", "no such page"},
        {server.Url("/broken"), 500, "500", "oops"},
        {server.Url("/moved"), 200, "", "pong"},
        {server.Url("/big"), 200, "larger than 1000", ""},
        {closedPort, 0, "onnect", ""},
        {"file:///etc/passwd", 0, "only http and https", ""},
        {"gopher://127.0.0.1/", 0, "only http and https", ""},
    };
    World w;
    w.http.SetMaxBodyBytes(1000);
    for (const Case& c : cases) {
        auto request = w.http.Get(c.url, 2.0f);
        w.Pump(*request);
        ASSERT_TRUE(request->done()) << c.url;
        const auto& r = request->response();
        EXPECT_EQ(r.ok(), std::string(c.error).empty()) << c.url;
        EXPECT_EQ(r.status, c.status) << c.url;
        // Searching for an empty text succeeds in any string, so for the redirect case it is the
        // ok() check above that proves there was no error.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.url << " -> " << r.error;
        EXPECT_EQ(r.body, c.body) << c.url;
        EXPECT_FALSE(r.timedOut) << c.url;
    }
}

TEST(HttpClient, SilentServerTimesOutWithinTheLimit) {
    TestServer server(Routes);
    World w;
    const auto start = Clock::now();
    auto request = w.http.Get(server.Url("/slow"), 0.3f);
    w.Pump(*request);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_TRUE(request->done());
    EXPECT_TRUE(request->response().timedOut);
    EXPECT_FALSE(request->response().ok());
    // Slightly under the 0.3 s limit to allow for timer rounding; the upper bound leaves room for
    // a slow machine.
    EXPECT_GE(seconds, 0.25);
    EXPECT_LT(seconds, 3.0);
}

TEST(HttpClient, ShutdownCancelsWhatIsStillRunning) {
    TestServer server(Routes);
    // Declared outside the block so that the request can still be inspected after its World is
    // gone.
    std::shared_ptr<const HttpClient::Request> request;
    bool called = false;
    const auto start = Clock::now();
    {
        World w;
        request = w.http.Get(server.Url("/slow"), 30.0f, [&](const HttpClient::Response&) { called = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Far below the request's own 30 s limit, so tearing down the World must cancel the transfer
    // rather than wait for it.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 5.0);
    EXPECT_TRUE(request->done());
    EXPECT_EQ(request->response().error, "cancelled");
    EXPECT_FALSE(called);  // objects are going away: no callback into them
}

namespace {
class Probe : public Component {
    COMPONENT(Probe)
public:
    std::string url;
    // Stays -1 until the request is done, then becomes 1 for success or 0 for failure.
    int result = -1;
    Routine Check() {
        auto request = runtime().system<HttpClient>().Get(url, 2.0f);
        // The lambda may refer to request because the local lives in the coroutine's frame, which
        // persists while it is suspended.
        co_await WaitUntil([&request] { return request->done(); });
        result = request->response().ok() ? 1 : 0;
    }
};
}  // namespace

TEST(HttpClient, RoutineWaitsForTheResult) {
    TestServer server(Routes);
    World w;
    auto& probe = w.runtime.activeScene().CreateGameObject("probe").AddComponent<Probe>();
    probe.url = server.Url("/ping");
    probe.StartCoroutine(probe.Check());
    const auto until = Clock::now() + std::chrono::seconds(10);
    // Frames both deliver the response and resume the routine; if time runs out, result is still
    // -1 and the check fails.
    while (probe.result < 0 && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        w.runtime.Tick();
    }
    EXPECT_EQ(probe.result, 1);
}
