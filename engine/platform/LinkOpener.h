#pragma once
// LinkOpener: opens a link (store page, feedback mail) in the desktop's own handler. Only
// http:, https: and mailto: links with no spaces or control characters are opened; anything
// else is refused with a log line. The link is handed to the opener program as one argument
// of an argument vector (posix_spawn, no shell), so nothing in it is ever interpreted.
// Headless runtimes record links instead of starting a program.
//
//   runtime.system<engine::LinkOpener>().OpenURL("mailto:help@example.com?subject=Hi");

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "engine/core/System.h"

namespace engine {

class LinkOpener final : public System {
public:
    enum class Mode { Record, Spawn };

    explicit LinkOpener(Runtime& runtime);
    ~LinkOpener() override;

    // True when the link was accepted (recorded, or the opener was started).
    bool OpenURL(std::string_view url);
    static bool IsAllowed(std::string_view url);

    void SetMode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_; }
    // The program started with the link as its only argument; looked up on PATH.
    void SetOpenerProgram(std::string program) { program_ = std::move(program); }
    const std::vector<std::string>& opened() const { return opened_; }  // accepted links, in order

    void BeforeUpdate() override;  // reaps opener processes that have finished
    void Shutdown() override;

private:
    bool Spawn(const std::string& url);
    void Reap();

    Mode mode_;
    std::string program_ = "xdg-open";
    std::vector<std::string> opened_;
    std::vector<pid_t> children_;
};

}  // namespace engine
