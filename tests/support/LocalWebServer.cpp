/*
 * Serves HTTP to tests from a background thread and journals what was asked. The constructor hooks
 * the logger and binds the port, so url() already has its address when routes are added; start()
 * then runs the accept loop on m_thread. The logger appends to m_seen under m_mutex, the same lock
 * requests() and requestCount() take, so a test may read while requests arrive. closedPort() and
 * png() stand apart and need no running server.
 */
#include "tests/support/LocalWebServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fmt/format.h>
#include <stb_image_write.h>

namespace ct::test {

namespace {

// Splits on '&', then on the first '=' of each piece: "a=1&b" gives {a, 1} and {b, ""}. An empty
// body gives no pairs, while a trailing '&' adds a pair of empty strings.
std::vector<std::pair<std::string, std::string>> decodeForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t at = 0;
    while (at <= body.size() && !body.empty()) {
        size_t end = body.find('&', at);
        std::string pair = body.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t eq = pair.find('=');
        std::string name = pair.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : pair.substr(eq + 1);
        // Decoding comes after splitting, so an encoded %26 or %3D stays inside its value; the
        // true flag also turns '+' into a space.
        out.emplace_back(httplib::detail::decode_url(name, true), httplib::detail::decode_url(value, true));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

} // namespace

LocalWebServer::LocalWebServer() {
    m_server.set_keep_alive_max_count(1); // one request a connection: stop() need not wait out idle ones
    m_server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
        SeenRequest seen{req.method, req.path, req.body, {}};
        if (req.method == "POST") seen.form = decodeForm(req.body);
        // The form is decoded before the lock is taken, so readers wait only for the append.
        std::lock_guard lock(m_mutex);
        m_seen.push_back(std::move(seen));
    });
    m_port = m_server.bind_to_any_port("127.0.0.1");
}

LocalWebServer::~LocalWebServer() { stop(); }

void LocalWebServer::start() {
    if (m_thread.joinable() || m_port <= 0) return;
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // Waits for the loop to run, giving up after 2000 sleeps of 1 ms.
    for (int i = 0; i < 2000 && !m_server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LocalWebServer::stop() {
    // Raised before the join, so handlers polling stopping() can return and let the thread finish.
    m_stopping = true;
    if (m_thread.joinable()) {
        m_server.stop();
        m_thread.join();
    }
}

std::string LocalWebServer::url(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}", m_port, path);
}

std::vector<SeenRequest> LocalWebServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_seen;
}

size_t LocalWebServer::requestCount(std::string_view method, std::string_view pathPrefix) const {
    std::lock_guard lock(m_mutex);
    size_t n = 0;
    for (const auto& r : m_seen)
        if (r.method == method && r.path.starts_with(pathPrefix)) ++n;
    return n;
}

int LocalWebServer::closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

std::string LocalWebServer::png(int w, int h, unsigned rgb) {
    std::vector<unsigned char> px;
    // Four bytes a pixel, alpha at 255. Each cast keeps the low eight bits, so 0x3fae6a becomes
    // 0x3f, 0xae, 0x6a.
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), {static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                             static_cast<unsigned char>(rgb), 255});
    std::string out;
    // The writer takes a plain function pointer, so the lambda captures nothing and gets the
    // string through ctx.
    auto sink = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<char*>(data), static_cast<size_t>(size));
    };
    stbi_write_png_to_func(sink, &out, w, h, 4, px.data(), w * 4);
    return out;
}

} // namespace ct::test
