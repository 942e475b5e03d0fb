#pragma once

// A client-wide event listener: registers with YVSListenManager and hears every event code.
// The payload belongs to the sender and is valid only during the call.
class IYVSListen
{
public:
    virtual ~IYVSListen();
    virtual void OnNotify(int nNotifyCode, void* pParam) = 0;
};
