/*
 * Runs HTTP requests over libcurl, one worker thread each, and hands the results to the main
 * thread. Start launches a worker that performs the transfer and lets the optional finish step
 * work on the result. The worker then posts the callback to the queue or, when the queue has a
 * fixed answer latency, fills an answer place reserved beforehand. Workers share a cancel flag and
 * a finished flag with the client instead of touching it directly, and callbacks run only while
 * the client's alive token still exists.
 */
#include "platform/services/Http.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include <curl/curl.h>
#include <dlfcn.h>

#include "platform/core/BuildVersion.h"
#include "platform/core/MainThreadQueue.h"

namespace engine {
namespace {

constexpr double MAX_TIMEOUT_SECONDS = 600.0;
constexpr long MAX_REDIRECTS = 5;

// libcurl, with the TLS and protocol libraries it pulls in, is loaded on the first request,
// not at start-up: a game that never fetches (no remote configuration address is set) never
// maps them, which is a third of its resident memory.
struct Curl {
    CURLcode (*globalInit)(long);
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyPerform)(CURL*);
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
    void (*easyCleanup)(CURL*);
    const char* (*easyStrerror)(CURLcode);
};

// The loaded library, or none with the reason in `error`; loaded and initialised once.
const Curl* LoadCurl(std::string& error) {
    static std::once_flag once;
    static Curl curl{};
    static bool loaded = false;
    static std::string failure;
    // Requests that arrive together wait here until the first has finished loading. A failure is
    // remembered as well: later requests get the same error without another attempt.
    std::call_once(once, [] {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            failure = std::string("cannot load libcurl: ") + (why ? why : "not found");
            return;
        }
        auto symbol = [library](const char* name) { return dlsym(library, name); };
        curl.globalInit = reinterpret_cast<decltype(curl.globalInit)>(symbol("curl_global_init"));
        curl.easyInit = reinterpret_cast<decltype(curl.easyInit)>(symbol("curl_easy_init"));
        curl.easySetopt = reinterpret_cast<decltype(curl.easySetopt)>(symbol("curl_easy_setopt"));
        curl.easyPerform =
            reinterpret_cast<decltype(curl.easyPerform)>(symbol("curl_easy_perform"));
        curl.easyGetinfo =
            reinterpret_cast<decltype(curl.easyGetinfo)>(symbol("curl_easy_getinfo"));
        curl.easyCleanup =
            reinterpret_cast<decltype(curl.easyCleanup)>(symbol("curl_easy_cleanup"));
        curl.easyStrerror =
            reinterpret_cast<decltype(curl.easyStrerror)>(symbol("curl_easy_strerror"));
        if (!curl.globalInit || !curl.easyInit || !curl.easySetopt || !curl.easyPerform ||
            !curl.easyGetinfo || !curl.easyCleanup || !curl.easyStrerror) {
            failure = "cannot load libcurl: a function is missing";
            return;
        }
        if (curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            failure = "cannot start libcurl";
            return;
        }
        loaded = true;
    });
    if (!loaded)
        error = failure;
    return loaded ? &curl : nullptr;
}

// State that libcurl passes back to WriteBody and Progress as their user pointer; it has to
// outlive easyPerform.
struct Transfer {
    std::string* body = nullptr;
    std::size_t maxBytes = 0;
    bool overflow = false;
    const std::atomic<bool>* cancelled = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Subtracting avoids the overflow that adding the sizes could cause, and the body never
    // exceeds maxBytes, so the difference cannot wrap. With a limit of 100 and 90 bytes held, a
    // chunk of 10 fits and one of 11 aborts.
    if (bytes > t->maxBytes - t->body->size()) {
        t->overflow = true;
        return 0; // a short write aborts the transfer
    }
    t->body->append(data, bytes);
    return bytes;
}

// A non-zero return makes libcurl abort the transfer, which is how the client's destructor stops a
// running request.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancelled->load() ? 1 : 0;
}

long TimeoutMillis(double seconds) {
    if (!(seconds > 0.0))
        return 1; // curl reads 0 as "no timeout"
    // Rounding up keeps a tiny timeout from becoming 0: 0.0004 seconds gives 1 ms. The cap bounds
    // the value before the cast, at 600000 ms.
    return static_cast<long>(std::ceil(std::min(seconds, MAX_TIMEOUT_SECONDS) * 1000.0));
}

