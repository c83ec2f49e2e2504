// Per-frame cost of the web service: one poll with three requests in flight and with none,
// beside a plain virtual call of the same run.
#include "platform/core/Scene.h"
#include "platform/web/Web.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace ct {
namespace {

struct Base {
    virtual ~Base() = default;
    virtual void tick() = 0;
};
struct Impl final : Base {
    void tick() override { benchmark::DoNotOptimize(this); }
};
struct Impl2 final : Base {
    void tick() override { benchmark::DoNotOptimize(this); }
};

// Reference: one virtual call through a base pointer chosen at run time.
void BM_WebVirtualCallReference(benchmark::State& state) {
    std::unique_ptr<Base> o;
    if (state.range(0)) o = std::make_unique<Impl>();
    else o = std::make_unique<Impl2>();
    for (auto _ : state) o->tick();
}
BENCHMARK(BM_WebVirtualCallReference)->Arg(1);

// A server that never answers: it listens and never accepts, so the kernel completes each
// connection and the requests wait for a reply for as long as the limits allow.
class SilentListener {
public:
    SilentListener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_fd, 16) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
    }
    ~SilentListener() {
        if (m_fd >= 0) ::close(m_fd);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    bool ok() const { return m_port > 0; }

private:
    int m_fd = -1;
    int m_port = 0;
};

void BM_WebPollThreeInFlight(benchmark::State& state) {
    SilentListener server;
    if (!server.ok()) {
        state.SkipWithError("cannot listen on 127.0.0.1");
        return;
    }
    Scene scene;
    WebService& web = WebService::of(scene);
    web.limits.totalTimeoutSeconds = 3600; // in flight for the whole run
    web.limits.lowSpeedSeconds = 3600;
    std::vector<WebRequestPtr> requests = {web.get(server.url("/json")),
                                           web.postForm(server.url("/cp/cp_manager.php"), {{"request", "NewRequest"}}),
                                           web.getTexture(server.url("/cp/icons/x.png"))};
    for (int i = 0; i < 20; ++i) web.poll(); // connected and sent; now waiting for a reply
    for (auto _ : state) web.poll();
    if (web.inFlight() != 3) state.SkipWithError("a request ended during the run");
}
BENCHMARK(BM_WebPollThreeInFlight);

void BM_WebPollIdle(benchmark::State& state) {
    Scene scene;
    WebService& web = WebService::of(scene);
    for (auto _ : state) web.poll();
}
BENCHMARK(BM_WebPollIdle);

} // namespace
} // namespace ct
