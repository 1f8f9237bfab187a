/*
 * Checks which links are accepted and how an accepted one reaches the program that opens it. The
 * first test compares the static verdict with OpenURL in Record mode, where links are only noted.
 * The second switches to Spawn mode with a small shell script as the program and ticks the runtime
 * until the script has reported its arguments.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "engine/core/Runtime.h"
#include "engine/platform/LinkOpener.h"

using namespace engine;

TEST(LinkOpener, OnlyWebAndMailLinksAreAccepted) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://play.example.com/store/apps/details?id=com.x.voodoo", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/", true},
        {"mailto:feedback@example.com?subject=Voodoo%20feedback", true},
        {"https://x/$(touch /tmp/pwn)", false},  // a space: not a link
        {"https://x/$(touch%20/tmp/pwn);`id`|&", true},  // odd but harmless: passed on as one argument
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"xdg-open", false},
        {"-https://example.com", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"mailto:", false},
        {"https://example.com/\nrm -rf ~", false},
        {"", false},
    };
    Runtime runtime;
    runtime.log().SetEchoLevel(Log::Level::Silent);
    auto& opener = runtime.system<LinkOpener>();
    // Asserted rather than expected, because in Spawn mode the loop below would open the accepted
    // links for real.
    ASSERT_EQ(opener.mode(), LinkOpener::Mode::Record);  // headless
    size_t accepted = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(LinkOpener::IsAllowed(c.url), c.allowed) << c.url;
        EXPECT_EQ(opener.OpenURL(c.url), c.allowed) << c.url;
        if (c.allowed) ++accepted;
    }
    // A refused link must leave no record: five of the sixteen cases are accepted, so five entries
    // are due.
    EXPECT_EQ(opener.opened().size(), accepted);
    EXPECT_TRUE(runtime.log().Contains("refused 'file:///etc/passwd'"));
}

// A stand-in opener that writes down how many arguments it got and what they were.
TEST(LinkOpener, SpawnedOpenerGetsTheLinkLiterallyAsOneArgument) {
    const auto dir = std::filesystem::temp_directory_path() / ("voodoria_link_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "opener";
    const auto out = dir / "args";
    const auto pwned = dir / "pwned";
    {
        // The script writes under a .tmp name and then renames, so the polling loop finds either
        // no file or a finished one. The block closes the stream before the script is run.
        std::ofstream s(script);
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '" << out.string()
          << ".tmp' '" << out.string() << "'\n";
    }
    // A file made by ofstream has no execute bit, and the script could not be started without it.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    Runtime runtime;
    runtime.log().SetEchoLevel(Log::Level::Silent);
    auto& opener = runtime.system<LinkOpener>();
    opener.SetMode(LinkOpener::Mode::Spawn);
    opener.SetOpenerProgram(script.string());
    // Holds no space, which would get the link refused, yet a shell that expanded it would create
    // the pwned file: ${IFS} stands in for the space after touch.
    const std::string url = "https://x/$(touch%20" + pwned.string() + ");touch${IFS}" + pwned.string() + "&`id`";
    ASSERT_TRUE(opener.OpenURL(url));

    // Gives up after 400 rounds of 5 ms, about two seconds, so a script that does not run fails
    // the comparison below instead of hanging the test.
    for (int i = 0; i < 400 && !std::filesystem::exists(out); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        runtime.Tick();
    }
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(pwned));

    // A program that does not exist has to show in the return value of OpenURL itself, with no
    // tick in between.
    opener.SetOpenerProgram((dir / "missing").string());
    EXPECT_FALSE(opener.OpenURL("https://example.com"));
    EXPECT_TRUE(runtime.log().Contains("cannot start"));
    std::filesystem::remove_all(dir);
}
