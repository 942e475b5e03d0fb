#ifndef IYVSPACKETLOSSPROMPT_H
#define IYVSPACKETLOSSPROMPT_H

// The central window's run-time choice whether serious packet loss prompts the
// user; the settings dialog's Network page edits it. Never stored in a file.
class IYVSPacketLossPrompt
{
public:
    virtual ~IYVSPacketLossPrompt() = default;

    virtual bool IsIgnoreLossPacket() const = 0;
    virtual void SetIgnoreLossPacket(bool bIgnore) = 0;
};

#endif // IYVSPACKETLOSSPROMPT_H
