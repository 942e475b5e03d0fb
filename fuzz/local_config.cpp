// LocalConfig.ini as the client reads it at start: every key, the shortcut table and the
// values the windows ask for, then saved and read back.
#include "FuzzRoot.h"
#include "QLocalCfg.h"
#include "YVSInterface.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzRoot::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzRoot::writeFile(YVSInterface::programDataPath() + QStringLiteral("/LocalConfig.ini"), data, size))
        return 0;
    {
        QLocalCfg cfg;
        if (!cfg.LoadConfig())
            return 0;
        int mask = 0;
        QString list;
        cfg.GetFrameShowFlag(mask, list);
        cfg.GetSDKBufferSize();
        cfg.GetRenderGridGap();
        cfg.GetRenderGridColor();
        cfg.GetStayTopCameras();
        cfg.GetCrossImagePoint();
        cfg.GetIgnoreNum();
        for (const CustomLayout& layout : cfg.GetCustomLayouts())
            cfg.GetCustomLayoutInfo(layout.LayoutName);
        for (int action = -1; action < 40; ++action)
            cfg.GetShortcutKeyText(action);
    }
    // The store saved itself when it went, as at the client's exit; the next start reads that.
    QLocalCfg next;
    next.LoadConfig();
    return 0;
}
