// Records per second written by the log service (default limits: 10 MiB files, all
// levels) against a plain loop that receives each datagram and writes it to a file.
// The sender keeps a bounded number of records in flight, so neither side loses any
// and each figure is what that receiver sustains.
#include "LogService.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// The newline counts towards the 200 bytes, so with kInFlight at 256 at most 51,200 payload bytes
// are outstanding at a time.
constexpr int kRecordSize = 200;
constexpr int kRecordsPerIteration = 50000;
constexpr int64_t kInFlight = 256; // well inside either socket's receive buffer

// Set at the end of BM_PlainReceiveWrite and read by BM_LogService, so the plain loop has to run
// first. It stays 0 when that benchmark is filtered out, and vs_plain is then not reported.
double g_plainRate = 0; // records per second of the plain loop in this run

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int loopbackSocket(uint16_t port, bool bind)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (bind) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    }
    return fd;
}

// Binds to port 0, asks the kernel which port it chose and closes the socket again, so that the
// receiver under test can bind that number itself.
uint16_t freePort()
{
    const int fd = loopbackSocket(0, true);
    sockaddr_in addr{};
    socklen_t length = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Sends records to the port, never more than kInFlight ahead of what is written.
// False when the receiver lost some: it made no progress for a second.
bool sendRecords(uint16_t port, int64_t& sent, int count, const std::function<uint64_t()>& written)
{
    // One sending socket serves both benchmarks for the life of the process; the destination goes
    // with each sendto, so a change of port needs no new socket.
    static const int fd = loopbackSocket(0, false);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    char record[kRecordSize];
    // The fill covers bytes 0 to 198; the first then becomes 'I' and byte 199 the newline. There
    // is no terminating zero, as the record is sent by its size.
    std::fill(record, record + kRecordSize - 1, 'i');
    record[0] = 'I';
    record[kRecordSize - 1] = '\n';
    // The one-second limit restarts whenever the count moves, so a slow receiver is not taken for
    // a lossy one. The cast to signed matters: early targets are negative and would turn into huge
    // numbers in an unsigned comparison.
    auto waitUntil = [&](int64_t target) {
        uint64_t last = written();
        auto progress = std::chrono::steady_clock::now();
        while (int64_t(written()) < target) {
            if (written() != last) {
                last = written();
                progress = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - progress > std::chrono::seconds(1)) {
                return false;
            }
            std::this_thread::yield();
        }
        return true;
    };
    for (int i = 0; i < count; ++i) {
        // With sent at 300 this waits for 45 written records; the send then makes 301, which
        // leaves exactly 256 in flight. With sent at 0 the target is -255 and the wait ends at
        // once.
        if (!waitUntil(sent - kInFlight + 1))
            return false;
        ::sendto(fd, record, sizeof(record), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
        ++sent;
    }
    // Draining here puts the last writes inside the measured iteration and starts the next one
    // with nothing in flight.
    return waitUntil(sent);
}

void BM_PlainReceiveWrite(benchmark::State& state)
{
    QTemporaryDir root;
    const uint16_t port = freePort();
    const int sock = loopbackSocket(port, true);
    // A 10 ms receive timeout lets the thread look at the stop flag when no datagram arrives; a
    // recv without one would keep join() waiting.
    timeval timeout{0, 10000};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    int bufferSize = 10485760; // as the service asks for
    // The forced variant may exceed the system's limit but needs privileges; without them the
    // plain option asks for the same size and the kernel caps it.
    if (::setsockopt(sock, SOL_SOCKET, SO_RCVBUFFORCE, &bufferSize, sizeof(bufferSize)) != 0)
        ::setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize));
    const int file = ::open(
        QFile::encodeName(root.filePath("plain.log")).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    std::atomic<uint64_t> written{0};
    std::atomic<bool> stop{false};
    // A record counts once it is written in full. After a failed or short write the count stands
    // still, which the sender reports as a loss.
    std::thread receiver([&] {
        char buffer[8192];
        while (!stop.load()) {
            const ssize_t n = ::recv(sock, buffer, sizeof(buffer), 0);
            if (n > 0 && ::write(file, buffer, size_t(n)) == n)
                written.fetch_add(1, std::memory_order_relaxed);
        }
    });

    // Runs on across iterations, as the receiver's count does; resetting one without the other
    // would break the in-flight arithmetic.
    int64_t sent = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!sendRecords(port, sent, kRecordsPerIteration, [&] { return written.load(std::memory_order_relaxed); })) {
            state.SkipWithError("records were lost");
            break;
        }
    }
    stop = true;
    receiver.join();
    ::close(file);
    ::close(sock);
    state.SetItemsProcessed(state.iterations() * kRecordsPerIteration);
    state.counters["records_per_s"]
        = benchmark::Counter(double(state.iterations() * kRecordsPerIteration), benchmark::Counter::kIsRate);
    g_plainRate = double(state.iterations() * kRecordsPerIteration) / seconds(started);
}

void BM_LogService(benchmark::State& state)
{
    QTemporaryDir root;
    // QFile::open creates no folders, so this one has to exist before Path.ini is written.
    QDir().mkpath(root.filePath("app"));
    QFile pathIni(root.filePath("app/Path.ini"));
    pathIni.open(QIODevice::WriteOnly);
    pathIni.write(QFile::encodeName(root.path()) + "\n");
    pathIni.close();

    const uint16_t port = freePort();
    LogService service(QFile::encodeName(root.filePath("app")).toStdString(), port);
    if (!service.Start()) {
        state.SkipWithError("the log service did not start");
        return;
    }
    // Wait for the socket: a first record that lands shows it is bound.
    int64_t sent = 0;
    const int probe = loopbackSocket(0, false);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    // A datagram sent before the socket is bound is lost, so the probe is repeated and more than
    // one may land.
    while (service.WrittenCount() == 0) {
        ::sendto(probe, "I probe\n", 8, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(probe);
    // Gives probes still under way time to be counted before the base value is taken. With 3
    // probes, a count of 259 then means 256 measured records.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint64_t probes = service.WrittenCount();

    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!sendRecords(port, sent, kRecordsPerIteration, [&] { return service.WrittenCount() - probes; })) {
            state.SkipWithError("records were lost");
            break;
        }
    }
    // Taken before Stop(), so the service's shutdown is not part of the rate.
    const double rate = double(state.iterations() * kRecordsPerIteration) / seconds(started);
    service.Stop();
    state.SetItemsProcessed(state.iterations() * kRecordsPerIteration);
    state.counters["records_per_s"]
        = benchmark::Counter(double(state.iterations() * kRecordsPerIteration), benchmark::Counter::kIsRate);
    state.counters["ring_drops"] = double(service.RingDrops());
    // Goal: at least 0.8 of the plain loop.
    if (g_plainRate > 0)
        state.counters["vs_plain"] = rate / g_plainRate;
}

} // namespace

// Real time is used because the receiving and writing happen on other threads, whose CPU time the
// benchmark thread's clock does not see.
BENCHMARK(BM_PlainReceiveWrite)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogService)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
