#pragma once

#include "CDetectInfo.h"

// The USB controller tree of the NIC library; the record does not own it.
class CUsbBasicDetectInfo : public CDetectInfo
{
public:
    ~CUsbBasicDetectInfo() override = default;

    void* rootItem = nullptr;
};
