#ifndef YVSCOMMONFEATURE_H
#define YVSCOMMONFEATURE_H

#include "IYVSFeatureWidget.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QCameraBasicTask;
class QCameraTask;

// The "Common Features" page: a short selection of the current camera's features
// in five sections (basic features, white balance, transport layer, Bayer,
// embedded information). Most rows are the camera tree's own items; white balance,
// the display's Bayer interpolation and the embedded-information check boxes are
// rows of the page's own ("Custom_..."). It also starts auto white balance.
class YVSCommonFeature : public IYVSFeatureWidget
{
    Q_OBJECT
public:
    explicit YVSCommonFeature(QWidget* parent = nullptr);
    ~YVSCommonFeature() override;

    bool setFeatureValue(const QString& strNodeType, const QString& strNodeName, const QVariant& value) override;
    bool afterSetFeatureValue(const QString& strNodeName) override;
    void onItemDataUpdated(YVSPropertyTreeItem* pItem) override;
    void onItemVisibleChanged(YVSPropertyTreeItem* pItem) override;
    void onUpdateSpecialInfo(YVSPropertyTreeItem* pItem, int nType) override;
    void setCurrentCamera(int nCameraID) override;
    void onCameraItemsReused() override;
    void refreshView() override;
    void retranslateNames() override;
    YVSPropertyTreeItem* createItems() override;

    // nMode 0 at creation, 1 on a value update, 2 on a visibility change.
    void updateWhiteBalanceItems(const QString& strName, int nMode, YVSPropertyTreeItem* pRoot = nullptr);
    bool setBalanceValue(const QString& strNodeName, const QVariant& value);

    // The embedded-information section. nFlags of updateWaterMarkState: 1 enabled
    // states, 2 check states, 4 visibility.
    void createWaterMarkItems(YVSPropertyTreeItem* pSection);
    void buildWaterMarkRows(YVSPropertyTreeItem* pSection, YVSPropertyTreeItem* pMaster, bool bCreation);
    void updateWaterMarkState(
        int nFlags, YVSPropertyTreeItem* pSection = nullptr, YVSPropertyTreeItem* pMaster = nullptr);
    void updateAllWaterMarkCheck(YVSPropertyTreeItem* pSection = nullptr);
    bool setWaterMarkValue(const QString& strEntry, const QVariant& value);
    // The entry's bit in "ChunkEnable_Reg" (chunk mode) or "FrameSpecInfo_Reg"; -1 for none.
    static int waterMarkBit(bool bChunkMode, const QString& strEntry);
    bool accessChunkEnableReg(bool bWrite, int& nValue);
    bool accessFrameSpecInfoReg(bool bWrite, int& nValue);
    bool accessChunkModeActive(bool bWrite, bool& bValue);

    static const QStringList& basicFeatures();
    int waterMarkReg() const { return m_nWaterMarkReg; }

signals:
    void SigAWB(long lCamID);

public slots:
    void onAWB(long lCamID);

private:
    YVSFeatureTree* currentTree() const;
    QCameraBasicTask* currentEntry() const;
    QCameraTask* currentTask() const;
    void applyInterpolationRule();
    bool accessRegister(const QString& strName, bool bWrite, int& nValue);

    int m_nWaterMarkReg = -1;
};

#endif // YVSCOMMONFEATURE_H
