#ifndef YVSFEATURETREE_H
#define YVSFEATURETREE_H

#include <QStringList>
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

    // Silent project jobs on the camera's feature import/export thread: appends
    // the camera's record to a project file, or sets the features of a features
    // XML text. Each ends with its signal; the dialogs of the other forms are
    // the feature panel's.
    void saveFeatures(bool bSilent, const QString& strPath);
    void loadFeatures(bool bSilent, const QString& strText);
    // Of the last job: the check code, and the features the camera refused.
    unsigned int lastCheckCode() const { return m_nLastCheckCode; }
    QStringList lastFailedFeatures() const { return m_lastFailed; }

signals:
    void SigEndExportFeature(bool bExportSuccess, long lCameraID);
    void SigEndImportFeature(bool bExportSuccess, long lCameraID);

private:
    void runProjectJob(int nType, const QString& strText);

    const long m_lCameraID;
    int m_nUserLevel = 0;
    unsigned int m_nLastCheckCode = 0;
    QStringList m_lastFailed;
};

#endif // YVSFEATURETREE_H
