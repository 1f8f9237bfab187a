// The browser's HttpClient: the page's own fetch (emscripten's Fetch API), no threads. Results
// still reach the game only in BeforeUpdate, as on the desktop.
#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/core/Runtime.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/WebUrl.h"

namespace engine {

struct HttpClient::Job {
    std::string url;
    long timeoutMs = 0;
    size_t maxBody = 0;
    double startedMs = 0;
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    emscripten_fetch_t* fetch = nullptr;  // until the browser answers
    Response response;
};

HttpClient::HttpClient(Runtime& runtime) : System(runtime) {}

HttpClient::~HttpClient() { CancelAll(); }

std::shared_ptr<const HttpClient::Request> HttpClient::Get(std::string url, float timeoutSeconds, Callback onDone) {
    auto request = std::make_shared<Request>(url);
    auto job = std::make_shared<Job>();
    job->url = std::move(url);
    if (!(timeoutSeconds > 0) || !std::isfinite(timeoutSeconds)) timeoutSeconds = kMaxTimeout;
    job->timeoutMs = std::max(static_cast<long>(std::min(timeoutSeconds, kMaxTimeout) * 1000.0f), 1L);
    job->maxBody = maxBody_;

    if (!IsWebUrl(job->url)) {
        job->response.error = "only http and https links can be fetched";
        job->finished = true;  // reported on the next frame like any other result
    } else {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(job->timeoutMs);
        attr.onsuccess = [](emscripten_fetch_t* f) { Run(*static_cast<Job*>(f->userData)); };
        attr.onerror = attr.onsuccess;
        attr.userData = job.get();
        job->startedMs = emscripten_get_now();
        job->fetch = emscripten_fetch(&attr, job->url.c_str());
        if (!job->fetch) {
            job->response.error = "cannot start a transfer";
            job->finished = true;
        }
    }
    jobs_.push_back(Pending{request, job, {}, std::move(onDone)});
    return request;
}

// Both the answer and the failure land here, on the main thread between frames. A cancelled
// job has let go of its fetch already.
void HttpClient::Run(Job& job) {
    Response& r = job.response;
    emscripten_fetch_t* fetch = job.fetch;
    job.finished = true;
    if (job.cancel || !fetch) {
        r.error = "cancelled";
        return;
    }
    job.fetch = nullptr;
    const unsigned short status = fetch->status;
    if (status == 0) {
        // The browser names no reason: a time-out is told apart by the clock.
        if (emscripten_get_now() - job.startedMs >= static_cast<double>(job.timeoutMs) * 0.95) {
            r.timedOut = true;
            r.error = "timed out after " + std::to_string(job.timeoutMs) + " ms";
        } else {
            r.error = "network error";
        }
    } else {
        r.status = status;
        if (fetch->numBytes > job.maxBody) {
            r.error = "response larger than " + std::to_string(job.maxBody) + " bytes";
        } else {
            r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
            if (status < 200 || status >= 300) r.error = "HTTP status " + std::to_string(status);
        }
    }
    emscripten_fetch_close(fetch);
}

void HttpClient::BeforeUpdate() {
    if (jobs_.empty()) return;
    std::vector<Pending> finished;
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->job->finished) {
            finished.push_back(std::move(*it));
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks run after the list is settled: they may start new requests.
    for (Pending& p : finished) {
        p.request->response_ = std::move(p.job->response);
        p.request->done_ = true;
        if (!p.request->response_.ok())
            runtime().log().Debug("http: GET " + p.request->url() + " failed: " + p.request->response_.error, Log::Category::Platform);
        if (p.onDone) p.onDone(p.request->response_);
    }
}

void HttpClient::CancelAll() {
    for (Pending& p : jobs_) {
        p.job->cancel = true;
        if (emscripten_fetch_t* f = p.job->fetch) {
            p.job->fetch = nullptr;
            emscripten_fetch_close(f);  // aborts; its error callback sees the cancel
        }
        p.request->response_ = Response{0, {}, "cancelled", false};
        p.request->done_ = true;
    }
    jobs_.clear();
}

void HttpClient::Shutdown() { CancelAll(); }

}  // namespace engine

#endif  // __EMSCRIPTEN__
