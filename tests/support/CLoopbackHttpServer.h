/*
 * Runs a small HTTP server inside the test process. One thread polls the listening socket and
 * hands each accepted connection to a new thread, which reads a request, looks its path up and
 * writes one reply. Tests fill the path tables with serve, connect through url and let waiting
 * answers go with release. The mutex guards the bodies, the held paths, the request count and the
 * stop flag; the condition variable wakes waiting answers when a hold or the stop flag changes.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

//! An HTTP server on 127.0.0.1 for tests: answers a GET of a path with the body given for
//! it (404 and no body for unknown paths), and holds the answer of a held path until it is
//! released. Every connection is served on a thread of its own and closed after one answer.
class CLoopbackHttpServer
{
public:
    CLoopbackHttpServer()
    {
        Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // Port 0 lets the system choose a free port, so servers in tests running side by side
        // don't collide; getsockname then reads the chosen number back.
        sockaddr_in address = loopback(0);
        ::bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(Listener, 16);
        socklen_t length = sizeof(address);
        ::getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length);
        Port = ntohs(address.sin_port);
        // Started last, since the thread uses the listening socket at once.
        Acceptor = std::thread([this] { acceptConnections(); });
    }

    ~CLoopbackHttpServer()
    {
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Stopping = true;
        }
        // Wakes answers that are still held; without this the joins below would wait for them
        // forever.
        Changed.notify_all();
        // Joined before the connections because this thread is the one that appends to
        // Connections, so the loop can then walk the vector without a lock.
        Acceptor.join();
        for (std::thread& connection : Connections)
            connection.join();
        ::close(Listener);
    }

    //! A port on 127.0.0.1 that nothing listens on.
    static int unusedPort()
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(probe);
        return ntohs(address.sin_port);
    }

    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(Port) + path;
    }

    void serve(const std::string& path, const std::string& body, bool held = false)
    {
        std::lock_guard<std::mutex> lock(Mutex);
        // Serving a path again replaces its body, but passing held as false doesn't lift an
        // earlier hold.
        Bodies[path] = body;
        if (held)
            Held.insert(path);
    }

    void release(const std::string& path)
    {
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Held.erase(path);
        }
        Changed.notify_all();
    }

    //! How many requests have arrived (read up to their blank line) so far.
    int getRequestCount()
    {
        std::lock_guard<std::mutex> lock(Mutex);
        return Requests;
    }

private:
    static sockaddr_in loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    bool stopping()
    {
        std::lock_guard<std::mutex> lock(Mutex);
        return Stopping;
    }

    void acceptConnections()
    {
        while (!stopping())
        {
            pollfd listener{Listener, POLLIN, 0};
            // The 20 ms timeout bounds how long a set stop flag goes unnoticed.
            if (::poll(&listener, 1, 20) <= 0)
                continue;
            const int connection = ::accept(Listener, nullptr, nullptr);
            if (connection >= 0)
                Connections.emplace_back([this, connection] { answer(connection); });
        }
    }

    void answer(int connection)
    {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos)
        {
            const ssize_t count = ::recv(connection, buffer, sizeof(buffer), 0);
            if (count <= 0)
                break;
            request.append(buffer, std::size_t(count));
        }
        // For "GET /a HTTP/1.1" the first space is at 3, so start is 4 and the path is the two
        // characters up to the space at 6. The method isn't checked, and a query string stays part
        // of the path.
        const std::size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        std::unique_lock<std::mutex> lock(Mutex);
        // Counted before the wait, so a test can see that a held request has arrived before it
        // releases it.
        ++Requests;
        // Waiting gives up the mutex, which lets serve, release and other connections go on
        // meanwhile.
        Changed.wait(lock, [&] { return Stopping || !Held.count(path); });
        const bool known = Bodies.count(path) != 0;
        // Copied under the lock, so a slow client doesn't block the others during the send.
        const std::string body = known ? Bodies[path] : "";
        lock.unlock();
        const std::string reply =
            std::string(known ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
            "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
            body;
        ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(connection);
    }

    int Listener = -1;
    int Port = 0;
    std::thread Acceptor;
    std::vector<std::thread> Connections;
    std::mutex Mutex;
    std::condition_variable Changed;
    std::map<std::string, std::string> Bodies;
    std::set<std::string> Held;
    int Requests = 0;
    bool Stopping = false;
};
