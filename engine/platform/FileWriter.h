#pragma once
// FileWriter: stores the game's files. Once StartWorker() is called (the game does, at start) the
// writes happen on a thread of their own, so a frame never waits for the disk to flush them; each
// is still an AtomicFile write, so a crash mid-write keeps the previous file. Writes reach disk in
// the order asked. Results come back on the main thread (the next frame, Wait() or Shutdown()) to
// the write's own callback. Without the worker (tests, the browser, after shutdown) a write happens
// at once and reports before returning.
//
// The worker neither allocates nor frees the main thread's memory: a write's data stays with the
// main thread until Wait() (or a long queue) finds every write done, so where the game's objects
// land in memory never depends on how fast the disk was.
//
//   writer.Write(path, text, [](const std::string& error) { /* empty: stored */ });
//   writer.Wait();  // before reading a file back

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/System.h"

namespace engine {

class FileWriter final : public System {
public:
    using Done = std::function<void(const std::string& error)>;  // error is empty when stored
    // Writes kept before the next one waits for them all (bounds what a long session holds).
    static constexpr size_t kMaxKept = 256;

    explicit FileWriter(Runtime& runtime);
    ~FileWriter() override;

    // Replaces path with data. With copyTo, the same data is then written there too, only once
    // path holds it (a last good copy); copyDone hears how that went.
    void Write(const std::filesystem::path& path, std::string data, Done done = {},
               const std::filesystem::path& copyTo = {}, Done copyDone = {});
    void StartWorker();
    bool background() const { return worker_.joinable(); }
    // Every write asked for so far is on disk (or failed), and its callbacks have run.
    void Wait();
    // The same for the writes of one file (and its copy): what reading it back needs.
    void Wait(const std::filesystem::path& path);

    void BeforeUpdate() override;  // hands finished writes to their callbacks
    void Shutdown() override;      // writes what waits, stops the worker

private:
    struct Job {
        std::filesystem::path path;
        std::string data;
        Done done;
        std::filesystem::path copyTo;
        Done copyDone;
        // Set by whoever writes it; the error strings belong to that thread's memory.
        std::string error, copyError;
        bool copied = false;
    };
    static void Run(Job& job);
    static void Report(Job& job);
    void Work();
    void Deliver();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<std::unique_ptr<Job>> jobs_;  // main thread owned; the worker reads jobs_[next_]
    size_t next_ = 0;       // the first job the worker has not finished
    size_t delivered_ = 0;  // jobs whose callbacks have run
    bool delivering_ = false;  // a callback is running: its job must stay
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace engine
