// A tiny HTTP/1.1 server on 127.0.0.1 for tests of the HTTP client and the services built
// on it: fixed answers per path, served one connection at a time on its own thread.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/TestWorld.h"

namespace test {

// The constructor starts the serving thread and the destructor ends it. Requests are handled
// strictly one after another, so a reply with a delay also holds back the connections queued
// behind it.
class TestHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        // Extra header lines, e.g. "Retry-After: 120".
        std::vector<std::string> headers;
        // Waited before answering.
        double delaySeconds = 0.0;
        // Without a Content-Length: the body ends when the connection closes.
        bool unsizedBody = false;
    };

    // On failure the constructor returns early with m_Port still 0 and no thread, which running()
    // reports as false. The thread starts last, so it sees a finished m_Listen, and neither socket
    // nor port changes while it runs.
    TestHttpServer() {
        m_Listen = socket(AF_INET, SOCK_STREAM, 0);
        // Port 0 asks the system for a free port; getsockname() below finds out which one was
        // given.
        sockaddr_in address = Loopback(0);
        if (m_Listen < 0 || bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
            listen(m_Listen, 16))
            return;
        socklen_t length = sizeof address;
        getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~TestHttpServer() {
        // The order matters: the thread polls m_Listen until it ends, so it is told to stop and
        // joined before the socket is closed.
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
        if (m_Listen >= 0)
            close(m_Listen);
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool running() const { return m_Port != 0; }
    // May be called while the server runs and replaces an earlier reply for the same path. Paths
    // are compared exactly, query string included.
    void Route(const std::string& path, Reply reply) {
        std::lock_guard lock(m_Mutex);
        m_Routes[path] = std::move(reply);
    }
    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(m_Port) + std::string(path);
    }
    int connections() const { return m_Connections; }
    std::vector<std::string> requestedPaths() const {
        std::lock_guard lock(m_Mutex);
        return m_Paths;
    }

    // A loopback port nobody listens on.
    static int UnusedPort() {
        // The socket is bound to a port chosen by the system but not put into the listening state,
        // and closing it releases the port again.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        return ntohs(address.sin_port);
    }

private:
    static sockaddr_in Loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void Serve() {
        while (!m_Stop) {
            pollfd p{m_Listen, POLLIN, 0};
            // The 20 ms timeout lets the loop look at m_Stop regularly; a blocking accept() would
            // keep the destructor waiting for a client.
            if (poll(&p, 1, 20) <= 0)
                continue;
            int client = accept(m_Listen, nullptr, nullptr);
            if (client < 0)
                continue;
            // Counted before anything is read, so a connection that sends no complete request
            // shows up here but not in requestedPaths().
            ++m_Connections;
            // Limits a blocked send to two seconds, so a client that stops reading cannot hold the
            // thread forever.
            timeval limit{2, 0};
            setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            Handle(client);
            close(client);
        }
    }

    void Handle(int client) {
        std::string request;
        char buffer[4096];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // The blank line ending the headers may be split between two reads, so the whole text
        // collected so far is searched. A request body is not waited for.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            if (m_Stop || std::chrono::steady_clock::now() > deadline)
                return;
            pollfd p{client, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, static_cast<size_t>(n));
        }
        // Takes the text between the first two spaces: in "GET /a?b HTTP/1.1" start is 4 and the
        // next space is at 8, giving "/a?b".
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        // The answer for a path without a route.
        Reply reply{404, "not found", {}, 0.0, false};
        {
            // The reply is copied out under the lock, which is then released, so Route() and
            // requestedPaths() do not block during the delay and the sending.
            std::lock_guard lock(m_Mutex);
            m_Paths.push_back(path);
            if (auto it = m_Routes.find(path); it != m_Routes.end())
                reply = it->second;
        }
        const auto answerAt =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(reply.delaySeconds);
        // A client that gives up while the answer is held back closes its end: stop then.
        while (std::chrono::steady_clock::now() < answerAt) {
            // The 5 ms poll also serves as the sleep of this loop. MSG_PEEK leaves waiting data in
            // place, and a result of 0 means that the client has closed.
            pollfd p{client, POLLIN, 0};
            if (m_Stop || (poll(&p, 1, 5) > 0 && recv(client, buffer, 1, MSG_PEEK) <= 0))
                return;
        }

        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Answer\r\n";
        // Without this header the client finds the end of the body by the close that Serve()
        // performs after Handle() returns.
        if (!reply.unsizedBody)
            head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        for (const std::string& line : reply.headers)
            head += line + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (Send(client, head))
            Send(client, reply.body);
    }

    bool Send(int client, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size() && !m_Stop) {
            // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns writing to
            // a closed connection into an error return instead of a signal that would end the test
            // process.
            ssize_t n = send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return sent == data.size();
    }

    int m_Listen = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Connections{0};
    // Guards m_Routes and m_Paths, which the test and the serving thread both use; mutable so that
    // the const requestedPaths() can lock it.
    mutable std::mutex m_Mutex;
    std::map<std::string, Reply> m_Routes;
    std::vector<std::string> m_Paths;
    std::thread m_Thread;
};

// Steps frames, sleeping a little real time between them, until `done` holds or about
// `seconds` of real time have passed; false on time-out.
template <typename Done> bool StepUntil(TestWorld& t, Done done, double seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the first step, so one that already holds costs no frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        t.Step();
        // Gives the server and client threads real time to work, as frames alone would pass much
        // faster than a network answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace test
