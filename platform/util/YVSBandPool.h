// Row-band splitting of full-frame image work over a small shared pool.
//
// A frame large enough to pay for it is cut into horizontal bands; the caller
// runs one band and helper threads the others. Bands are cut the same way for
// every run with the same participant count, and each band's work must depend
// only on its rows, so the result equals a one-thread run. Plain C++: the image
// libraries use it without Qt.
#ifndef YVSBANDPOOL_H
#define YVSBANDPOOL_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class YVSBandPool
{
public:
    // Frames below this many pixels run on the calling thread.
    static constexpr int64_t kMinPixels = 1000000;

    // The process-wide pool.
    static YVSBandPool& instance();

    // The cores this process may run on (a taskset or a container limit counts).
    static int cores();

    // Threads that work on one frame, the caller included. By default one less
    // than the machine's cores, so a grab thread always finds a free core.
    int participants() const;
    // Sets the participant count (at least 1); 0 returns to the machine's default.
    void setParticipants(int nCount);

    // How many bands a frame of these pixels is cut into (1 below kMinPixels).
    int bandCount(int64_t nPixels) const;

    // Runs fn(band, firstRow, endRow) over rows 0..nRows-1 with up to nBands
    // threads (from bandCount): band is the thread's slot, 0 for the caller, and
    // names the state (buffers, partial sums) a call may use. The rows are cut
    // into more pieces than threads, each starting at a multiple of nAlign (2
    // keeps Bayer phases), and taken by whichever thread is free, so a helper
    // held up by machine load costs no more than its piece; a slot may get
    // several pieces. Returns once every row is done. A caller that finds the
    // pool busy with another frame runs the whole frame itself as slot 0.
    void run(int nRows, int nBands, int nAlign, const std::function<void(int, int, int)>& fn);

    // Piece p of count pieces over nRows rows: [first, end).
    static void bandRows(int nRows, int nCount, int nAlign, int b, int* pFirst, int* pEnd);

    ~YVSBandPool();

private:
    YVSBandPool();
    YVSBandPool(const YVSBandPool&) = delete;
    YVSBandPool& operator=(const YVSBandPool&) = delete;
    void workerLoop(int nIndex);
    void ensureWorkers(int nCount);
    // Takes pieces of job nJob until none is left; a helper that wakes late for a
    // job already finished takes none.
    void takePieces(
        uint32_t nJob, int nSlot, const std::function<void(int, int, int)>& fn, int nRows, int nPieces, int nAlign);

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::mutex m_busy; // held by the one frame that uses the helpers
    std::vector<std::thread> m_workers;
    int m_participants = 0; // 0: machine default
    // The job in progress.
    const std::function<void(int, int, int)>* m_pJob = nullptr;
    int m_jobRows = 0;
    int m_jobBands = 0;
    int m_jobPieces = 0;
    int m_jobAlign = 1;
    // Job number (high half) and next piece (low half): a piece is taken only
    // while its job is the current one.
    std::atomic<uint64_t> m_ticket{0};
    int m_piecesDone = 0; // guarded by m_lock
    uint64_t m_generation = 0;
    bool m_stop = false;
};

#endif // YVSBANDPOOL_H
