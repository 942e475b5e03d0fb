#pragma once
// The outcome of one host check: which check made it and whether the PC is in order.

class CDetectInfo
{
public:
    CDetectInfo() = default;
    virtual ~CDetectInfo();

    int checkItem = 1;
    bool status = true;
};
