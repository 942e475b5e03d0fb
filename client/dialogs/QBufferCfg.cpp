/*
 * Builds a settings page of two spin-box rows and moves their values to and from QLocalCfg. The
 * constructor creates both rows and then calls LoadSettings, so the page opens with the stored
 * numbers. Edits stay in the spin boxes until ApplySettings copies them back. Texts and widths are
 * picked once in the constructor, so a page that is already built keeps its language.
 */
#include "QBufferCfg.h"

#include "QLocalCfg.h"
#include "SettingsPageParts_p.h"
#include "ZYQCustomSpinBox.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The class has no Q_OBJECT, so tr() would search the context of QWidget; the context is therefore
// named here and must equal the one in the QT_TRANSLATE_NOOP marks.
QString translated(const char* pText)
{
    return QCoreApplication::translate("QBufferCfg", pText);
}

// The SDK needs two buffers to stream; more than 30 only adds latency.
constexpr int kStreamBuffersMin = 2;
constexpr int kStreamBuffersMax = 30;
constexpr int kSaveBuffersMin = 1;
constexpr int kSaveBuffersMax = 10000;

} // namespace

QBufferCfg::QBufferCfg(QWidget* parent)
    : QWidget(parent)
{
    using namespace SettingsPage;
    const bool bEnglish = isEnglish();
    auto* pLayout = pageLayout(this);

    // Appends a row and its note to the page layout, so the order of the calls is the order on
    // screen. The range is set here, before LoadSettings sets a value, and that is what makes
    // clamping work.
    auto addRow = [&](const char* pText, const char* pNote, const char* pName, int nMin, int nMax) {
        auto* pLabel = label(this, 14, 2);
        pLabel->setText(translated(pText));
        pLabel->setFixedSize(bEnglish ? 259 : 130, kRowHeight);
        pLabel->setWordWrap(!bEnglish);
        auto* pSpin = new ZYQCustomSpinBox(this, 1);
        pSpin->setObjectName(QLatin1String(pName));
        pSpin->setFixedSize(bEnglish ? 120 : 182, kRowHeight);
        pSpin->setRange(nMin, nMax);
        auto* pUnit = label(this, 14, 2);
        pUnit->setText(translated("Buffers"));
        auto* pRow = new QHBoxLayout;
        pRow->addWidget(pLabel);
        pRow->addWidget(pSpin);
        pRow->addWidget(pUnit);
        pRow->addStretch();
        pLayout->addLayout(pRow);
        auto* pNoteLabel = note(this);
        pNoteLabel->setText(translated(pNote));
        pLayout->addWidget(pNoteLabel);
        return pSpin;
    };
    // The strings reach translated() through a variable, where lupdate can't see them;
    // QT_TRANSLATE_NOOP marks them for extraction.
    m_pStreamBuffers = addRow(QT_TRANSLATE_NOOP("QBufferCfg", "Buffers for Getting Stream"),
        QT_TRANSLATE_NOOP("QBufferCfg",
            "Increasing the buffer count can make streaming more tolerant to missing frame,but at the expense of "
            "using more memory and increasing latency."),
        "streamBuffersSpin", kStreamBuffersMin, kStreamBuffersMax);
    auto* pLine = new QFrame(this);
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Raised);
    pLine->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pLayout->addWidget(pLine);
    m_pSaveBuffers = addRow(QT_TRANSLATE_NOOP("QBufferCfg", "Buffers for Capture and Recording"),
        QT_TRANSLATE_NOOP("QBufferCfg",
            "Increasing the buffers can avoid dropping frame under high frame rate and get as many images as "
            "possible during capture and recording, which will cost more memory."),
        "saveBuffersSpin", kSaveBuffersMin, kSaveBuffersMax);
    pLayout->addStretch();
    LoadSettings();
}

void QBufferCfg::LoadSettings()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg || !m_pStreamBuffers || !m_pSaveBuffers)
        return;
    // The spin boxes clamp what lies outside their range.
    m_pStreamBuffers->setValue(pCfg->GetSDKBufferSize());
    m_pSaveBuffers->setValue(pCfg->GetImgSaveBufferSize());
}

// Stores what the boxes show, so a clamped value replaces the stored one: 50 stream buffers load
// as 30 and are written back as 30.
void QBufferCfg::ApplySettings()
{
    QLocalCfg* pCfg = QLocalCfg::GetInstance();
    if (!pCfg || !m_pStreamBuffers)
        return;
    pCfg->SetSDKBufferSize(m_pStreamBuffers->value());
    if (m_pSaveBuffers)
        pCfg->SetImgSaveBufferSize(m_pSaveBuffers->value());
}
