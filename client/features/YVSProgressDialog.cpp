/*
 * Shows how far a file import or export has come, as a bar, a byte count and a percentage.
 * resetProgress() sets the direction and clears the total, setTotalBytes() then gives the range,
 * and setCompletedBytes() moves the display. Until a total other than zero is known, progress
 * calls have no effect.
 */
#include "YVSProgressDialog.h"

#include "YVSFileAccessProgress.h"
#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomTitleBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The window's texts belong to the file access dialog that runs it.
QString trText(const char* text)
{
    return QCoreApplication::translate("YVSFileAccessDialog", text);
}

ZYQCustomLabel* makeLabel(QWidget* parent, Qt::Alignment align)
{
    auto* pLabel = new ZYQCustomLabel(parent);
    pLabel->setAlignment(align | Qt::AlignVCenter);
    pLabel->cSetFontSize(13);
    pLabel->cSetFontColor(ZYQCustom::fontColor(2));
    return pLabel;
}

} // namespace

YVSProgressDialog::YVSProgressDialog(bool bImport, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_bImport(bImport)
{
    cEnableDefualtShadow();

    auto* pCentral = new QWidget(this);
    m_pProgress = new YVSFileAccessProgress(pCentral);
    m_pProgress->setFixedHeight(25);
    m_pByteLabel = makeLabel(pCentral, Qt::AlignLeft);
    m_pPercentLabel = makeLabel(pCentral, Qt::AlignRight);

    auto* pRow = new QHBoxLayout;
    pRow->setContentsMargins(0, 0, 0, 0);
    pRow->setSpacing(0);
    pRow->addWidget(m_pByteLabel);
    pRow->addStretch(1);
    pRow->addWidget(m_pPercentLabel);

    auto* pLayout = new QVBoxLayout(pCentral);
    pLayout->setContentsMargins(10, 10, 10, 10);
    pLayout->setSpacing(0);
    pLayout->addSpacing(10);
    pLayout->addWidget(m_pProgress);
    pLayout->addSpacing(5);
    pLayout->addLayout(pRow);
    pLayout->addSpacing(10);
    cSetCentralWidget(pCentral);

    // Called once the bar and labels exist, since it writes to them; it also sets the texts for
    // the first run.
    resetProgress(bImport);
    cTitleBar()->cSetTitleControls(0);
    setFixedSize(350, 120);
}

QString YVSProgressDialog::byteText(qint64 nCompleted, qint64 nTotal) const
{
    // Whole sentences are translated, so a translation may reorder the numbers. An import with 512
    // of 2048 gives "512/2048 bytes imported...".
    return trText(m_bImport ? "%1/%2 bytes imported..." : "%1/%2 bytes exported...").arg(nCompleted).arg(nTotal);
}

void YVSProgressDialog::resetProgress(bool bImport)
{
    // Stored before byteText() is called below, which picks its wording by this flag.
    m_bImport = bImport;
    m_pProgress->setMinimum(0);
    // A total of zero makes setCompletedBytes() return early until setTotalBytes() supplies a new
    // one.
    m_pProgress->setTotalBytes(0);
    m_pProgress->setFixedHeight(25);
    m_pProgress->update();
    const QString title = trText(bImport ? "Import Progress" : "Export Progress");
    setWindowTitle(title);
    cTitleBar()->cSetTitleText(title);
    m_pPercentLabel->setText(QStringLiteral("0%"));
    m_pByteLabel->setText(byteText(0, 0));
}

void YVSProgressDialog::setTotalBytes(qint64 nTotal)
{
    // Repeating the same total is ignored, so it does not put the byte label back to 0 in
    // mid-transfer.
    if (!m_pProgress || !m_pPercentLabel || !m_pByteLabel || nTotal == m_pProgress->totalBytes())
        return;
    m_pProgress->setTotalBytes(nTotal);
    m_pProgress->setMaximum(static_cast<int>(nTotal));
    m_pByteLabel->setText(byteText(0, nTotal));
    m_pProgress->update();
}

void YVSProgressDialog::setCompletedBytes(qint64 nCompleted)
{
    // The zero check also guards the division below.
    if (!m_pProgress || !m_pPercentLabel || !m_pByteLabel || m_pProgress->totalBytes() == 0)
        return;
    const qint64 nTotal = m_pProgress->totalBytes();
    m_pProgress->setCompletedBytes(nCompleted);
    m_pProgress->setValue(static_cast<int>(nCompleted));
    m_pByteLabel->setText(byteText(nCompleted, nTotal));
    // The cast cuts off the fraction: 999 of 1000 bytes is 99.9 and shows 99%, so 100% appears
    // only once the total is reached.
    const int nPercent = static_cast<int>(double(nCompleted) / double(nTotal) * 100.0);
    m_pPercentLabel->setText(QString::number(nPercent) + QLatin1Char('%'));
    m_pProgress->update();
}
