#ifndef YVSMULTIRENDERWIDGET_H
#define YVSMULTIRENDERWIDGET_H

#include <QWidget>

class QGridLayout;
class QRenderWidget;

// The render area: render views placed in the cells of a grid. It only places
// the views; the render-view registry creates and deletes them.
class YVSMultiRenderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit YVSMultiRenderWidget(QWidget* parent = nullptr);
    ~YVSMultiRenderWidget() override;

    void addRenderWidget(int row, int column, QRenderWidget* pView);
    void removeRenderWidget(long lCameraID);
    QRenderWidget* GetRenderWidget(int row, int column) const;
    void SetCurrentCeil(int row, int column);
    void CloseCurrentLocalFile();
    void ChangeFullScreen();
    bool IsFullScreen() const;
    void cameraStateChanged() {}
    int viewCount() const;
    int GetLocalFileCount() const { return m_nLocalFileCount; }

public slots:
    void on_endDrag() {}
    void OnFileOpenLocal() {}

private:
    QGridLayout* m_pLayout = nullptr;
    int m_nCurrentRow = 0;
    int m_nCurrentColumn = 0;
    int m_nLocalFileCount = 0;
};

#endif // YVSMULTIRENDERWIDGET_H
