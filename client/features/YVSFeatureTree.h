#ifndef YVSFEATURETREE_H
#define YVSFEATURETREE_H

#include <QWidget>

// The feature tree of one camera, built from its GenICam document.
class YVSFeatureTree : public QWidget
{
    Q_OBJECT
public:
    explicit YVSFeatureTree(long lCameraID, QWidget* parent = nullptr);

    long cameraId() const { return m_lCameraID; }
    // Selects the settings store's user level in the tree's level selector.
    void loadUserLevel();
    int userLevel() const { return m_nUserLevel; }

signals:
    void SigEndExportFeature(bool bExportSuccess, long lCameraID);
    void SigEndImportFeature(bool bExportSuccess, long lCameraID);

private:
    const long m_lCameraID;
    int m_nUserLevel = 0;
};

#endif // YVSFEATURETREE_H
