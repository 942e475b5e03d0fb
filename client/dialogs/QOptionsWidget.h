#ifndef QOPTIONSWIDGET_H
#define QOPTIONSWIDGET_H

#include "ZYQCustomMainWindow.h"

#include <QVector>

// The "Settings" dialog, run with the kit's exec (1 = accepted). It opens on the
// given page; OK writes the settings store and saves it.
class QOptionsWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    // Pages: 0 General, 1 Recording/Capturing, 2 Network, 3 Buffer, 4 Resend Packet, 5 Shortcut.
    explicit QOptionsWidget(int nPage, QWidget* parent = nullptr);

    int currentPage() const { return m_nPage; }
    // The shortcut page's modifier and key pairs of the shortcut types 1 to 10 into the store.
    void saveShortcutKeys();

public slots:
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct ShortcutPair {
        int nModifiers = 0;
        int nKey = 0;
    };

    void retranslateUi();

    int m_nPage = 0;
    // The pairs the shortcut page holds, types 1 to 10.
    QVector<ShortcutPair> m_shortcuts;
};

#endif // QOPTIONSWIDGET_H
