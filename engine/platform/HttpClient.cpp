#include "engine/platform/HttpClient.h"

// The desktop client (libcurl on worker threads); the browser's is HttpClientWeb.cpp.
#ifndef __EMSCRIPTEN__

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include <curl/curl.h>

#include "engine/core/Runtime.h"
#include "engine/platform/WebUrl.h"

namespace engine {

struct HttpClient::Job {
    std::string url;
    long timeoutMs = 0;
    size_t maxBody = 0;
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    bool tooLarge = false;  // worker only
    Response response;      // written by the worker, read by the main thread after `finished`
};

namespace {

std::once_flag curlInit;

}  // namespace

HttpClient::HttpClient(Runtime& runtime) : System(runtime) {
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() { CancelAll(); }

std::shared_ptr<const HttpClient::Request> HttpClient::Get(std::string url, float timeoutSeconds, Callback onDone) {
    auto request = std::make_shared<Request>(url);
    auto job = std::make_shared<Job>();
    job->url = std::move(url);
    if (!(timeoutSeconds > 0) || !std::isfinite(timeoutSeconds)) timeoutSeconds = kMaxTimeout;
    job->timeoutMs = static_cast<long>(std::min(timeoutSeconds, kMaxTimeout) * 1000.0f);
    job->timeoutMs = std::max(job->timeoutMs, 1L);
    job->maxBody = maxBody_;

    Pending p{request, job, {}, std::move(onDone)};
    if (!IsWebUrl(job->url)) {
        job->response.error = "only http and https links can be fetched";
        job->finished = true;  // reported on the next frame like any other result
    } else {
        p.worker = std::thread([job] { Run(*job); });
    }
    jobs_.push_back(std::move(p));
    return request;
}

void HttpClient::Run(Job& job) {
    Response& r = job.response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "cannot start a transfer";
        job.finished.store(true, std::memory_order_release);
        return;
    }
    struct Sink {
        Job* job;
        static size_t Write(char* data, size_t size, size_t count, void* user) {
            Job& j = *static_cast<Sink*>(user)->job;
            const size_t n = size * count;
            if (j.response.body.size() + n > j.maxBody) {
                j.tooLarge = true;
                return 0;  // stops the transfer
            }
            j.response.body.append(data, n);
            return n;
        }
        static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
            return static_cast<Sink*>(user)->job->cancel.load() ? 1 : 0;
        }
    } sink{&job};
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Voodoria3D");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Sink::Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Sink::Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    if (code == CURLE_OK) {
        if (status < 200 || status >= 300) r.error = "HTTP status " + std::to_string(status);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.timedOut = true;
        r.error = "timed out after " + std::to_string(job.timeoutMs) + " ms";
    } else if (job.tooLarge) {
        r.error = "response larger than " + std::to_string(job.maxBody) + " bytes";
        r.body.clear();
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        r.error = "cancelled";
    } else {
        r.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    curl_easy_cleanup(curl);
    job.finished.store(true, std::memory_order_release);
}

void HttpClient::BeforeUpdate() {
    if (jobs_.empty()) return;
    std::vector<Pending> finished;
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->job->finished.load(std::memory_order_acquire)) {
            finished.push_back(std::move(*it));
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks run after the list is settled: they may start new requests.
    for (Pending& p : finished) {
        if (p.worker.joinable()) p.worker.join();
        p.request->response_ = std::move(p.job->response);
        p.request->done_ = true;
        if (!p.request->response_.ok())
            runtime().log().Debug("http: GET " + p.request->url() + " failed: " + p.request->response_.error, Log::Category::Platform);
        if (p.onDone) p.onDone(p.request->response_);
    }
}

void HttpClient::CancelAll() {
    for (Pending& p : jobs_) p.job->cancel = true;
    for (Pending& p : jobs_) {
        if (p.worker.joinable()) p.worker.join();
        p.request->response_ = Response{0, {}, "cancelled", false};
        p.request->done_ = true;
    }
    jobs_.clear();
}

void HttpClient::Shutdown() { CancelAll(); }

}  // namespace engine

#endif  // __EMSCRIPTEN__
