/*
 * Queues file writes for a worker thread and brings their results back to the main thread. next_
 * counts the jobs the worker has finished and delivered_ those handed to their callbacks, so
 * delivered_ never passes next_. The mutex guards changes to the list and next_, while the disk
 * work runs unlocked. Results are handed over by BeforeUpdate, the Wait calls and Shutdown.
 */
#include "engine/platform/FileWriter.h"

#include <exception>

#include "engine/platform/AtomicFile.h"

namespace engine {

FileWriter::FileWriter(Runtime& runtime) : System(runtime) {}

FileWriter::~FileWriter() { Shutdown(); }

// Errors are kept as text because an exception leaving the worker thread would end the program. If
// the first write fails, the copy is left untouched and copied stays false, so Report skips
// copyDone.
void FileWriter::Run(Job& job) {
    try {
        AtomicFile::Write(job.path, job.data);
    } catch (const std::exception& e) {
        job.error = e.what();
        return;
    }
    if (job.copyTo.empty()) return;
    job.copied = true;
    try {
        AtomicFile::Write(job.copyTo, job.data);
    } catch (const std::exception& e) {
        job.copyError = e.what();
    }
}

void FileWriter::Report(Job& job) {
    if (job.done) job.done(job.error);
    if (job.copied && job.copyDone) job.copyDone(job.copyError);
}

void FileWriter::Write(const std::filesystem::path& path, std::string data, Done done,
                       const std::filesystem::path& copyTo, Done copyDone) {
    auto job = std::make_unique<Job>();
    job->path = path;
    job->data = std::move(data);
    job->done = std::move(done);
    job->copyTo = copyTo;
    job->copyDone = std::move(copyDone);
    if (!worker_.joinable()) {
        Run(*job);
        Report(*job);
        return;
    }
    if (jobs_.size() >= kMaxKept) Wait();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));  // grows on this thread, under the lock the worker reads with
    }
    wake_.notify_one();
}

void FileWriter::StartWorker() {
#ifndef __EMSCRIPTEN__
    if (worker_.joinable() || stop_) return;
    worker_ = std::thread([this] { Work(); });
#endif
}

void FileWriter::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || next_ < jobs_.size(); });
        if (next_ >= jobs_.size()) return;  // stopping with nothing left
        Job& job = *jobs_[next_];  // stays put: jobs are only dropped once all are done
        lock.unlock();
        // Runs without the lock so the main thread can queue more meanwhile; raising next_ under
        // the lock is what publishes the job's results.
        Run(job);
        lock.lock();
        ++next_;
        idle_.notify_all();
    }
}

void FileWriter::Deliver() {
    size_t done;
    {
        std::lock_guard lock(mutex_);
        done = next_;
    }
    // A callback may call Wait and so re-enter here. The inner call carries on from delivered_,
    // raised before the callback ran, so no job reports twice. Only the outermost call clears the
    // flag, which keeps Wait from freeing a job whose callback is still running.
    const bool outer = !delivering_;
    delivering_ = true;
    while (delivered_ < done) Report(*jobs_[delivered_++]);  // a callback may write again
    if (outer) delivering_ = false;
}

void FileWriter::Wait() {
    if (!worker_.joinable()) return;
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return next_ == jobs_.size(); });
    }
    Deliver();
    std::lock_guard lock(mutex_);
    // A callback wrote again or is still running: the jobs stay until the next wait.
    if (next_ != jobs_.size() || delivering_) return;
    jobs_.clear();
    next_ = delivered_ = 0;
}

void FileWriter::Wait(const std::filesystem::path& path) {
    if (!worker_.joinable()) return;
    // With jobs for A, B, A, C and path A, last becomes 3, so C is not waited for. With no match
    // it stays 0 and the wait ends at once.
    size_t last = 0;  // one past the last job touching path
    for (size_t i = jobs_.size(); i-- > 0;)
        if (jobs_[i]->path == path || jobs_[i]->copyTo == path) {
            last = i + 1;
            break;
        }
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this, last] { return next_ >= last; });
    }
    Deliver();
}

void FileWriter::BeforeUpdate() { Deliver(); }

void FileWriter::Shutdown() {
    if (worker_.joinable()) {
        Wait();
        {
            std::lock_guard lock(mutex_);
            // Set under the lock so the worker cannot miss it between testing its condition and
            // going to sleep.
            stop_ = true;
        }
        wake_.notify_one();
        worker_.join();
        Deliver();  // anything a last callback asked for
        if (!delivering_) {
            jobs_.clear();
            next_ = delivered_ = 0;
        }
    }
    // From here on StartWorker does nothing, so later writes run at once on the calling thread.
    stop_ = true;
}

}  // namespace engine
