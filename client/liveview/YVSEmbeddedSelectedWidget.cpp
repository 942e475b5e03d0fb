/*
 * Supplies a column chooser with nine item names and connects its mask to the settings store.
 */
#include "YVSEmbeddedSelectedWidget.h"

#include "QLocalCfg.h"

#include <QtGlobal>

// The macro only marks the names for translation and passes them on untranslated.
YVSEmbeddedSelectedWidget::YVSEmbeddedSelectedWidget(QWidget* parent)
    : ColumnSelectedWidget(parent, "YVSEmbeddedSelectedWidget",
        {
            QT_TRANSLATE_NOOP("YVSEmbeddedSelectedWidget", "Timestamp"),
            QT_TRANSLATE_NOOP("YVSEmbeddedSelectedWidget", "Gain"),
            QT_TRANSLATE_NOOP("YVSEmbeddedSelectedWidget", "Exposure"),
            QT_TRANSLATE_NOOP("YVSEmbeddedSelectedWidget", "Brightness"),
            QT_TRANSLATE_NOOP("YVSEmbeddedSelectedWidget", "White Balance"),
            QT_TRANSLATE_NOOP("YVSEmbeddedSelectedWidget", "FrameCounter"),
            QT_TRANSLATE_NOOP("YVSEmbeddedSelectedWidget", "ExtTriggerCount"),
            QT_TRANSLATE_NOOP("YVSEmbeddedSelectedWidget", "Line Input/Output"),
            QT_TRANSLATE_NOOP("YVSEmbeddedSelectedWidget", "ROI"),
        })
{
    // Called in this body because virtual calls made by the base constructor would not reach the
    // overrides below.
    readShowFlags();
}

int YVSEmbeddedSelectedWidget::loadShowFlags() const
{
    const QLocalCfg* pCfg = QLocalCfg::GetInstance();
    // 511 is 0x1FF, nine set bits, as many as there are names.
    return pCfg ? pCfg->GetMultiEmbeddedShowFlag() : 511;
}

void YVSEmbeddedSelectedWidget::storeShowFlags(int flags)
{
    // Without a store the flags are dropped.
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
        pCfg->SetMultiEmbeddedShowFlag(flags);
}
