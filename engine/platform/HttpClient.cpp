/*
 * Fetches web addresses on worker threads, one per request, and reports on the main thread. Get
 * creates a Job shared by the worker and the pending list, and returns a Request that is filled in
 * later. The worker runs the transfer and raises finished as its last step; BeforeUpdate then
 * joins the thread, moves the response into the Request and calls back. CancelAll, run by Shutdown
 * and the destructor, stops and joins whatever is still pending.
 */
#include "engine/platform/HttpClient.h"

// The desktop client (libcurl on worker threads); the browser's is HttpClientWeb.cpp.
#ifndef __EMSCRIPTEN__

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <string>
#include <type_traits>

// libcurl is called through pointers (below), so its type-checking macros are not wanted.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "engine/core/Runtime.h"
#include "engine/platform/WebUrl.h"

namespace engine {

// The state of one transfer, kept alive by the worker's own shared_ptr as well as the pending
// list. The settings are written before the thread starts and only read afterwards; cancel goes
// from the main thread to the worker, finished the other way.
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

// libcurl and the ~30 libraries it brings (TLS, LDAP, SSH, ...) are loaded at the first
// request, on its worker: loading them at every start of the game cost about 10 ms before the
// first frame, and most runs fetch nothing for seconds.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) describe = nullptr;
    std::string error;  // why it is not there

    bool ok() const { return error.empty(); }

    // Workers that arrive during loading block in call_once until it is done; afterwards the table
    // is only read, so they share it without a lock. A failed load is not tried again: later
    // requests get the same error.
    static const Curl& Get() {
        static std::once_flag once;
        static Curl curl;
        std::call_once(once, [] { curl.Load(); });
        return curl;
    }

private:
    void Load() {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);  // kept for the process's life
        if (!lib) {
            const char* why = dlerror();
            error = std::string("no HTTP library: ") + (why ? why : "libcurl.so.4 not found");
            return;
        }
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            if (!fn && error.empty()) error = std::string("no HTTP library: libcurl lacks ") + name;
        };
        find(globalInit, "curl_global_init");
        find(init, "curl_easy_init");
        find(setopt, "curl_easy_setopt");
        find(perform, "curl_easy_perform");
        find(getinfo, "curl_easy_getinfo");
        find(cleanup, "curl_easy_cleanup");
        find(describe, "curl_easy_strerror");
        // ok() comes first because globalInit may be null when a name was not found.
        if (ok() && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) error = "cannot start the HTTP library";
    }
};

}  // namespace

HttpClient::HttpClient(Runtime& runtime) : System(runtime) {}

HttpClient::~HttpClient() { CancelAll(); }

std::shared_ptr<const HttpClient::Request> HttpClient::Get(std::string url, float timeoutSeconds, Callback onDone) {
    auto request = std::make_shared<Request>(url);
    auto job = std::make_shared<Job>();
    job->url = std::move(url);
    // Written as !(x > 0) so that NaN is caught too; zero, negative and infinite values also get
    // kMaxTimeout.
    if (!(timeoutSeconds > 0) || !std::isfinite(timeoutSeconds)) timeoutSeconds = kMaxTimeout;
    job->timeoutMs = static_cast<long>(std::min(timeoutSeconds, kMaxTimeout) * 1000.0f);
    // A timeout of 0.0004 seconds truncates to 0 ms, which libcurl takes as no timeout at all, so
    // 1 ms is the least.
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
    const Curl& lib = Curl::Get();
    if (!lib.ok()) {
        r.error = lib.error;
        job.finished.store(true, std::memory_order_release);
        return;
    }
    CURL* curl = lib.init();
    if (!curl) {
        r.error = "cannot start a transfer";
        job.finished.store(true, std::memory_order_release);
        return;
    }
    struct Sink {
        Job* job;
        // libcurl hands over the body in pieces. The size is checked before appending, so the body
        // never exceeds maxBody: with a limit of 100 and 90 stored, 10 more bytes fit and 11 stop
        // the transfer.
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
        // libcurl calls this throughout a transfer, even while no data arrives, and a nonzero
        // result aborts it. This is how CancelAll ends a running worker.
        static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
            return static_cast<Sink*>(user)->job->cancel.load() ? 1 : 0;
        }
    } sink{&job};
    char errorText[CURL_ERROR_SIZE] = {};

    lib.setopt(curl, CURLOPT_URL, job.url.c_str());
    lib.setopt(curl, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for timeouts, which does not work with several threads.
    lib.setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib.setopt(curl, CURLOPT_TIMEOUT_MS, job.timeoutMs);
    lib.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.timeoutMs);
    lib.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib.setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib.setopt(curl, CURLOPT_MAXREDIRS, 5L);
    lib.setopt(curl, CURLOPT_USERAGENT, "Voodoria3D");
    lib.setopt(curl, CURLOPT_WRITEFUNCTION, &Sink::Write);
    lib.setopt(curl, CURLOPT_WRITEDATA, &sink);
    // Progress callbacks are off by default; without this line cancel would go unseen.
    lib.setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.setopt(curl, CURLOPT_XFERINFOFUNCTION, &Sink::Progress);
    lib.setopt(curl, CURLOPT_XFERINFODATA, &sink);
    lib.setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = lib.perform(curl);
    long status = 0;
    lib.getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    // A status outside 200 to 299 is an error, but the body is kept. A piece refused by
    // Sink::Write comes back as a general write error, so tooLarge is what tells the real cause.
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
        r.error = errorText[0] ? errorText : lib.describe(code);
    }
    lib.cleanup(curl);
    // The release store pairs with the acquire load in BeforeUpdate, so the response is complete
    // once the main thread sees the flag. Nothing may touch the response after it.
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
        // A link refused in Get has no thread to join; a real worker has made its last store by
        // now, so the wait is short.
        if (p.worker.joinable()) p.worker.join();
        p.request->response_ = std::move(p.job->response);
        p.request->done_ = true;
        if (!p.request->response_.ok())
            runtime().log().Debug("http: GET " + p.request->url() + " failed: " + p.request->response_.error, Log::Category::Platform);
        if (p.onDone) p.onDone(p.request->response_);
    }
}

void HttpClient::CancelAll() {
    // All flags are raised before the first join, so the transfers wind down together and not one
    // after another.
    for (Pending& p : jobs_) p.job->cancel = true;
    for (Pending& p : jobs_) {
        if (p.worker.joinable()) p.worker.join();
        // This also replaces a result that had finished but was not yet handed over, and onDone is
        // not called.
        p.request->response_ = Response{0, {}, "cancelled", false};
        p.request->done_ = true;
    }
    jobs_.clear();
}

void HttpClient::Shutdown() { CancelAll(); }

}  // namespace engine

#endif  // __EMSCRIPTEN__
