#ifndef YVSHISTOGRAMWORKER_H
#define YVSHISTOGRAMWORKER_H

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>

class QDataProcessManager;
class YVSHistogramWidget;

// One channel of a result: per index nStart..nEnd a count (histogram) or a
// value (profiles); -1 marks an entry that received nothing.
struct _HISTOGRAM_CHANNEL {
    int* pData;
    int nMin;
    int nMax;
    qint64 nSum;
    int nCount;
    int nPeak;
    float fStdDev;
    unsigned int nStart;
    unsigned int nEnd;
    float fMean;
    unsigned int nAllocated; // entries pData holds
};

struct HISTOGRAM_ROI {
    int x1;
    int y1;
    int x2;
    int y2;
};

// A plain record (malloc'd, zero-filled): the settings the intake records and
// the channels a cycle computes.
struct HISTOGRAM_RESULT {
    _HISTOGRAM_CHANNEL stChannel[3];
    int nRangeStart;
    int nRangeEnd;
    int nPixelType;
    int nWidth;
    int nHeight;
    int nMode; // 0 histogram, 1 row profile, 2 column profile (raw orientation)
    int nPeak;
    HISTOGRAM_ROI stROI; // inclusive, raw coordinates
    unsigned char bFullImage;
    int nLine;
    int nRotation;
};

// A frame waiting for or under computation; its size and type bound every read.
struct HISTOGRAM_DATA_BUFFER {
    unsigned char* Buffer;
    int nSize; // allocated bytes
    int nPixelType;
    unsigned int nDataSize; // bytes of the frame
    unsigned int nWidth;
    unsigned int nHeight;
    bool bNew;
};

HISTOGRAM_RESULT* HistogramAllocResult();
void HistogramFreeResult(HISTOGRAM_RESULT* pRecord);
// Copies the settings (not the channels) of one record into another.
void HistogramCopySettings(HISTOGRAM_RESULT* pTo, const HISTOGRAM_RESULT* pFrom);
// 1023 for Mono10, 4095 for Mono12, 255 for every other type.
int HistogramMaxValue(int nPixelType);
// The type a frame of this camera type has once the worker has converted it.
int HistogramConvertedType(int nPixelType);
// Converts Bayer, YUV, packed mono and JPEG frames into pOut (grown as needed);
// other frames need nothing (returns 1). 0 on success, negative on failure.
int HistogramConvertFrame(QDataProcessManager* pConverter, const unsigned char* pData, unsigned int nSize,
    unsigned int nWidth, unsigned int nHeight, int nPixelType, unsigned char*& pOut, unsigned int& nOutSize,
    unsigned int& nOutLength, int& nOutType);
// One cycle's pixel work on a Mono8/10/12, RGB8, BGR8 or BGRA8 frame: fills the
// record's channels by its settings. False for another type or a failed allocation.
bool HistogramComputeFrame(HISTOGRAM_RESULT* pRecord, const unsigned char* pData, unsigned int nSize,
    unsigned int nWidth, unsigned int nHeight, int nPixelType);

// The histogram window's computation, on a thread of its own: at most one
// cycle every 200 ms over the latest frame the window's intake pushed.
class YVSHistogramWorker : public QObject
{
    Q_OBJECT
public:
    YVSHistogramWorker(int nCameraID, YVSHistogramWidget* pWindow);
    ~YVSHistogramWorker() override;

    // Copies the frame; only the latest frame waits.
    void push(const unsigned char* pData, unsigned int nSize, unsigned int nWidth, unsigned int nHeight,
        int nPixelType);
    void stop();
    bool isRunning() const { return m_bRunning; }
    void clearBusy() { m_bBusy = false; }
    bool isBusy() const { return m_bBusy; }

    // One cycle; emits genrated unless a cycle is under way.
    void genrateHistogramData();

signals:
    void genrated(bool pSuccess);

public slots:
    void doWork();

private:
    bool takeInput();

    int m_nCameraID;
    YVSHistogramWidget* m_pWindow;
    std::mutex m_lock; // the worker lock: the input frame and its exchange
    std::mutex m_waitLock;
    std::condition_variable m_wake;
    std::atomic_bool m_bBusy{false};
    std::atomic_bool m_bRunning{false};
    HISTOGRAM_DATA_BUFFER* m_pHistogramDataIn = nullptr;
    HISTOGRAM_DATA_BUFFER* m_pHistogramDataWork = nullptr;
    unsigned char* m_pConvertBuffer = nullptr;
    unsigned int m_nConvertSize = 0;
};

#endif // YVSHISTOGRAMWORKER_H
