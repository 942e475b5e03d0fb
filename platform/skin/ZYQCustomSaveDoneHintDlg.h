#pragma once

#include "ZYQCustomMainWindow.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Saved" notice with the file path and an action that reveals the file's folder.
// exec() is answerable through ZYQCustom::Test (kind SaveDoneHint): then it returns at once and
// the reveal action only logs (call "reveal"), never starting a program.
class ZYQCustomSaveDoneHintDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    ZYQCustomSaveDoneHintDlg(
        QWidget* parent = nullptr, const QString& first = QString(), const QString& second = QString());

    // A path in Explorer form ("/select,C:\a\b.png") is normalised to "C:/a/b.png".
    void SetMsgText(const QString& message, const QString& path, bool flag = false);
    QString cMessage() const;
    QString cPath() const { return m_path; }
    // The folder the reveal action opens.
    QString cRevealFolder() const;
    QPushButton* cRevealButton() const { return m_reveal; }

    int exec() override;

public slots:
    void cReveal();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateTexts();

    QLabel* m_message = nullptr;
    QPlainTextEdit* m_pathLabel = nullptr; // wraps at spaces, or anywhere in a long name
    void fitPathHeight();
    QPushButton* m_reveal = nullptr;
    QString m_path;
};
