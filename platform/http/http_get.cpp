/*
 * Runs a blocking libcurl transfer on a worker thread started by the constructor. The worker
 * writes the outcome into plain members and then sets done_ with release order; a reader that sees
 * it through done() also sees those members, so no lock is needed.
 */
#include "platform/http/http_get.h"

#include <curl/curl.h>

#include <mutex>

namespace platform::http {
namespace {

// Global setup runs once per process, before the first worker starts; simultaneous callers wait
// for it.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Called once per received chunk. libcurl aborts the transfer if the returned count differs from
// the bytes it passed.
size_t Append(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

}  // namespace

HttpGet::HttpGet(std::string url, double timeoutSeconds, std::string emptyUrlError) {
    if (url.empty()) {
        error_ = std::move(emptyUrlError);
        done_.store(true, std::memory_order_release);
        return;
    }
    InitCurlOnce();
    worker_ =
        std::thread([this, url = std::move(url), timeoutSeconds] { run(url, timeoutSeconds); });
}

HttpGet::~HttpGet() {
    release();
}

void HttpGet::release() {
    // Not joinable after an empty URL or an earlier release, so repeated calls do nothing.
    if (worker_.joinable()) {
        worker_.join();
    }
}

void HttpGet::run(std::string url, double timeoutSeconds) {
    bool ok = false;
    std::string body;
    std::string error;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        error = "the HTTP client could not be started";
    } else {
        char message[CURL_ERROR_SIZE] = {};
        // 10.0 s becomes 10000 ms. Values below 0.001 truncate to 0, which libcurl takes as no
        // limit.
        const long timeoutMs = static_cast<long>(timeoutSeconds * 1000.0);
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        // The address is a setting: never let it reach files or other protocols.
        curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Append);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, message);
        // Makes HTTP statuses of 400 and above fail instead of returning the error page as a body.
        curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
        const CURLcode code = curl_easy_perform(curl.get());
        if (code == CURLE_OK) {
            ok = true;
        } else {
            error = message[0] != '\0' ? message : curl_easy_strerror(code);
        }
    }
    succeeded_ = ok;
    // A partly received body is dropped on failure.
    body_ = ok ? std::move(body) : std::string();
    error_ = std::move(error);
    done_.store(true, std::memory_order_release);
}

}  // namespace platform::http
