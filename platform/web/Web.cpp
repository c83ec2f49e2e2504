/*
 * Runs HTTP transfers on a single libcurl multi handle and reports each through a shared request
 * object. Starting one checks the scheme, brings the library up on first use, sets up an easy
 * handle and adds it to the multi handle. A poll first drops transfers whose request was released,
 * then drives the rest and finishes those that ended. The service owns the transfers but holds the
 * requests weakly, so the caller's reference is what keeps a transfer going.
 */
#include "platform/web/Web.h"

#include "platform/web/CurlLibrary.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>

namespace ct {

namespace {

CURLM* multiOf(void* p) { return static_cast<CURLM*>(p); }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Rounds up so that a tiny positive time does not become 0, which libcurl takes as its default and
// not as no time at all: 0.0004 s gives 1 ms. Negative times count as 0.
long millis(double seconds) { return static_cast<long>(std::ceil(std::max(0.0, seconds) * 1000.0)); }

// The width and height a PNG's header declares, read before any decoding so a small file that
// would unpack into a huge picture is refused cheaply. Anything but a PNG gives nothing.
std::optional<std::pair<uint32_t, uint32_t>> pngSize(const std::string& bytes) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover all that is read below: the signature, the chunk length and type, the width
    // at 16 and the height at 20.
    if (bytes.size() < 24) return std::nullopt;
    for (size_t i = 0; i < 8; ++i)
        if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return std::nullopt;
    if (bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        // Big-endian: bytes 00 00 08 00 give 2048. The cast keeps bytes from 0x80 up from being
        // sign-extended.
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return std::pair{be32(16), be32(20)};
}

} // namespace

namespace {

struct BodySink {
    std::string body;
    size_t cap = 0;
    bool overCap = false;
};

// The cap is counted here, on the bytes as they arrive: a reply never holds more than its cap in
// memory, whatever its declared length (or the lack of one) says.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<BodySink*>(user);
    size_t n = size * count;
    // The subtraction cannot wrap, because the body never grows past the cap. With a cap of 65536
    // and 65000 bytes held, a chunk of 536 still fits and one of 537 is refused.
    if (n > t->cap - t->body.size()) {
        // Lets complete() name the size as the cause, where libcurl only sees a failed write.
        t->overCap = true;
        return 0; // anything but n aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

} // namespace

// State of one running transfer. It lives behind a unique_ptr because libcurl keeps raw pointers
// to the sink and to errorText, so its address must hold while m_transfers grows or shrinks. It
// has no destructor of its own: whoever removes it also cleans up the easy handle.
struct WebService::Transfer : BodySink {
    CURL* easy = nullptr;
    std::weak_ptr<WebRequest> request;
    WebRequest::Kind kind = WebRequest::Kind::Text;
    int imageMaxSide = 0;
    char errorText[CURL_ERROR_SIZE] = {};
};

// The fields are set before markDone(), so whoever it signals finds the result complete.
void WebRequest::finish(WebResult result, std::string error, long code, std::string text, TexturePtr texture) {
    m_result = result;
    m_error = std::move(error);
    m_responseCode = code;
    m_text = std::move(text);
    m_texture = std::move(texture);
    markDone();
}

WebService::WebService(Scene& scene) : m_scene(scene) {}

WebService::~WebService() {
    if (!m_curl) return;
    const curl::Api& c = *m_curl;
    for (auto& t : m_transfers) {
        // Each easy handle leaves the multi handle before either is cleaned up, the order libcurl
        // asks for.
        c.multi_remove_handle(multiOf(m_multi), t->easy);
        c.easy_cleanup(t->easy);
    }
    c.multi_cleanup(multiOf(m_multi));
}

// Both outcomes are remembered, success in m_curl and failure in m_unavailable, so loading is
// tried once. m_curl is set only together with a working m_multi, which is why testing m_curl
// alone is enough elsewhere.
Result<> WebService::ready() {
    if (m_curl) return {};
    if (m_unavailable) return Error{*m_unavailable};
    Result<const curl::Api*> lib = curl::library();
    void* multi = lib ? (*lib)->multi_init() : nullptr;
    if (!multi) {
        m_unavailable = lib ? std::string("the transfer library could not start") : lib.error().message;
        m_scene.log().error("web: " + *m_unavailable + "; every request will fail");
        return Error{*m_unavailable};
    }
    m_curl = *lib;
    m_multi = multi;
    return {};
}

// For failures met before start() is reached, so the request is counted here.
WebRequestPtr WebService::refused(std::string url, std::string why) {
    auto request = std::make_shared<WebRequest>(std::move(url), WebRequest::Kind::Text);
    ++m_started;
    request->finish(WebResult::ConnectionError, std::move(why), 0, {}, {});
    return request;
}

WebRequestPtr WebService::get(std::string url) { return start(std::move(url), WebRequest::Kind::Text, nullptr); }

WebRequestPtr WebService::getTexture(std::string url) {
    return start(std::move(url), WebRequest::Kind::Image, nullptr);
}

WebRequestPtr WebService::postForm(std::string url, const FormFields& fields) {
    // Each name and value escaped by the library, joined in the given order.
    std::string form;
    // Escaping needs the library, so it is brought up here and not left to start().
    if (auto up = ready(); !up) return refused(std::move(url), up.error().message);
    const curl::Api& c = *m_curl;
    CURL* escaper = c.easy_init();
    for (const auto& [name, value] : fields) {
        char* n = escaper ? c.easy_escape(escaper, name.data(), static_cast<int>(name.size())) : nullptr;
        char* v = escaper ? c.easy_escape(escaper, value.data(), static_cast<int>(value.size())) : nullptr;
        if (!n || !v) {
            c.free(n);
            c.free(v);
            if (escaper) c.easy_cleanup(escaper);
            return refused(std::move(url), "could not encode the form");
        }
        // Fields {"a", "1 2"} and {"b", "&"} give a=1%202&b=%26.
        if (!form.empty()) form += '&';
        form += n;
        form += '=';
        form += v;
        c.free(n);
        c.free(v);
    }
    c.easy_cleanup(escaper);
    return start(std::move(url), WebRequest::Kind::Text, &form);
}

WebRequestPtr WebService::start(std::string url, WebRequest::Kind kind, const std::string* form) {
    auto request = std::make_shared<WebRequest>(url, kind);
    ++m_started;
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) {
        request->finish(WebResult::ConnectionError, "only http and https addresses are requested", 0, {}, {});
        return request;
    }
    if (auto up = ready(); !up) {
        request->finish(WebResult::ConnectionError, up.error().message, 0, {}, {});
        return request;
    }
    const curl::Api& c = *m_curl;
    CURL* easy = c.easy_init();
    if (!easy) {
        request->finish(WebResult::ConnectionError, "the transfer library could not start", 0, {}, {});
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->request = request;
    t->kind = kind;
    t->cap = kind == WebRequest::Kind::Image ? limits.imageBodyCap : limits.textBodyCap;
    t->imageMaxSide = limits.imageMaxSide;

    c.easy_setopt(easy, CURLOPT_URL, url.c_str());
    c.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    c.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    c.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    c.easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, limits.maxRedirects)));
    c.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, millis(limits.connectTimeoutSeconds));
    c.easy_setopt(easy, CURLOPT_TIMEOUT_MS, millis(limits.totalTimeoutSeconds));
    c.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    // libcurl takes whole seconds here and 0 would switch the limit off: 0.3 rounds to 0 and is
    // raised to 1.
    c.easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(limits.lowSpeedSeconds)));
    // Refuses a reply early when its declared length is over the cap; onBody covers those that
    // declare none.
    c.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
    c.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    c.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    c.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    c.easy_setopt(easy, CURLOPT_USERAGENT, "Countertop/0.1");
    c.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    // onBody casts the void pointer back to BodySink, so it must be made from exactly that type
    // and not from Transfer.
    c.easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<BodySink*>(t.get()));
    c.easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    c.easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    // The library makes its own copy, since the form is a local of postForm() and is gone before
    // the transfer ends.
    if (form) c.easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, form->c_str());

    if (c.multi_add_handle(multiOf(m_multi), easy) != CURLM_OK) {
        c.easy_cleanup(easy);
        request->finish(WebResult::ConnectionError, "the transfer library could not start", 0, {}, {});
        return request;
    }
    m_transfers.push_back(std::move(t));
    return request;
}

