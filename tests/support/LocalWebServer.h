#pragma once
// A real HTTP server for tests, on 127.0.0.1 at a port the system picks. Add routes through
// http() before start(); the destructor (or stop()) ends it and joins its threads. Every request
// that got an answer is recorded, in arrival order. Handlers run on the server's own threads:
// anything they share with the test goes through the server's lock or an atomic.
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ct::test {

struct SeenRequest {
    std::string method;
    std::string path;
    std::string body;                                      // as sent, form fields still encoded
    std::vector<std::pair<std::string, std::string>> form; // decoded, in the order sent
};

class LocalWebServer {
public:
    LocalWebServer();
    ~LocalWebServer();
    LocalWebServer(const LocalWebServer&) = delete;
    LocalWebServer& operator=(const LocalWebServer&) = delete;

    httplib::Server& http() { return m_server; }
    void start();
    void stop();
    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" + path.
    std::string url(std::string_view path = "") const;

    std::vector<SeenRequest> requests() const;
    size_t requestCount(std::string_view method, std::string_view pathPrefix) const;
    // True once stop() began: handlers that hold a connection open poll it and give up.
    bool stopping() const { return m_stopping.load(); }
    // For handlers that stream: bytes they managed to hand to the socket.
    std::atomic<size_t> bytesSent{0};

    // A port on 127.0.0.1 where nothing listens (bound once, then closed).
    static int closedPort();
    // A w x h PNG of one colour (0xRRGGBB), as served bytes.
    static std::string png(int w, int h, unsigned rgb = 0x3fae6a);

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    std::vector<SeenRequest> m_seen;
};

} // namespace ct::test
