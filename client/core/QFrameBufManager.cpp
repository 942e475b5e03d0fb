/*
 * Passes frames from a producer to a consumer through the nodes of a CZyqSample, which hands out
 * free and full ones. PushFrame takes a free node, or else a full one, fills it and queues it;
 * PopFrame copies a full node out and frees it. Each side has the node to itself while it copies,
 * so the lock covers only the handovers. Release ends the use of the object.
 */
#include "QFrameBufManager.h"

#include "CZyqSample.h"

#include <cstring>
#include <mutex>
#include <new>

QFrameBufManager* QFrameBufManager::Create(uint32_t nCount, uint32_t nSize)
{
    QFrameBufManager* pManager = new (std::nothrow) QFrameBufManager();
    if (!pManager)
        return nullptr;
    pManager->m_nNodeCount = nCount;
    pManager->m_pLock = new (std::nothrow) std::mutex();
    pManager->m_pSample = new (std::nothrow) CZyqSample();
    // A partly built manager can be deleted, because Release only deletes the two pointers and
    // either may be null.
    if (!pManager->m_pLock || !pManager->m_pSample || !pManager->m_pSample->Init(nCount, nSize)) {
        delete pManager;
        return nullptr;
    }
    return pManager;
}

QFrameBufManager::~QFrameBufManager()
{
    Release();
}

void QFrameBufManager::PushFrame(const void* pFrame, uint32_t nLength)
{
    if (!pFrame || !m_pSample || !m_pLock)
        return;
    ZyqSampleNode* pNode = nullptr;
    bool bOverwrite = false;
    {
        std::lock_guard<std::mutex> locker(*m_pLock);
        pNode = m_pSample->GetFreeNode();
        if (!pNode) {
            pNode = m_pSample->GetFullNode();
            bOverwrite = pNode != nullptr;
        }
        // With few nodes, all of them can be out for copying at this moment; the new frame is then
        // dropped.
        if (!pNode)
            return;
        // A frame larger than the node makes it grow. If that fails, the node goes back and the
        // frame is lost, together with the older frame when the node came from the full ones.
        if (pNode->nCapacity < nLength && !m_pSample->ResizeNode(pNode, nLength)) {
            if (!m_pSample->PutFreeNode(pNode))
                CZyqSample::FreeNode(pNode);
            return;
        }
    }
    // The node is ours alone until it is queued.
    std::memcpy(pNode->pData, pFrame, nLength);
    pNode->nLength = nLength;
    {
        std::lock_guard<std::mutex> locker(*m_pLock);
        if (!m_pSample->PutFullNode(pNode))
            CZyqSample::FreeNode(pNode);
    }
    if (bOverwrite)
        m_nOverwritten.fetchAndAddRelaxed(1);
}

bool QFrameBufManager::PopFrame(void* pDest, uint32_t nDestSize)
{
    if (!pDest || !m_pSample || !m_pLock)
        return false;
    ZyqSampleNode* pNode = nullptr;
    {
        std::lock_guard<std::mutex> locker(*m_pLock);
        pNode = m_pSample->GetFullNode();
        if (!pNode)
            return false;
        // Past this check nLength is at most nDestSize, so the size of the zero fill below cannot
        // underflow.
        if (!pNode->pData || pNode->nLength == 0 || nDestSize < pNode->nLength) {
            // Dropped: the buffer goes back at once rather than waiting for the next Reset.
            if (!m_pSample->PutFreeNode(pNode))
                CZyqSample::FreeNode(pNode);
            return false;
        }
    }
    std::memcpy(pDest, pNode->pData, pNode->nLength);
    std::memset(static_cast<uint8_t*>(pDest) + pNode->nLength, 0, nDestSize - pNode->nLength);
    {
        std::lock_guard<std::mutex> locker(*m_pLock);
        if (!m_pSample->PutFreeNode(pNode))
            CZyqSample::FreeNode(pNode);
    }
    m_nTaken.fetchAndAddRelaxed(1);
    return true;
}

void QFrameBufManager::GetUsage(FrameBufUsage* pUsage)
{
    if (!pUsage || m_nNodeCount == 0 || !m_pSample || !m_pLock)
        return;
    uint32_t nFull = 0;
    {
        std::lock_guard<std::mutex> locker(*m_pLock);
        nFull = m_pSample->GetFullCount();
    }
    // With 3 of 8 nodes queued, 37.5 is cut to 37.
    const int nPercent = int(float(nFull) / float(m_nNodeCount) * 100.0f);
    pUsage->nPercent = nPercent > 100 ? 100 : nPercent;
    pUsage->nTaken = m_nTaken.loadRelaxed();
    pUsage->nOverwritten = m_nOverwritten.loadRelaxed();
}

uint32_t QFrameBufManager::QueuedCount()
{
    if (!m_pSample || !m_pLock)
        return 0;
    std::lock_guard<std::mutex> locker(*m_pLock);
    return m_pSample->GetFullCount();
}

void QFrameBufManager::Reset()
{
    if (!m_pSample || !m_pLock)
        return;
    {
        std::lock_guard<std::mutex> locker(*m_pLock);
        m_pSample->Reset();
    }
    m_nTaken.storeRelaxed(0);
    m_nOverwritten.storeRelaxed(0);
}

// Deletes the lock too, so no other thread may be inside a method. Later calls find null pointers
// and do nothing.
void QFrameBufManager::Release()
{
    delete m_pSample;
    m_pSample = nullptr;
    delete m_pLock;
    m_pLock = nullptr;
}