// A released request stops counting at once, though its transfer stays in the list until the next
// poll.
size_t WebService::inFlight() const {
    return static_cast<size_t>(
        std::count_if(m_transfers.begin(), m_transfers.end(), [](const auto& t) { return !t->request.expired(); }));
}

void WebService::poll() {
    if (m_transfers.empty()) return;
    const curl::Api& c = *m_curl; // a transfer exists only once the library is up
    CURLM* multi = multiOf(m_multi);
    // Released requests are aborted first, so their sockets close now.
    std::erase_if(m_transfers, [multi, &c](const std::unique_ptr<Transfer>& t) {
        if (!t->request.expired()) return false;
        c.multi_remove_handle(multi, t->easy);
        c.easy_cleanup(t->easy);
        return true;
    });
    if (m_transfers.empty()) return;

    int running = 0;
    c.multi_perform(multi, &running);
    // With a wait set, sleeps until there is network activity or the time is up, then runs the
    // transfers again so that what arrived counts in this poll.
    if (running > 0 && m_pollWait > 0) {
        c.multi_poll(multi, nullptr, 0, static_cast<int>(millis(m_pollWait)), nullptr);
        c.multi_perform(multi, &running);
    }
    int left = 0;
    while (CURLMsg* msg = c.multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Copied out now, because removing the handle invalidates msg.
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result;
        auto it =
            std::find_if(m_transfers.begin(), m_transfers.end(), [easy](const auto& t) { return t->easy == easy; });
        c.multi_remove_handle(multi, easy);
        if (it == m_transfers.end()) {
            c.easy_cleanup(easy);
            continue;
        }
        // Taken out of the list first, so inFlight() no longer counts it when complete() publishes
        // the result. The easy handle outlives that call, which still reads the status from it.
        std::unique_ptr<Transfer> done = std::move(*it);
        m_transfers.erase(it);
        complete(*done, static_cast<int>(code));
        c.easy_cleanup(done->easy);
    }
}

