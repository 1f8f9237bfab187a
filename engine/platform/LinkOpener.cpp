/*
 * Checks a link against a short list of schemes, then hands it to a handler, or only records it,
 * and keeps accepted links in order. OpenURL asks IsAllowed first and calls Spawn only in Spawn
 * mode; a failed start leaves no entry in opened_. On the desktop Spawn adds the child's pid to
 * children_, and Reap drops the pids that have exited; it runs each frame while children remain,
 * before each start and at shutdown. In the browser Spawn opens a tab and Reap has nothing to do.
 */
#include "engine/platform/LinkOpener.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

#include "engine/core/Runtime.h"
#include "engine/platform/WebUrl.h"

namespace engine {

namespace {

constexpr size_t kMaxUrlLength = 2048;

}  // namespace

LinkOpener::LinkOpener(Runtime& runtime)
    : System(runtime), mode_(runtime.options().headless ? Mode::Record : Mode::Spawn) {}

LinkOpener::~LinkOpener() { Reap(); }

bool LinkOpener::IsAllowed(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    for (char c : url) {
        // A plain char may be signed: a UTF-8 byte such as 0xc3 would then be negative and wrongly
        // fall under 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;  // spaces and control characters never belong in a link
    }
    for (std::string_view web : {"http://", "https://"}) {
        if (StartsWithNoCase(url, web)) {
            const std::string_view rest = url.substr(web.size());
            return !rest.empty() && rest.front() != '/';  // a host must follow
        }
    }
    return StartsWithNoCase(url, "mailto:") && url.size() > 7;
}

bool LinkOpener::OpenURL(std::string_view url) {
    if (!IsAllowed(url)) {
        runtime().log().Warning("open link: refused '" + std::string(url.substr(0, 200)) +
                                "' (only http, https and mailto links are opened)", Log::Category::Platform);
        return false;
    }
    std::string link(url);
    if (mode_ == Mode::Spawn && !Spawn(link)) return false;
    opened_.push_back(std::move(link));
    runtime().log().Debug("open link: " + opened_.back(), Log::Category::Platform);
    return true;
}

#ifdef __EMSCRIPTEN__
// In the browser a link opens in a new tab, cut off from the game's page (noopener).
bool LinkOpener::Spawn(const std::string& url) {
    // With noopener the browser returns null even when the tab opened, so there is nothing to check.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
}

void LinkOpener::Reap() {}
#else
bool LinkOpener::Spawn(const std::string& url) {
    Reap();
    std::string program = program_;
    // argv takes writable char pointers, so the strings are copied.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        runtime().log().Warning("open link: cannot start " + program_ + ": " + std::strerror(err), Log::Category::Platform);
        return false;
    }
    children_.push_back(pid);
    return true;
}

void LinkOpener::Reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        // WNOHANG keeps the frame from waiting: 0 means still running, so the pid stays. ECHILD
        // means there is nothing left to wait for.
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}
#endif

void LinkOpener::BeforeUpdate() {
    if (!children_.empty()) Reap();
}

void LinkOpener::Shutdown() { Reap(); }

}  // namespace engine
