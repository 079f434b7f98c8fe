// The parts of the HTTP client the desktop (libcurl) and the web (the browser's fetch) share:
// which addresses are fetched, the refusal of the others, pictures decoded where the transfer
// ends, and the count of requests in flight.
#include <algorithm>
#include <cctype>

#include "platform/core/MainThreadQueue.h"
#include "platform/render/ImageDecode.h"
#include "platform/services/Http.h"

namespace engine {

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size())
        return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lowerPrefix[i])
            return false;
    return true;
}

bool HttpClient::IsHttpUrl(std::string_view url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

bool HttpClient::RefuseUnlessHttp(const HttpRequest& request, Callback& done) {
    if (IsHttpUrl(request.url))
        return false;
    HttpResult refused;
    refused.error = "only http and https addresses are fetched";
    std::weak_ptr<bool> alive = m_Alive;
    m_MainThread.Post([alive, done = std::move(done), refused = std::move(refused)]() mutable {
        if (alive.lock() && done)
            done(std::move(refused));
    });
    return true;
}

void HttpClient::Get(HttpRequest request, Callback done) {
    Start(std::move(request), {}, std::move(done));
}

void HttpClient::GetPicture(HttpRequest request, PictureLimits limits, PictureCallback done) {
    // Written where the transfer ends, read on the main thread once the result is delivered
    // (the queue's hand-over orders the two).
    auto decoded = std::make_shared<PictureResult>();
    Finish decode = [decoded, limits](HttpResult& result, const std::atomic<bool>& cancelled) {
        if (!result.ok)
            return;
        Result<Image> image = DecodePicture(result.body, limits, &cancelled);
        if (image) {
            decoded->ok = true;
            decoded->picture = std::make_shared<Image>(std::move(image).value());
        } else {
            decoded->error = image.error();
        }
        std::string().swap(result.body); // the file is not needed once decoded
    };
    Start(std::move(request), std::move(decode),
          [decoded, done = std::move(done)](HttpResult result) {
              if (!done)
                  return;
              PictureResult out;
              out.status = result.status;
              if (!result.ok)
                  out.error = std::move(result.error);
              else
                  out = std::move(*decoded);
              out.status = result.status;
              done(std::move(out));
          });
}

std::size_t HttpClient::InFlight() const {
    return static_cast<std::size_t>(std::count_if(
        m_Jobs.begin(), m_Jobs.end(), [](const Job& job) { return !job.finished->load(); }));
}

} // namespace engine