void WebService::complete(Transfer& t, int curlCode) {
    WebRequestPtr request = t.request.lock();
    if (!request) return;
    long status = 0;
    m_curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    auto code = static_cast<CURLcode>(curlCode);
    if (code != CURLE_OK) {
        std::string why;
        if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) why = fmt::format("reply larger than {} bytes", t.cap);
        else if (t.errorText[0]) why = t.errorText;
        else why = m_curl->easy_strerror(code);
        while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
        request->finish(WebResult::ConnectionError, std::move(why), status, {}, {});
        return;
    }
    // Only a 2xx answer is content: an error status, or a redirect not followed, is not.
    if (status < 200 || status > 299) {
        request->finish(WebResult::ProtocolError, fmt::format("HTTP error {}", status), status, {}, {});
        return;
    }
    if (t.kind == WebRequest::Kind::Text) {
        request->finish(WebResult::Success, {}, status, std::move(t.body), {});
        return;
    }
    auto size = pngSize(t.body);
    if (!size) {
        request->finish(WebResult::DataProcessingError, "not a PNG image", status, {}, {});
        return;
    }
    // A limit of 0 or less becomes 1; a negative one cast directly would turn into a huge limit.
    auto side = static_cast<uint32_t>(std::max(1, t.imageMaxSide));
    if (size->first == 0 || size->second == 0 || size->first > side || size->second > side) {
        request->finish(WebResult::DataProcessingError,
                        fmt::format("PNG image of {}x{} is outside 1 to {} a side", size->first, size->second, side),
                        status, {}, {});
        return;
    }
    std::vector<uint8_t> bytes(t.body.begin(), t.body.end());
    // Frees the received copy before decoding, so the reply is not held twice meanwhile.
    t.body = {};
    Result<TexturePtr> texture = Texture::fromPng(bytes);
    if (!texture) {
        request->finish(WebResult::DataProcessingError, texture.error().message, status, {}, {});
        return;
    }
    request->finish(WebResult::Success, {}, status, {}, std::move(*texture));
}

std::string percentEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // The unsigned char keeps bytes above 127 valid for isalnum: a space gives %20 and a UTF-8
        // é gives %C3%A9.
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
        else out += fmt::format("%{:02X}", c);
    }
    return out;
}

} // namespace ct
