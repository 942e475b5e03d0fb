#ifndef YVSMULTIRENDERWIDGET_H
#define YVSMULTIRENDERWIDGET_H

#include "IYVSListen.h"
#include "ZYQCustomMultiSquare.h"

#include <QMap>
#include <QSet>
#include <QString>

class QAction;
class QRenderWidget;
class QTimer;
class ZYQCustomMenu;
enum class RenderLayout;

// The render area: render views placed in the cells of a window division. It only
// places the views; the render-view registry creates and deletes them.
class YVSMultiRenderWidget : public ZYQCustomMultiSquare, public IYVSListen
{
    Q_OBJECT
public:
    using CeilIndex = ZYQCustomMultiSquare::CeilIndex;
    static constexpr int kToolBarTimerMs = 100;

    explicit YVSMultiRenderWidget(QWidget* parent = nullptr);
    ~YVSMultiRenderWidget() override;

    void addRenderWidget(const CeilIndex& ceil, QRenderWidget* pView);
    void addRenderWidget(int row, int column, QRenderWidget* pView);
    void removeRenderWidget(long lCameraID);
    QRenderWidget* GetRenderWidget(int row, int column) const;
    int GetRenderWidgetCount() const { return m_mapCeilWidgets.size(); }
    void SetCurrentCeil(int row, int column);
    void CloseCurrentLocalFile();
    int GetLocalFileCount() const { return m_nLocalFileCount; }
    void ChangeFullScreen();
    bool IsFullScreen() const;
    bool IsRenderWidgetInCeil(QRenderWidget* pView) const;
    void cameraStateChanged() { }
    // Views placed in cells (non-null entries).
    int viewCount() const;
    QRenderWidget* currentRenderWidget() const { return m_pCurrentRenderWidget; }
    CeilIndex currentCeil() const { return m_stCurrentCeil; }
    // Where this process writes the cells' still images; empty without a user-data folder.
    QString tempImageFolder() const { return m_strTempFolder; }
    // Runs while the pointer is over the area or a floating tool bar is up.
    const QTimer* toolBarTimer() const { return m_pToolBarTimer; }

    void onLayoutChanged() override;
    void onCurrentItemChanged(int nItemType) override;
    void onRenderViewRemoved(int nCameraId) override;
    void onRenderViewStateChanged(int nCameraId) override;

signals:
    // To the central window that holds this area (its parent): a view was added, and the
    // tool bars follow the current camera's item.
    void SigRenderViewAdded();
    void SigToolBarStateRequested(int nItemType, int nCameraId);

public slots:
    void OnFileOpenLocal();
    void on_CloseRenderWidget();
    void on_ToolBarTimer();
    void on_endDrag();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEvent* event) override;

    bool doCheckCellMousePress(QWidget* cellWidget) override;
    void doMouseDoubleClicked(QWidget* cellWidget) override;
    void doCellExchanged(const CeilIndex& from, const CeilIndex& to) override;
    void doEndDrag() override { on_endDrag(); }
    bool doDrawCellContent(const CeilIndex& ceil, QPaintDevice* device, bool* handled) override;

private:
    void ChangeRenderLayout(RenderLayout layout, const QString& strName);
    void RelayoutRenderWidgets();
    void SaveMultiFrameTempImage(long lCameraID);
    void UpdateOpenImageEnabled();
    QRenderWidget* GetNextImageRenderWidget() const;
    QRenderWidget* GetPrevImageRenderWidget() const;
    QRenderWidget* stepImageRenderWidget(bool bForward) const;
    CeilIndex keyOf(const QRenderWidget* pView) const;
    QRenderWidget* viewAt(const CeilIndex& ceil) const;
    void moveCurrent(int nDirection);
    void closeLocalView(QRenderWidget* pView);

    bool m_bSelfNotify = false;
    int m_nLocalIdSeed = -1;
    int m_nLocalFileCount = 0;
    QAction* m_pClearImageAction = nullptr;
    QAction* m_pOpenImageAction = nullptr;
    QAction* m_pFullScreenAction = nullptr;
    ZYQCustomMenu* m_pContextMenu = nullptr;
    QString m_strBackgroundImage;
    QString m_strBackgroundText;
    QTimer* m_pToolBarTimer = nullptr;
    QRenderWidget* m_pCurrentRenderWidget = nullptr;
    QWidget* m_pCentralWindow = nullptr; // the central window, which connects to the signals
    QMap<CeilIndex, QRenderWidget*> m_mapCeilWidgets;
    CeilIndex m_stCurrentCeil;
    QString m_strTempFolder;
    QSet<QString> m_setWrittenImages;
};

#endif // YVSMULTIRENDERWIDGET_H
