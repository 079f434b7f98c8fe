// A small HTTP GET client: each request runs over libcurl on its own worker thread, and its
// result is delivered on the main thread through the World's main-thread queue. Only http
// and https addresses are fetched, redirects included; bodies are capped and requests timed.
// A picture is decoded on the request's worker too, so the main thread gets the pixels.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/render/Image.h"
#include "platform/render/PictureCheck.h"

namespace engine {

class MainThreadQueue;

// Whether `text` starts with `lowerPrefix`, letters compared in any case (addresses, header
// names).
bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix);

struct HttpRequest {
    std::string url;
    // The whole transfer, connection included.
    double timeoutSeconds = 10.0;
    // A body longer than this aborts the transfer with an error.
    std::size_t maxBytes = 1u << 20;
};

struct HttpResult {
    // The transfer completed with a 2xx status.
    bool ok = false;
    // The HTTP status, 0 when no answer arrived.
    long status = 0;
    std::string body;
    // Why the request failed; empty when ok.
    std::string error;
    // The answer's Retry-After, in seconds from now, when it has one.
    std::optional<double> retryAfterSeconds;
};

struct PictureResult {
    // The picture arrived and decoded within the limits.
    bool ok = false;
    // The HTTP status, 0 when no answer arrived.
    long status = 0;
    std::shared_ptr<const Image> picture;
    // Why there is no picture (the request's error or the decoder's refusal); empty when ok.
    std::string error;
};

class HttpClient {
public:
    using Callback = std::function<void(HttpResult)>;
    using PictureCallback = std::function<void(PictureResult)>;

    // Results are posted to `mainThread`, which must outlive this client.
    explicit HttpClient(MainThreadQueue& mainThread);
    // Cancels the transfers in flight and waits for their threads; results not yet
    // delivered are dropped.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET. `done` runs once, on the main thread at the start of a later frame,
    // also when the request fails at once (an address that is not http or https).
    void Get(HttpRequest request, Callback done);
    // A GET of a PNG or JPEG picture, decoded within `limits` away from the main thread (in
    // the web build, which has no worker threads, in the browser's answer to the request,
    // between frames). `done` runs once, on the main thread, as for Get.
    void GetPicture(HttpRequest request, PictureLimits limits, PictureCallback done);
    // Requests whose threads have not finished yet.
    std::size_t InFlight() const;

    // Whether `url` starts with http:// or https:// (any letter case).
    static bool IsHttpUrl(std::string_view url);

private:
    // Work done on the result before it is delivered, where the transfer ended (the worker
    // thread, or the browser's answer); it may stop early once `cancelled` is set.
    using Finish = std::function<void(HttpResult& result, const std::atomic<bool>& cancelled)>;
    void Start(HttpRequest request, Finish finish, Callback done);
    // With an address that is not http or https, posts the refusal to `done` and answers
    // true; the desktop and the web clients both start their Get with it.
    bool RefuseUnlessHttp(const HttpRequest& request, Callback& done);
    struct Job {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void ReapFinished();

    MainThreadQueue& m_MainThread;
    std::shared_ptr<std::atomic<bool>> m_Cancelled;
    // Shared with the posted results; the destructor clears it so late ones do nothing.
    std::shared_ptr<bool> m_Alive;
    std::vector<Job> m_Jobs;
};

} // namespace engine
