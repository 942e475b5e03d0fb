/*
 * A list of fields drives the dialog: the constructor copies them into rows, initUI creates the
 * widgets, retranslateUi sets texts and sizes, and loadValues reads the camera. The order matters,
 * since the later steps use the widgets that initUI makes. The camera task is looked up by ID on
 * load and again on OK, so no pointer to it is held in between.
 */
#include "YVSTransportSetDlg.h"

#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "QFunction.h"
#include "YVSInterface.h"
#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomSpinBox.h"
#include "ZYQCustomTitleBar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>

#include <algorithm>

namespace {

// Titles, labels and units of derived dialogs are all looked up under this context, so they must
// be marked for translation with the same one; a text not found there shows untranslated.
const char kContext[] = "YVSUSBTransferSetDlg";

QString translated(const char* pText)
{
    return QCoreApplication::translate(kContext, pText);
}

void showRange(ZYQCustomSpinBox* pSpin)
{
    pSpin->setToolTip(translated("Min:%1; Max:%2; Step Value:%3")
                          .arg(pSpin->minimum())
                          .arg(pSpin->maximum())
                          .arg(pSpin->singleStep()));
}

} // namespace

YVSTransportSetDlg::YVSTransportSetDlg(
    long lCameraID, const char* pTitle, const QVector<Field>& fields, QWidget* parent)
    : ZYQCustomMainWindow(parent)
    , m_lCameraID(lCameraID)
    , m_pTitle(pTitle)
{
    cSetEnableButtonBar(true);
    cSetButtons(ButtonsOKCancel);
    cTitleBar()->cSetTitleControls(4);
    for (const Field& field : fields) {
        Row row;
        row.field = field;
        m_rows.append(row);
    }
    initUI();
    retranslateUi();
    loadValues();
}

YVSTransportSetDlg::~YVSTransportSetDlg() = default;

// Compares as unsigned, so the field's bounds must not be negative. With shift 10 and range 64 to
// 20480, 1048576 shows as 1024, while 1000 shifts to 0 and is raised to 64.
int YVSTransportSetDlg::shownValue(unsigned int nCameraValue, const Field& field)
{
    const unsigned int nShown = nCameraValue >> field.nShift;
    return int(std::max<unsigned int>(
        unsigned(field.nMinimum), std::min<unsigned int>(nShown, unsigned(field.nMaximum))));
}

// The bits dropped by shownValue come back as zero: with shift 10, 65600 shows as 64 and is
// written as 65536. The maximum shifted left must still fit an unsigned int.
unsigned int YVSTransportSetDlg::cameraValue(int nShown, const Field& field)
{
    return unsigned(nShown) << field.nShift;
}

void YVSTransportSetDlg::initUI()
{
    auto* pCentral = new QWidget(this);
    auto* pLayout = new QGridLayout(pCentral);
    pLayout->setContentsMargins(40, 40, 20, 50);
    pLayout->setVerticalSpacing(6);
    pLayout->setHorizontalSpacing(0);
    // A single row sits between two stretching rows, which centres it within the margins; several
    // rows start at the top.
    if (m_rows.size() == 1)
        pLayout->setRowStretch(0, 1);
    const int nFirst = m_rows.size() == 1 ? 1 : 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        row.pLabel = new ZYQCustomLabel(pCentral);
        row.pLabel->cSetFontSize(14);
        row.pLabel->cSetFontColor(ZYQCustom::fontColor(1));
        row.pSpin = new ZYQCustomSpinBox(pCentral, 1);
        row.pSpin->setFixedSize(157, 32);
        // A typed number outside the range is raised or lowered to the nearest bound, not dropped.
        row.pSpin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        pLayout->addWidget(row.pLabel, nFirst + i, 0);
        pLayout->addWidget(row.pSpin, nFirst + i, 1);
        if (row.field.unit) {
            row.pUnit = new ZYQCustomLabel(pCentral);
            row.pUnit->cSetFontSize(14);
            row.pUnit->cSetFontColor(ZYQCustom::fontColor(1));
            row.pUnit->setFixedSize(35, 32);
            pLayout->addItem(new QSpacerItem(10, 1, QSizePolicy::Fixed), nFirst + i, 2);
            pLayout->addWidget(row.pUnit, nFirst + i, 3);
        }
    }
    pLayout->setRowStretch(nFirst + m_rows.size(), 1);
    pLayout->setColumnStretch(4, 1);
    cSetCentralWidget(pCentral);
}

QCameraTask* YVSTransportSetDlg::cameraTask() const
{
    QCameraTaskManager* pManager = QCameraTaskManager::GetInstance();
    QCameraBasicTask* pEntry = pManager ? pManager->FindCameraTask(int(m_lCameraID)) : nullptr;
    return pEntry ? pEntry->GetCameraTask() : nullptr;
}

void YVSTransportSetDlg::loadValues()
{
    QCameraTask* pTask = cameraTask();
    if (!pTask)
        return;
    const bool bGrabbing = pTask->IsGrabbing();
    for (Row& row : m_rows) {
        // The range comes first because a spin box limits setValue to its current range.
        row.pSpin->setRange(row.field.nMinimum, row.field.nMaximum);
        row.pSpin->setSingleStep(1);
        showRange(row.pSpin);
        unsigned int nValue = 0;
        if ((pTask->*row.field.get)(nValue) == 0)
            row.pSpin->setValue(shownValue(nValue, row.field));
        row.pSpin->setEnabled(!bGrabbing);
    }
}

// Writes the rows in order and stops at the first refusal; rows before it stay written, and the
// next OK starts again from the first row. Without a camera task the dialog stays open.
void YVSTransportSetDlg::cOnOKClicked()
{
    QCameraTask* pTask = cameraTask();
    if (!pTask)
        return;
    if (!pTask->IsGrabbing()) {
        // OK may come while a typed text is not yet taken (still in the editor).
        for (const Row& row : m_rows)
            row.pSpin->interpretText();
        for (const Row& row : m_rows) {
            const int nRet = (pTask->*row.field.set)(cameraValue(row.pSpin->value(), row.field));
            if (nRet != 0) {
                // The user sees the refusal and may correct the value.
                QFunction::ShowMessageBox(this,
                    YVSInterface::GenerateYVSErrorDesc(nRet) + QStringLiteral("\r\n")
                        + YVSInterface::GenerateSDKCode(nRet),
                    QString(), QString(), 3);
                return;
            }
        }
    }
    accept();
}

void YVSTransportSetDlg::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// All labels share the width of the widest text. The 263 holds the margins 40 and 20, the spin box
// 157, the gap 10 and the unit 35, with one pixel over: a text 120 wide gives labels of 125 and a
// window of 388.
void YVSTransportSetDlg::retranslateUi()
{
    cTitleBar()->cSetTitleText(translated(m_pTitle));
    int nWidth = 100;
    for (Row& row : m_rows) {
        row.pLabel->setText(translated(row.field.label));
        if (row.pUnit)
            row.pUnit->setText(translated(row.field.unit));
        nWidth = std::max(nWidth, row.pLabel->sizeHint().width() + 5);
    }
    for (Row& row : m_rows)
        row.pLabel->setFixedSize(nWidth, 32);
    setFixedSize(nWidth + 263, 225);
    // An empty tool tip means that loadValues has not set the range yet, as on the constructor's
    // call.
    for (Row& row : m_rows)
        if (!row.pSpin->toolTip().isEmpty())
            showRange(row.pSpin);
}
