#pragma once

#include <cstdint>

// One frame buffer of the save pool.
struct ZyqSampleNode {
    uint8_t* pData; // owned, nCapacity bytes
    uint32_t nCapacity;
    uint32_t nLength; // bytes of the frame held
    ZyqSampleNode* pNewer;
    ZyqSampleNode* pOlder;
};

// Nodes in arrival order: appended at the newest end, taken from the oldest.
struct ZyqSampleList {
    ZyqSampleNode* pOldest;
    ZyqSampleNode* pNewest;
    uint32_t nCount;
};

// The node store of the frame buffer pool: a list of queued frames and a list of free
// buffers. Not locked; QFrameBufManager serialises every call.
class CZyqSample
{
public:
    CZyqSample();
    virtual ~CZyqSample();
    CZyqSample(const CZyqSample&) = delete;
    CZyqSample& operator=(const CZyqSample&) = delete;

    // Frees both lists, then builds nCount free nodes of nSize bytes each; false (and no
    // lists) when an allocation fails.
    bool Init(uint32_t nCount, uint32_t nSize);
    bool Reset();
    // Frees both lists with every node in them. A node taken out and not put back is
    // not freed here; putting it back later adds it to the new lists.
    void Release();

    ZyqSampleNode* GetFreeNode();
    ZyqSampleNode* GetFullNode();
    bool PutFreeNode(ZyqSampleNode* pNode);
    bool PutFullNode(ZyqSampleNode* pNode);
    uint32_t GetFullCount() const;
    bool ResizeNode(ZyqSampleNode* pNode, uint32_t nSize);

    // Frees a node and its buffer (for a node that no list takes back).
    static void FreeNode(ZyqSampleNode* pNode);

private:
    ZyqSampleList* m_pFullList = nullptr;
    ZyqSampleList* m_pFreeList = nullptr;
    uint32_t m_nNodeCount = 0;
    uint32_t m_nNodeSize = 0;
};
