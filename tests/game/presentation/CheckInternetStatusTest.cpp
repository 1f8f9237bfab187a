/*
 * Runs the connection probe against real sockets on the loopback address: a small server that
 * answers, a port nobody listens on, and an empty address. The server works on its own thread
 * while the test thread advances the engine frame by frame, so waits are bounded by wall time. The
 * outcome is read from the probe's last result, its panel and the log.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/HttpClient.h"
#include "game/presentation/CheckInternetStatus.h"

namespace {

// Answers every connection on 127.0.0.1 with 200 OK.
class OkServer {
public:
    // The port is left at 0, so the system picks a free one and `getsockname` reads it back for
    // `url()`. The thread starts last, when the socket is already listening and the port is known.
    OkServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0)
            throw std::runtime_error("test server: cannot listen");
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // The order matters: the thread polls and accepts on `fd_`, so it must have ended before the
    // socket is closed.
    ~OkServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int served() const { return served_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // Waiting at most 20 ms lets the loop look at `stop_` again. Going straight to a
            // blocking `accept` could leave the destructor stuck in `join`.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            char buf[2048];
            (void)::recv(c, buf, sizeof buf, 0);
            // `Content-Length: 2` matches the body "ok". The send uses the array size minus 1 to
            // leave out the terminating zero.
            const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            (void)::send(c, reply, sizeof reply - 1, MSG_NOSIGNAL);
            ::close(c);
            ++served_;
        }
    }
    int fd_ = -1;
    int port_ = 0;
    // Atomic because the test thread and the server thread both touch it, as with `served_`.
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
    std::thread thread_;
};

// Lets the system assign a free port, notes its number and closes the socket again, so a
// connection to that port finds no listener.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

struct Probe {
    engine::Runtime runtime;
    CheckInternetStatus* probe = nullptr;
    explicit Probe(const std::string& url) {
        runtime.log().SetEchoLevel(engine::Log::Level::Silent);
        probe = &runtime.activeScene().CreateGameObject("Probe").AddComponent<CheckInternetStatus>();
        // Set before the first `Tick`, so the first probe already uses this address.
        probe->url = url;
    }
    // Frames of 10 ms until the probe count reaches n (wall time bounded by the time-out).
    void RunUntilProbes(int n) {
        // Requests take real time whatever the frame step is, so the limit is on the steady clock.
        // Running out returns silently, and the caller's checks then fail.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < end) {
            runtime.Tick(0.01f);
            // The count alone is not enough: the client must also have no request left in flight.
            if (probe->probes() >= n && runtime.system<engine::HttpClient>().pending() == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

}  // namespace

TEST(CheckInternetStatus, AReachableAddressHidesThePanelAndTheProbeRepeats) {
    OkServer server;
    Probe p(server.url());
    p.RunUntilProbes(1);
    p.runtime.Tick(0.01f);
    EXPECT_TRUE(p.probe->lastResult());
    EXPECT_FALSE(p.probe->noInternetPanel->activeSelf());
    EXPECT_TRUE(p.runtime.log().Contains("Internet Connected: True"));
    // The next probe waits 1 s (real time) after the last one ended.
    const int before = p.probe->probes();
    // Fifty frames are 0.5 s of game time but pass without sleeping, so hardly any real time goes
    // by and the count must not move.
    for (int i = 0; i < 50; ++i) p.runtime.Tick(0.01f);
    EXPECT_EQ(p.probe->probes(), before);
    p.RunUntilProbes(before + 1);
    EXPECT_EQ(p.probe->probes(), before + 1);
}

TEST(CheckInternetStatus, AClosedPortOrNoAddressShowsThePanel) {
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", std::string()}) {
        SCOPED_TRACE(url);
        Probe p(url);
        const auto start = std::chrono::steady_clock::now();
        p.RunUntilProbes(1);
        p.runtime.Tick(0.01f);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "within the time-out";
        EXPECT_FALSE(p.probe->lastResult());
        EXPECT_TRUE(p.probe->noInternetPanel->activeSelf());
        EXPECT_TRUE(p.runtime.log().Contains("Internet Connected: False"));
    }
}

TEST(CheckInternetStatus, WithoutAnAddressNoRequestIsMade) {
    Probe p("");
    for (int i = 0; i < 8; ++i) p.runtime.Tick(0.1f);  // past the first 0.5 s, before the 1 s retry
    // An empty address still counts as a probe, with a negative result, although nothing is handed
    // to the HTTP client.
    EXPECT_EQ(p.probe->probes(), 1);
    EXPECT_EQ(p.runtime.system<engine::HttpClient>().pending(), 0u);
    EXPECT_FALSE(p.probe->lastResult());
}
