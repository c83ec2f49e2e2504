#pragma once
// Web requests: GET of text, GET of a PNG as a texture, POST of a web form. A scene service,
// `WebService::of(scene)`; every request is asynchronous on one libcurl multi handle that the
// service polls once per frame, in the trigger phase (before the per-frame steps), so a routine
// waiting with `co_await waitFor(request)` resumes in the same frame the transfer ends. No thread
// of our own is started. libcurl itself is loaded at the first request, so a run that makes none
// never loads it; where it is missing, every request fails with a ConnectionError naming it.
// Each request gets the same safe form: http and https only (redirects too), at most
// `maxRedirects` redirects, TLS verified, the connect and total time-outs and the low-speed limit
// of `WebLimits`, and a body cap counted in the write callback (text and form replies, images).
// Dropping the last reference to a request that is still running aborts it at the next poll:
// that is how a caller releases a request it no longer wants.
#include "platform/core/Result.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/render/Render.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ct {

namespace curl {
struct Api;
}

struct WebLimits {
    double connectTimeoutSeconds = 5;
    double totalTimeoutSeconds = 15;
    // A transfer slower than this many bytes a second for lowSpeedSeconds is aborted.
    long lowSpeedBytesPerSecond = 1024;
    double lowSpeedSeconds = 5;
    size_t textBodyCap = 64 * 1024;
    size_t imageBodyCap = 1024 * 1024;
    int maxRedirects = 3;
    // Decoded icons larger than this on either side are refused before decoding.
    int imageMaxSide = 2048;
};

enum class WebResult {
    InProgress,
    Success,
    ConnectionError,     // no answer, time-out, refused redirect, body over its cap, aborted
    ProtocolError,       // the server answered with an HTTP error status (400 and up)
    DataProcessingError, // the answer came but is not what was asked for (not a PNG, ...)
};

class WebRequest final : public AsyncOperation {
public:
    enum class Kind { Text, Image };

    WebRequest(std::string url, Kind kind) : m_url(std::move(url)), m_kind(kind) {}

    const std::string& url() const { return m_url; }
    Kind kind() const { return m_kind; }
    WebResult result() const { return m_result; }
    bool succeeded() const { return m_result == WebResult::Success; }
    // Empty on success; otherwise one line in the game's words ("HTTP error 404", "Timeout was
    // reached", "reply larger than 65536 bytes", ...).
    const std::string& error() const { return m_error; }
    long responseCode() const { return m_responseCode; }
    // The body as received (text requests; empty for images and failures).
    const std::string& text() const { return m_text; }
    // The decoded image (image requests that succeeded).
    const TexturePtr& texture() const { return m_texture; }

    // --- set by the service when the transfer ends ---
    void finish(WebResult result, std::string error, long code, std::string text, TexturePtr texture);

private:
    std::string m_url;
    Kind m_kind;
    WebResult m_result = WebResult::InProgress;
    std::string m_error;
    long m_responseCode = 0;
    std::string m_text;
    TexturePtr m_texture;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;
using FormFields = std::vector<std::pair<std::string, std::string>>;

class WebService final : public Service {
public:
    explicit WebService(Scene& scene);
    ~WebService() override;
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;
    static WebService& of(Scene& scene) { return scene.service<WebService>(); }

    // Apply to requests started after the change.
    WebLimits limits;

    // Never null. A request the service cannot even start (a scheme other than http or https, a
    // library failure) is returned already done with a ConnectionError.
    WebRequestPtr get(std::string url);
    WebRequestPtr getTexture(std::string url);
    // The fields are sent in the given order as application/x-www-form-urlencoded, each name
    // and value escaped by the library.
    WebRequestPtr postForm(std::string url, const FormFields& fields);

    // Runs the transfers and finishes those that ended. Called by the scene each frame; tests
    // and benchmarks may call it directly.
    void poll();
    // Transfers still running (aborted ones leave at the next poll).
    size_t inFlight() const;
    // Real seconds a poll may wait for network activity while transfers run. 0 (the default, the
    // window's loop): a poll never waits. The headless loop, whose fixed step does not follow the
    // wall clock, sets its step here so a run of N seconds gives the network N seconds.
    void setPollWait(double seconds) { m_pollWait = seconds; }
    // Requests started so far (refused ones included).
    size_t startedCount() const { return m_started; }

    void onTriggerPhase() override { poll(); }

private:
    struct Transfer;
    // Loads the transfer library on the first request (a run that makes none never loads it);
    // once it failed, every request fails with the same reason, logged once.
    Result<> ready();
    WebRequestPtr start(std::string url, WebRequest::Kind kind, const std::string* form);
    WebRequestPtr refused(std::string url, std::string why);
    void complete(Transfer& t, int curlCode);

    Scene& m_scene;
    const curl::Api* m_curl = nullptr;
    std::optional<std::string> m_unavailable;
    void* m_multi = nullptr; // CURLM*, kept out of this header
    std::vector<std::unique_ptr<Transfer>> m_transfers;
    double m_pollWait = 0;
    size_t m_started = 0;
};

// "%XX" for every byte outside letters, digits and "-._~": safe in a path segment or a query value.
std::string percentEncode(std::string_view text);

} // namespace ct
