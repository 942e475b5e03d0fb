#ifndef QOPTIONSWIDGET_H
#define QOPTIONSWIDGET_H

#include "ZYQCustomMainWindow.h"

class QBufferCfg;
class QGeneralCfgWidget;
class QListWidgetItem;
class QNetworkCfg;
class QRecordingCfg;
class QScrollArea;
class QShortcutKeyCfg;
class QStackedWidget;
class YVSRetransmitCfg;
class ZYQCustomListWidget;

// The "Settings" dialog, run with the kit's exec (1 = accepted): six pages that a
// list on the left selects. OK checks the pages, writes all of them into the
// settings store and saves it; Cancel leaves the store as it was once the opener
// has called saveShortcutKeys. A dialog whose pages could not be built stays
// empty: OK does nothing, Cancel closes it.
class QOptionsWidget : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    enum Page { PageGeneral, PageRecording, PageNetwork, PageBuffer, PageResend, PageShortcut, PageCount };

    // Any other page than 0 to 5 opens General.
    explicit QOptionsWidget(int nPage, QWidget* parent = nullptr);
    ~QOptionsWidget() override;

    int currentPage() const;
    // After a rejected run: the Shortcut page's start-up pairs back into the store.
    void saveShortcutKeys();

public slots:
    void cOnOKClicked() override;
    void ListOptionsRowChanged(int nIndex);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildPages();
    bool isBuilt() const;
    void retranslateTexts();

    ZYQCustomListWidget* m_pList = nullptr;
    QListWidgetItem* m_items[PageCount] = {};
    QGeneralCfgWidget* m_pGeneral = nullptr;
    QRecordingCfg* m_pRecording = nullptr;
    QNetworkCfg* m_pNetwork = nullptr;
    QBufferCfg* m_pBuffer = nullptr;
    YVSRetransmitCfg* m_pResend = nullptr;
    QShortcutKeyCfg* m_pShortcut = nullptr;
    QScrollArea* m_pRecordingScroll = nullptr;
    QScrollArea* m_pShortcutScroll = nullptr;
    QStackedWidget* m_pStack = nullptr;
};

#endif // QOPTIONSWIDGET_H
