// The HTTP client of the web build: each GET is a request of the browser (emscripten's fetch),
// answered on the main thread and handed on through the main-thread queue like the desktop's
// results. The browser follows redirects itself and applies its own cross-origin rules.
#include "platform/services/Http.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/core/MainThreadQueue.h"

namespace engine {
namespace {

constexpr double MAX_TIMEOUT_SECONDS = 600.0;

// A Retry-After given in seconds; dates are not read.
std::optional<double> RetryAfter(emscripten_fetch_t* fetch) {
    const size_t length = emscripten_fetch_get_response_headers_length(fetch);
    std::string headers(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
    headers.resize(length);
    size_t start = 0;
    while (start < headers.size()) {
        size_t end = headers.find('\n', start);
        if (end == std::string::npos)
            end = headers.size();
        std::string_view line(headers.data() + start, end - start);
        start = end + 1;
        if (!StartsWithNoCase(line, "retry-after:"))
            continue;
        line.remove_prefix(12);
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        long seconds = 0;
        const auto [rest, ec] = std::from_chars(line.data(), line.data() + line.size(), seconds);
        if (ec == std::errc() && rest != line.data() && seconds > 0)
            return static_cast<double>(seconds);
    }
    return std::nullopt;
}

// One request in flight. It is owned by the browser's callbacks from the start of the fetch
// until its answer, then freed there.
struct Pending {
    HttpRequest request;
    std::function<void(HttpResult&, const std::atomic<bool>&)> finish;
    HttpClient::Callback done;
    std::shared_ptr<std::atomic<bool>> cancelled;
    std::weak_ptr<bool> alive;
    MainThreadQueue* queue = nullptr;
    std::shared_ptr<std::atomic<bool>> finished;
};

void Answer(emscripten_fetch_t* fetch) {
    auto* pending = static_cast<Pending*>(fetch->userData);
    HttpResult result;
    result.status = fetch->status;
    if (fetch->readyState != 4 || fetch->status == 0) {
        result.status = 0;
        result.error = "no answer (network error, timeout or a cross-origin refusal)";
    } else {
        result.retryAfterSeconds = RetryAfter(fetch);
        if (fetch->numBytes > pending->request.maxBytes) {
            result.error =
                "the answer is larger than " + std::to_string(pending->request.maxBytes) + " bytes";
        } else if (fetch->status < 200 || fetch->status > 299) {
            result.error = "HTTP " + std::to_string(fetch->status);
        } else {
            result.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
            result.ok = true;
        }
    }
    emscripten_fetch_close(fetch);
    // The page has no worker threads: the result's own work (a picture's decode) is done here,
    // in the browser's answer, between frames.
    if (pending->finish && pending->alive.lock())
        pending->finish(result, *pending->cancelled);
    pending->finished->store(true);
    // A client destroyed meanwhile gets nothing; the request still ran to its end.
    if (pending->alive.lock()) {
        pending->queue->Post([alive = pending->alive, done = std::move(pending->done),
                              result = std::move(result)]() mutable {
            if (alive.lock() && done)
                done(std::move(result));
        });
    }
    delete pending;
}

} // namespace

HttpClient::HttpClient(MainThreadQueue& mainThread)
    : m_MainThread(mainThread), m_Cancelled(std::make_shared<std::atomic<bool>>(false)),
      m_Alive(std::make_shared<bool>(true)) {}

HttpClient::~HttpClient() {
    m_Alive.reset();
    m_Cancelled->store(true);
}

void HttpClient::Start(HttpRequest request, Finish finish, Callback done) {
    ReapFinished();
    if (RefuseUnlessHttp(request, done))
        return;
    std::weak_ptr<bool> alive = m_Alive;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    const double seconds = std::clamp(request.timeoutSeconds, 0.001, MAX_TIMEOUT_SECONDS);
    attr.timeoutMSecs = static_cast<unsigned long>(std::ceil(seconds * 1000.0));
    attr.onsuccess = Answer;
    attr.onerror = Answer;
    const std::string url = request.url;
    attr.userData =
        new Pending{std::move(request), std::move(finish), std::move(done), m_Cancelled, alive,
                    &m_MainThread,      finished};
    emscripten_fetch(&attr, url.c_str());
    m_Jobs.push_back({std::thread(), std::move(finished)});
}

void HttpClient::ReapFinished() {
    std::erase_if(m_Jobs, [](const Job& job) { return job.finished->load(); });
}

} // namespace engine
