/*
 * Keeps a fixed set of frame buffers moving between two linked lists, one of free and one of
 * filled nodes. Init allocates all nodes into the free list; a caller takes one, fills it, puts it
 * on the full list, and after use returns it to the free list. A node that has been taken out
 * belongs to the caller until it is put back or freed. Taking and putting relink nodes without
 * allocating.
 */
#include "CZyqSample.h"

#include <new>

namespace {

// Unlinks the head and clears its links, so the node carries no pointers into the list. Taking the
// last node must also reset pNewest, or the next append would link to a node that has left.
ZyqSampleNode* takeOldest(ZyqSampleList* pList)
{
    if (!pList || !pList->pOldest)
        return nullptr;
    ZyqSampleNode* pNode = pList->pOldest;
    pList->pOldest = pNode->pNewer;
    if (pList->pOldest)
        pList->pOldest->pOlder = nullptr;
    else
        pList->pNewest = nullptr;
    --pList->nCount;
    pNode->pNewer = pNode->pOlder = nullptr;
    return pNode;
}

// On false the node was not taken over and still belongs to the caller, for example after Release
// has removed the lists.
bool appendNewest(ZyqSampleList* pList, ZyqSampleNode* pNode)
{
    if (!pList || !pNode)
        return false;
    pNode->pNewer = nullptr;
    pNode->pOlder = pList->pNewest;
    if (pList->pNewest)
        pList->pNewest->pNewer = pNode;
    else
        pList->pOldest = pNode;
    pList->pNewest = pNode;
    ++pList->nCount;
    return true;
}

void freeList(ZyqSampleList*& pList)
{
    if (!pList)
        return;
    while (ZyqSampleNode* pNode = takeOldest(pList))
        CZyqSample::FreeNode(pNode);
    delete pList;
    pList = nullptr;
}

} // namespace

CZyqSample::CZyqSample() = default;

CZyqSample::~CZyqSample()
{
    Release();
}

bool CZyqSample::Init(uint32_t nCount, uint32_t nSize)
{
    Release();
    // Stored before any allocation and not cleared by Release, so Reset can retry with the same
    // sizes after a failure.
    m_nNodeCount = nCount;
    m_nNodeSize = nSize;
    m_pFullList = new (std::nothrow) ZyqSampleList();
    m_pFreeList = new (std::nothrow) ZyqSampleList();
    if (!m_pFullList || !m_pFreeList) {
        Release();
        return false;
    }
    for (uint32_t i = 0; i < nCount; ++i) {
        ZyqSampleNode* pNode = new (std::nothrow) ZyqSampleNode();
        if (pNode)
            pNode->pData = new (std::nothrow) uint8_t[nSize];
        if (!pNode || !pNode->pData) {
            // This node is in no list yet, so Release would miss it. FreeNode copes with both
            // cases: a null node, and a node whose buffer is null.
            FreeNode(pNode);
            Release();
            return false;
        }
        pNode->nCapacity = nSize;
        appendNewest(m_pFreeList, pNode);
    }
    return true;
}

bool CZyqSample::Reset()
{
    return Init(m_nNodeCount, m_nNodeSize);
}

void CZyqSample::Release()
{
    freeList(m_pFullList);
    freeList(m_pFreeList);
}

ZyqSampleNode* CZyqSample::GetFreeNode()
{
    return takeOldest(m_pFreeList);
}

ZyqSampleNode* CZyqSample::GetFullNode()
{
    return takeOldest(m_pFullList);
}

bool CZyqSample::PutFreeNode(ZyqSampleNode* pNode)
{
    return appendNewest(m_pFreeList, pNode);
}

bool CZyqSample::PutFullNode(ZyqSampleNode* pNode)
{
    return appendNewest(m_pFullList, pNode);
}

uint32_t CZyqSample::GetFullCount() const
{
    return m_pFullList ? m_pFullList->nCount : 0;
}

bool CZyqSample::ResizeNode(ZyqSampleNode* pNode, uint32_t nSize)
{
    if (!pNode)
        return false;
    // Freed before the new allocation, so the old content is lost either way. On failure the node
    // remains usable as an empty one, with no buffer and capacity 0.
    delete[] pNode->pData;
    pNode->pData = new (std::nothrow) uint8_t[nSize];
    pNode->nCapacity = pNode->pData ? nSize : 0;
    pNode->nLength = 0;
    return pNode->pData != nullptr;
}

void CZyqSample::FreeNode(ZyqSampleNode* pNode)
{
    if (!pNode)
        return;
    delete[] pNode->pData;
    delete pNode;
}