HttpResult Perform(const HttpRequest& request, const std::atomic<bool>& cancelled) {
    HttpResult result;
    const Curl* api = LoadCurl(result.error);
    if (!api)
        return result;
    CURL* curl = api->easyInit();
    if (!curl) {
        result.error = "cannot start an HTTP transfer";
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Transfer transfer{&result.body, request.maxBytes, false, &cancelled};
    const long timeoutMs = TimeoutMillis(request.timeoutSeconds);

    api->easySetopt(curl, CURLOPT_URL, request.url.c_str());
    api->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // The address check before the transfer sees only the first address, so redirects need their
    // own protocol limit.
    api->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api->easySetopt(curl, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    // Transfers run on worker threads, where libcurl must not use signals for its timeouts.
    api->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easySetopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    api->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // This refuses a body whose announced size is too large; WriteBody catches one that gives no
    // size and grows past the limit.
    api->easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    api->easySetopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    api->easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Progress calls are off by default; without this line the cancel flag would not be looked at
    // during a transfer.
    api->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    api->easySetopt(curl, CURLOPT_XFERINFODATA, &transfer);
    api->easySetopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const std::string agent = std::string("Tilvara/") + engine::BuildVersion();
    api->easySetopt(curl, CURLOPT_USERAGENT, agent.c_str());

    const CURLcode code = api->easyPerform(curl);
    api->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_off_t retryAfter = 0;
    // libcurl gives 0 when the answer has no Retry-After, so the optional stays empty then.
    if (api->easyGetinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0)
        result.retryAfterSeconds = static_cast<double>(retryAfter);
    api->easyCleanup(curl);

    if (code != CURLE_OK) {
        // An overflow reaches libcurl as a plain write error, so it is tested first to give the
        // real reason.
        if (transfer.overflow || code == CURLE_FILESIZE_EXCEEDED)
            result.error =
                "the answer is larger than " + std::to_string(request.maxBytes) + " bytes";
        else if (cancelled.load())
            result.error = "the request was cancelled";
        else
            result.error = errorBuffer[0] ? errorBuffer : api->easyStrerror(code);
        // A broken transfer drops its partial body, whereas an answer with an error status below
        // keeps the body it came with.
        result.body.clear();
        return result;
    }
    if (result.status < 200 || result.status > 299) {
        result.error = "HTTP " + std::to_string(result.status);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

HttpClient::HttpClient(MainThreadQueue& mainThread)
    : m_MainThread(mainThread), m_Cancelled(std::make_shared<std::atomic<bool>>(false)),
      m_Alive(std::make_shared<bool>(true)) {}

HttpClient::~HttpClient() {
    // The token goes first, so results already queued do nothing. The cancel flag is set before
    // joining; otherwise the joins could last until each transfer's timeout.
    m_Alive.reset();
    m_Cancelled->store(true);
    for (Job& job : m_Jobs)
        if (job.thread.joinable())
            job.thread.join();
}

void HttpClient::Start(HttpRequest request, Finish finish, Callback done) {
    // Finished threads are collected here, at the next request, or else by the destructor.
    ReapFinished();
    if (RefuseUnlessHttp(request, done))
        return;
    std::weak_ptr<bool> alive = m_Alive;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    if (m_MainThread.fixedAnswerLatency()) {
        // The answer is applied at a fixed game time: its place is kept now, the worker only
        // writes the result beside it, and the callback never leaves the main thread.
        auto result = std::make_shared<HttpResult>();
        // The place is held five seconds beyond the longest transfer: a 10 second timeout waits
        // 15, and no request waits more than 605.
        const double wait = std::min(request.timeoutSeconds, MAX_TIMEOUT_SECONDS) + 5.0;
        auto answer = m_MainThread.ReserveAnswer(
            wait, [alive, result, done = std::move(done)](bool arrived) mutable {
                // Without an answer the worker may still write the result: it is not read.
                HttpResult delivered;
                if (arrived)
                    delivered = std::move(*result);
                else
                    delivered.error = "no answer in time";
                if (alive.lock() && done)
                    done(std::move(delivered));
            });
        std::thread thread([request = std::move(request), finish = std::move(finish), result,
                            answer, cancelled = m_Cancelled, finished, queue = &m_MainThread]() {
            HttpResult performed = Perform(request, *cancelled);
            if (finish)
                finish(performed, *cancelled);
            *result = std::move(performed);
            // The result has to be complete before this call, since the main thread may read it
            // from then on.
            queue->AnswerArrived(answer);
            finished->store(true);
        });
        m_Jobs.push_back({std::move(thread), std::move(finished)});
        return;
    }
    // The worker holds only shared state and the queue, which outlives this client; the
    // callback travels back in the posted task so it is destroyed on the main thread.
    std::thread thread([request = std::move(request), finish = std::move(finish),
                        done = std::move(done), alive, cancelled = m_Cancelled, finished,
                        queue = &m_MainThread]() mutable {
        HttpResult result = Perform(request, *cancelled);
        if (finish)
            finish(result, *cancelled);
        queue->Post([alive, done = std::move(done), result = std::move(result)]() mutable {
            if (alive.lock() && done)
                done(std::move(result));
        });
        // Set as the worker's last step, so joining a thread marked finished takes hardly any
        // time.
        finished->store(true);
    });
    m_Jobs.push_back({std::move(thread), std::move(finished)});
}

void HttpClient::ReapFinished() {
    for (Job& job : m_Jobs)
        if (job.finished->load() && job.thread.joinable())
            job.thread.join();
    // Only joined threads are erased: destroying a std::thread that is still joinable ends the
    // program.
    std::erase_if(m_Jobs, [](const Job& job) { return !job.thread.joinable(); });
}

} // namespace engine
