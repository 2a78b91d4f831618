#include "taapi_fixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "vezeveza/encoding.h"

namespace tatest {

std::string Gbk(const std::string& utf8) {
    std::string out(utf8.size() + 1, '\0');
    const int n = clibUtf8ToGbk(utf8.data(), static_cast<int>(utf8.size()), out.data(),
                                static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n > 0 ? n : 0));
    return out;
}

int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(addr);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace tatest

#include "taapi/src/tajobfactory.h"
#include "taapi/src/tajobrequest.h"

namespace tatest {

namespace {

class TestEchoJob : public CTAJobRequest {
public:
    explicit TestEchoJob(const char* name) : CTAJobRequest(name) {}

protected:
    BOOL BuildRequest(CTAFrame& frame, std::string*) override {
        const std::string body = GetBody();
        frame.m_wFuncNo = kEchoFunc;
        frame.m_body.assign(body.begin(), body.end());
        return TRUE;
    }
};

CTAJob* MakeEcho(const char* name) { return new TestEchoJob(name); }

}  // namespace

void RegisterEchoJob() { CTAJobFactory::Register("TestEcho", &MakeEcho); }

}  // namespace tatest
