/*
 * Builds a fixed-height window in its constructor: one centred column of icon, title and two text
 * lines. Texts that depend on the language are set in retranslateUi(), which the constructor calls
 * once the labels exist and changeEvent() calls again on a language change. The title joins the
 * program's name and version, needs no translation and is set once. buildDate() turns the
 * compiler's date into the digits shown after the version.
 */
#include "QAboutDlg.h"

#include "YVSInterface.h"
#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomTitleBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

constexpr int kHeight = 380;
constexpr int kIconSize = 100;
constexpr int kTitleControls = 4;
const char* const kIcon = ":/YVS/AppIcon/YVS_52.png";
const char* const kTitleColour = "#2C2C2C";
const char* const kLineColour = "#666666";

// One item centred between two stretches, margin pixels either side.
void addCentred(QVBoxLayout* pLayout, QWidget* pWidget, int nMargin = 0)
{
    // The equal stretches centre the widget, while the spacings are fixed and count towards the
    // row's minimum width: a margin of 30 adds 60 pixels to what the widget itself needs.
    auto* pRow = new QHBoxLayout;
    pRow->addStretch();
    if (nMargin)
        pRow->addSpacing(nMargin);
    pRow->addWidget(pWidget);
    if (nMargin)
        pRow->addSpacing(nMargin);
    pRow->addStretch();
    pLayout->addLayout(pRow);
}

} // namespace

QAboutDlg::QAboutDlg(QWidget* parent)
    : ZYQCustomMainWindow(parent)
{
    cEnableDefualtShadow();
    // The dark title and grey lines need a light ground.
    cSetBackgroundColor(QStringLiteral("#FFFFFF"));
    cTitleBar()->cSetTitleControls(kTitleControls);
    cSetStrechEdges(0);

    QWidget* pCentral = new QWidget(this);
    m_pIcon = new ZYQCustomLabel(pCentral);
    m_pIcon->setObjectName(QStringLiteral("aboutIcon"));
    m_pIcon->setFixedSize(kIconSize, kIconSize);
    // The pixmap is scaled to the label's fixed 100 by 100 pixels, whatever size the resource has.
    m_pIcon->setScaledContents(true);
    m_pIcon->setPixmap(QPixmap(QLatin1String(kIcon)));

    m_pTitle = new ZYQCustomLabel(pCentral);
    m_pTitle->setObjectName(QStringLiteral("aboutTitle"));
    QFont titleFont(QStringLiteral("Lato Black"));
    titleFont.setPixelSize(36);
    titleFont.setWeight(75);
    m_pTitle->cSetFont(titleFont);
    m_pTitle->cSetFontColor(kTitleColour);
    m_pTitle->setText(YVSInterface::appName() + QLatin1Char(' ') + YVSInterface::curExeVersion());
    // The size hint depends on both font and text, so this must follow cSetFont() and setText(); a
    // later change to either needs the size fixed again.
    m_pTitle->setFixedSize(m_pTitle->sizeHint());

    QFont lineFont(ZYQCustom::globalFontFamily());
    lineFont.setPixelSize(16);
    m_pEdition = new ZYQCustomLabel(pCentral);
    m_pEdition->setObjectName(QStringLiteral("aboutEdition"));
    m_pEdition->cSetFont(lineFont);
    m_pEdition->cSetFontColor(kLineColour);
    m_pVersion = new ZYQCustomLabel(pCentral);
    m_pVersion->setObjectName(QStringLiteral("aboutVersion"));
    m_pVersion->cSetFont(lineFont);
    m_pVersion->cSetFontColor(kLineColour);

    m_pMainLayout = new QVBoxLayout(pCentral);
    m_pMainLayout->setContentsMargins(0, 0, 0, 0);
    m_pMainLayout->setSpacing(0);
    m_pMainLayout->setAlignment(Qt::AlignVCenter);
    m_pMainLayout->addSpacing(52);
    addCentred(m_pMainLayout, m_pIcon);
    m_pMainLayout->addSpacing(10);
    addCentred(m_pMainLayout, m_pTitle, 30);
    m_pMainLayout->addSpacing(3);
    addCentred(m_pMainLayout, m_pEdition, 30);
    m_pMainLayout->addSpacing(10);
    addCentred(m_pMainLayout, m_pVersion, 30);
    // The stretch takes the height left over, so the column stays at the top, 52 pixels down, and
    // at least 15 pixels remain below the last line.
    m_pMainLayout->addStretch();
    m_pMainLayout->addSpacing(10);
    m_pMainLayout->addSpacing(5);
    cSetCentralWidget(pCentral);

    retranslateUi();
    setFixedHeight(kHeight);
}

QString QAboutDlg::buildDate(const QString& strCompilerDate)
{
    static const char* const kMonths[]
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The compiler pads a one-digit day with a space, and keeping empty parts turns that into a
    // fourth part: "Apr  8 2022" gives "Apr", "", "8", "2022", while "Apr 18 2022" gives three.
    const QStringList parts = strCompilerDate.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.size() != 3 && parts.size() != 4)
        return QString();
    // A month that matches no table entry passes into the result unchanged.
    QString strMonth = parts.first();
    for (int i = 0; i < 12; ++i)
        if (strMonth == QLatin1String(kMonths[i])) {
            strMonth = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            break;
        }
    // Counting from the end finds the day in both forms. For "Apr  8 2022" it is "8", padded to
    // "08", and the result is "20220408".
    QString strDay = parts.at(parts.size() - 2);
    if (strDay.size() == 1)
        strDay.prepend(QLatin1Char('0'));
    return parts.last() + strMonth + strDay;
}

void QAboutDlg::changeEvent(QEvent* event)
{
    ZYQCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void QAboutDlg::retranslateUi()
{
    cTitleBar()->cSetTitleText(tr("About"));
    if (m_pEdition)
        m_pEdition->setText(tr("Standard Edition"));
    // __DATE__ is fixed when this source file is compiled, so a build that does not recompile it
    // keeps the earlier date.
    if (m_pVersion)
        m_pVersion->setText(QStringLiteral("V1.2 build%1").arg(buildDate(QLatin1String(__DATE__))));
}
