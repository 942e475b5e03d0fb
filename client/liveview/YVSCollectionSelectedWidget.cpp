/*
 * Supplies a column chooser with nine column titles and keeps its choice in the local
 * configuration. The constructor names the boxes, reads the stored flags and then fixes the size.
 * The width is measured again after a language change, since it depends on the translated text.
 */
#include "YVSCollectionSelectedWidget.h"

#include "QLocalCfg.h"
#include "ZYQCustomCheckBox.h"

#include <QEvent>

namespace {

// The order follows the titles given to the base class; the tenth name belongs to the box for all
// columns, which has no title in that list.
const char* const kNames[] = {"FrameRateSelectBtn", "ImagesSelectBtn", "BandWidthSelectBtn", "ResolutionSelectBtn",
    "ErrorsSelectBtn", "LostPacketsSelectBtn", "RequestResendCountSelectBtn", "ResendSelectBtn", "DisplayRateSelectBtn",
    "AllSelectBtn"};

} // namespace

YVSCollectionSelectedWidget::YVSCollectionSelectedWidget(QWidget* parent)
    : ColumnSelectedWidget(parent, "YVSCollectionSelectedWidget",
        {QT_TRANSLATE_NOOP("YVSCollectionSelectedWidget", "Acquisition Rate"),
            QT_TRANSLATE_NOOP("YVSCollectionSelectedWidget", "Image Number"),
            QT_TRANSLATE_NOOP("YVSCollectionSelectedWidget", "Bandwidth"),
            QT_TRANSLATE_NOOP("YVSCollectionSelectedWidget", "Resolution"),
            QT_TRANSLATE_NOOP("YVSCollectionSelectedWidget", "Errors"),
            QT_TRANSLATE_NOOP("YVSCollectionSelectedWidget", "Packets Lost"),
            QT_TRANSLATE_NOOP("YVSCollectionSelectedWidget", "Packets Requested to Resend"),
            QT_TRANSLATE_NOOP("YVSCollectionSelectedWidget", "Packets Resent"),
            QT_TRANSLATE_NOOP("YVSCollectionSelectedWidget", "Display Rate")})
{
    for (int i = 0; i < 10; ++i)
        box(i)->setObjectName(QString::fromLatin1(kNames[i]));
    readShowFlags();
    fixWidth();
    setFixedHeight(290);
}

int YVSCollectionSelectedWidget::loadShowFlags() const
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    // 511 is nine set bits, so without a configuration all nine columns are shown.
    return pCfg ? pCfg->GetMultiStatusShowFlag() : 511;
}

void YVSCollectionSelectedWidget::storeShowFlags(int flags)
{
    if (QLocalCfg* pCfg = QLocalCfg::GetInstance())
        pCfg->SetMultiStatusShowFlag(flags);
}

void YVSCollectionSelectedWidget::fixWidth()
{
    // Box 6 holds "Packets Requested to Resend", the longest of the English titles, so its width
    // sets that of the popup, plus 40 pixels.
    const int w = box(6)->sizeHint().width();
    box(6)->setFixedWidth(w);
    setFixedWidth(w + 40);
}

void YVSCollectionSelectedWidget::changeEvent(QEvent* event)
{
    // The base class handles the event first, so the measuring comes after its work.
    ColumnSelectedWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        fixWidth();
}
