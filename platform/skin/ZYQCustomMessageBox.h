#pragma once

#include "ZYQCustomMainWindow.h"

class QLabel;

// The kit's message box. Static calls are modal and return 1 for the confirming (first)
// button, 0 for Cancel, close or Esc; every one is answerable through ZYQCustom::Test
// (kind MessageBox). A null parent means the kit's main dialog. An empty text with a detail
// shows the detail as the main text.
// Instance form (non-modal): new, cSetButtons(1), cSetContent, cSetTextTitle, cSetHintStyle,
// cEndSetParameter, show().
class ZYQCustomMessageBox : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // Icon and hint styles.
    enum HintStyle { HintPlain = 0, HintNotice = 1, HintFailure = 3, HintSuccess = 5 };

    explicit ZYQCustomMessageBox(QWidget* parent = nullptr, int style = 0);

    // The bold main line, and the text below it.
    void cSetTextTitle(const QString& text);
    QString cTextTitle() const;
    void cSetContent(const QString& text);
    QString cContent() const;
    void cSetHintStyle(int style);
    int cHintStyle() const { return m_hintStyle; }
    // Lays the box out after the setters.
    void cEndSetParameter();

    static int ask(QWidget* parent, const QString& text, const QString& title = QString(), int buttons = 3,
        const QString& detail = QString(), bool flag = false);
    static int information(QWidget* parent, const QString& text, const QString& title = QString(), int buttons = 1,
        const QString& detail = QString(), bool flag = false);
    static int warning(QWidget* parent, const QString& text, const QString& title = QString(), int buttons = 1,
        const QString& detail = QString(), bool flag = false);
    static int error(QWidget* parent, const QString& text, const QString& title = QString(), int buttons = 1,
        const QString& detail = QString(), bool flag = false);
    static int simple(QWidget* parent, const QString& text, const QString& detail = QString(),
        const QString& title = QString(), int iconStyle = 0, bool flag = false);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static int run(const QString& call, QWidget* parent, QString text, QString detail, const QString& title,
        int buttons, int iconStyle, bool yesNo);
    void applyButtonTexts();

    QLabel* m_icon = nullptr;
    QLabel* m_textTitle = nullptr;
    QLabel* m_content = nullptr;
    int m_hintStyle = HintPlain;
    bool m_yesNo = false;
};
