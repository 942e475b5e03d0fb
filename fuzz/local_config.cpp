// LocalConfig.ini as the client reads it at start: every key, the shortcut table and the
// values the windows ask for, then saved and read back. What was read must read back the
// same after the save over the file (only the first-start mark changes: the save clears it),
// and after a save into a new file, but for the keys only the file keeps.
#include "FuzzRoot.h"
#include "QLocalCfg.h"
#include "YVSInterface.h"

#include <QDataStream>

#include <cstdlib>

namespace {

// Every value the store hands out, in one byte string (floats by their bits, so a NaN
// compares equal to itself). With kept, also those the store never writes itself.
QByteArray values(QLocalCfg& cfg, bool kept)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
#define FUZZ_PLAIN(Type, Stem, Key, Default, Absent) s << cfg.Get##Stem();
    QLOCALCFG_PLAIN_KEYS(FUZZ_PLAIN)
#undef FUZZ_PLAIN
#define FUZZ_SHORTCUT(Stem, Key, Action, Modifiers, KeyCode)                                                           \
    s << cfg.Get##Stem##ModifierKey() << cfg.Get##Stem##ShortcutKey();
    QLOCALCFG_SHORTCUTS(FUZZ_SHORTCUT)
#undef FUZZ_SHORTCUT
    int mask = 0;
    QString list;
    cfg.GetFrameShowFlag(mask, list);
    s << mask << list << cfg.GetLangue() << cfg.GetSDKBufferSize() << cfg.GetRenderGridGap() << cfg.GetRenderGridColor()
      << cfg.GetStayTopCameras() << cfg.GetCrossImagePoint();
    if (kept) // read-only, and written only once changed
        s << cfg.GetSupportOtherCameraFeature() << cfg.GetIgnoreNum();
    for (const CustomLayout& layout : cfg.GetCustomLayouts())
        s << layout.LayoutName << layout.LayoutInfo << cfg.GetCustomLayoutInfo(layout.LayoutName);
    for (int action = -1; action < 40; ++action)
        s << cfg.GetShortcutKeyText(action);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzRoot::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = YVSInterface::programDataPath() + QStringLiteral("/LocalConfig.ini");
    if (!FuzzRoot::writeFile(path, data, size))
        return 0;
    QByteArray read;
    QByteArray written;
    {
        QLocalCfg cfg;
        if (!cfg.LoadConfig())
            return 0;
        read = values(cfg, true);
        written = values(cfg, false);
    }
    // The store saved itself when it went, as at the client's exit; the next start reads that.
    {
        QLocalCfg next;
        if (!next.LoadConfig() || values(next, true) != read || next.GetFirstStartClient())
            std::abort();
        // This one saves into a new file: what it reads back comes from its own keys only.
        QFile::remove(path);
    }
    QLocalCfg fresh;
    if (!fresh.LoadConfig() || values(fresh, false) != written)
        std::abort();
    return 0;
}
