#ifndef YVSSERVICECONTROLWIDGET_H
#define YVSSERVICECONTROLWIDGET_H

#include "ZYQCustomMainWindow.h"

#include <QWidget>

class QStackedWidget;
class ZYQCustomCheckBox;
class ZYQCustomLabel;
class ZYQCustomLineEdit;
class ZYQCustomLineWidget;
class ZYQCustomListWidget;
class ZYQCustomPushButton;
class ZYQCustomSpinBox;

// The service panel ("Build-In Control") and the lock in front of it. The lock
// only keeps casual users out: service staff answer a shown code with the
// SHA-256 digest of the code and a suffix fixed at build time.

// The access lock: exec returns 1 only after a correct answer.
class YVSServiceAuthWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit YVSServiceAuthWidget(QWidget* parent = nullptr);
    ~YVSServiceAuthWidget() override;

    // Length characters of a..z, A..Z, 0..9 from the system's random source.
    static QString generateRandomCode(int nLength);
    bool checkAnswer() const;

    QString code() const;
    ZYQCustomLineEdit* answerEdit() const { return m_pAnswerEdit; }
    ZYQCustomLabel* errorLabel() const { return m_pErrorLabel; }

public slots:
    void onButtonClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    bool initUI();
    void retranslateUi();

    ZYQCustomLabel* m_pCodeLabel = nullptr;
    ZYQCustomLineEdit* m_pCodeEdit = nullptr;
    ZYQCustomPushButton* m_pCopyBtn = nullptr;
    ZYQCustomLabel* m_pAnswerLabel = nullptr;
    ZYQCustomLineEdit* m_pAnswerEdit = nullptr;
    ZYQCustomPushButton* m_pPasteBtn = nullptr;
    ZYQCustomPushButton* m_pOkBtn = nullptr;
    ZYQCustomPushButton* m_pCancelBtn = nullptr;
    ZYQCustomLabel* m_pErrorLabel = nullptr;
};

// The vendor and model filters of the device enumeration.
class CameraFilterWidget : public QWidget
{
    Q_OBJECT
public:
    // Check box tags.
    enum { VendorExclude = 0, VendorInclude = 1, ModelExclude = 2, ModelInclude = 3 };

    explicit CameraFilterWidget(QWidget* parent = nullptr);

    void loadFilters();
    void saveFilters();
    void retranslateUi();

    ZYQCustomCheckBox* checkBox(int nTag) const;
    ZYQCustomLineEdit* textEdit(int nTag) const;

public slots:
    void onCheckStateChanged(int state);

private:
    bool initUI();

    ZYQCustomCheckBox* m_pCheck[4] = {};
    ZYQCustomLineEdit* m_pEdit[4] = {};
    ZYQCustomLabel* m_pCheckLabel[4] = {};
    ZYQCustomLabel* m_pEditLabel[4] = {};
    ZYQCustomLineWidget* m_pLine = nullptr;
    QWidget* m_pContainer = nullptr;
};

// The lost-packet count that the capture statistics leave out, for this run.
class LostPacketThresholdWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LostPacketThresholdWidget(QWidget* parent = nullptr);

    void loadValue();
    void saveValue();
    void retranslateUi();

    ZYQCustomSpinBox* spinBox() const { return m_pSpin; }

private:
    bool initUI();

    ZYQCustomLabel* m_pLabel = nullptr;
    ZYQCustomSpinBox* m_pSpin = nullptr;
};

// The panel: exec returns 1 after OK, when the device list should enumerate again.
class YVSServiceControlWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    explicit YVSServiceControlWidget(QWidget* parent = nullptr);
    ~YVSServiceControlWidget() override;

    CameraFilterWidget* filterPage() const { return m_pFilter; }
    LostPacketThresholdWidget* thresholdPage() const { return m_pThreshold; }
    ZYQCustomListWidget* pageList() const { return m_pList; }
    QStackedWidget* pageStack() const { return m_pStack; }

public slots:
    void onButtonClicked();
    void ListOptionsRowChanged(int nIndex);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool initUI();
    void retranslateUi();

    ZYQCustomListWidget* m_pList = nullptr;
    QStackedWidget* m_pStack = nullptr;
    CameraFilterWidget* m_pFilter = nullptr;
    LostPacketThresholdWidget* m_pThreshold = nullptr;
    ZYQCustomPushButton* m_pOkBtn = nullptr;
    ZYQCustomPushButton* m_pCancelBtn = nullptr;
};

#endif // YVSSERVICECONTROLWIDGET_H
