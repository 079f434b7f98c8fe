/*
 * Turns an address the game wants opened into one a desktop can open, or into a reason for
 * refusing it. DesktopAddress tests length, bytes, scheme and host in that order, and for a store
 * address takes the id with QueryValue and passes it through PercentDecode and PercentEncode.
 * OpenUrl hands the address unchanged to the installed service.
 */
#include "platform/services/Links.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"

namespace engine {
namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%XY" sequences become their bytes; a stray '%' stays as it is.
std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" has size 3, so at i = 0 the test 2 < 3
        // passes and 4 * 16 + 1 = 65 gives 'A', while a final "%4" is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = HexValue(text[i + 1]);
            int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string PercentEncode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // A negative char would index outside HEX after the shift; as unsigned, byte 0xC3 gives 12
        // and 3, so "%C3".
        auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 15]);
        }
    }
    return out;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The value of `name` in a query of '&'-separated pairs; none when absent.
std::optional<std::string_view> QueryValue(std::string_view query, std::string_view name) {
    // Names are compared as written, without decoding. The first match wins, even with an empty
    // value, and a pair without '=' is passed over.
    while (!query.empty()) {
        size_t end = query.find('&');
        std::string_view pair = query.substr(0, end);
        size_t eq = pair.find('=');
        if (eq != std::string_view::npos && pair.substr(0, eq) == name)
            return pair.substr(eq + 1);
        if (end == std::string_view::npos)
            break;
        query.remove_prefix(end + 1);
    }
    return std::nullopt;
}

} // namespace

std::string Links::Printable(std::string_view url) {
    constexpr size_t MAX_SHOWN = 200;
    std::string out;
    for (size_t i = 0; i < url.size() && i < MAX_SHOWN; ++i) {
        // Where char is signed, a UTF-8 byte would be negative, count as below 0x20 and be shown
        // as '?'.
        auto c = static_cast<unsigned char>(url[i]);
        out.push_back(c < 0x20 || c == 0x7f ? '?' : url[i]);
    }
    if (url.size() > MAX_SHOWN)
        out += "...";
    return out;
}

Result<std::string> Links::DesktopAddress(std::string_view url) {
    if (url.empty())
        return Status::Failed("the address is empty");
    if (url.size() > MAX_URL_LENGTH)
        return Status::Failed("the address is longer than " + std::to_string(MAX_URL_LENGTH) +
                              " characters");
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f)
            return Status::Failed("the address holds a space or a control character");
    }
    size_t colon = url.find(':');
    // Without a colon the scheme is empty and refused below, so colon + 1 is reached only with a
    // colon that was found.
    std::string scheme = Lower(url.substr(0, colon == std::string_view::npos ? 0 : colon));
    if (scheme != "http" && scheme != "https" && scheme != "market")
        return Status::Failed("only http, https and market addresses are opened");
    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//")
        return Status::Failed("the address names no host");
    rest.remove_prefix(2);
    if (scheme != "market") {
        if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
            return Status::Failed("the address names no host");
        return std::string(url);
    }
    // market://details?id=X[&...][#...]
    std::string_view page = rest.substr(0, rest.find('?'));
    std::string_view query = rest.find('?') == std::string_view::npos
                                 ? std::string_view()
                                 : rest.substr(rest.find('?') + 1);
    // With no '#', find gives npos and substr keeps the whole query.
    query = query.substr(0, query.find('#'));
    std::optional<std::string_view> id = QueryValue(query, "id");
    if (page != "details" || !id || id->empty())
        return Status::Failed("a store address must have the form market://details?id=PACKAGE");
    // Decoding first keeps an escaped id from being escaped twice: "a%2Eb" becomes a.b and stays
    // so, where encoding alone would give a%252Eb. Encoding then escapes a decoded '&' or '#',
    // which would otherwise end the id early in the web address.
    return std::string(STORE_WEB_PAGE) + PercentEncode(PercentDecode(*id));
}

void Links::Record(std::string url) {
    if (m_Opened.size() < MAX_RECORDED)
        m_Opened.push_back(std::move(url));
}

Status OpenUrl(std::string url) {
    Links* links = Services::Current().links;
    if (!links) {
        Log::Error("Links: no service to open " + Links::Printable(url));
        return Status::Failed("no links service");
    }
    return links->Open(std::move(url));
}

} // namespace engine
