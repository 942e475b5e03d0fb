#ifndef QLOCALRAWCFG_H
#define QLOCALRAWCFG_H

#include "ZYQCustomMainWindow.h"

#include <QString>

class QEvent;
class QHBoxLayout;
class QVBoxLayout;
class ZYQCustomComboBox;
class ZYQCustomLabel;
class ZYQCustomLineWidget;
class ZYQCustomSpinBox;

// "Edit File Information": asks for the type, frame rate, size and pixel type
// of a raw file whose name does not carry them, and builds the name that does.
class QLocalRawCfg : public ZYQCustomMainWindow
{
    Q_OBJECT

public:
    explicit QLocalRawCfg(QWidget* parent = nullptr);
    ~QLocalRawCfg() override;

    // The old path up to the last "." of its file name, the entered description, ".raw". Call once, after
    // an accepted exec.
    QString newFileName(const QString& strOldPath);

public slots:
    void OnFileTypeChanged(int nChecked);
    void onButtonCliked(int nIndex);

protected:
    void changeEvent(QEvent* event) override;

private:
    void initUI();
    void initConnections();
    void initLayout();
    void retranslateTexts();
    bool MarkMissing(ZYQCustomSpinBox* pSpinBox, ZYQCustomLabel* pPlaceholder, ZYQCustomLabel* pHint);
    static int Even(ZYQCustomSpinBox* pSpinBox);

    ZYQCustomLabel* m_pFileTypeLabel = nullptr;
    ZYQCustomLabel* m_pFrameRateLabel = nullptr;
    ZYQCustomLabel* m_pFrameRateHint = nullptr;
    ZYQCustomLabel* m_pWidthLabel = nullptr;
    ZYQCustomLabel* m_pWidthHint = nullptr;
    ZYQCustomLabel* m_pHeightLabel = nullptr;
    ZYQCustomLabel* m_pHeightHint = nullptr;
    ZYQCustomLabel* m_pPixelTypeLabel = nullptr;
    ZYQCustomLabel* m_pNoteLabel = nullptr;
    ZYQCustomLabel* m_pPlaceholder1 = nullptr;
    ZYQCustomLabel* m_pPlaceholder2 = nullptr;
    ZYQCustomLabel* m_pPlaceholder3 = nullptr;
    ZYQCustomComboBox* m_pFileTypeCombo = nullptr;
    ZYQCustomSpinBox* m_pFrameRateSpin = nullptr;
    ZYQCustomSpinBox* m_pWidthSpin = nullptr;
    ZYQCustomSpinBox* m_pHeightSpin = nullptr;
    ZYQCustomComboBox* m_pPixelTypeCombo = nullptr;
    ZYQCustomLineWidget* m_pLine = nullptr;
    ZYQCustomLabel* m_pInfoIcon = nullptr;
    QVBoxLayout* m_pMainLayout = nullptr;
    QVBoxLayout* m_pLeftLayout = nullptr;
    QVBoxLayout* m_pRightLayout = nullptr;
    QHBoxLayout* m_pColumnsLayout = nullptr;
    QHBoxLayout* m_pNoteLayout = nullptr;
    QString m_strFileType;
    QString m_strName;
};

#endif // QLOCALRAWCFG_H
