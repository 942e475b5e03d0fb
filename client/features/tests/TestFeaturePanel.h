// A feature panel of the tests' own over the virtual camera: it builds a few rows
// with addItem, fills them from the camera and writes edits through the camera's
// real feature tree, as the client's pages do. It records the hooks the base
// calls, in order.
#ifndef TESTFEATUREPANEL_H
#define TESTFEATUREPANEL_H

#include "CTreeBooleanItemValue.h"
#include "CTreeCustomWaterMarkItemValue.h"
#include "CTreeEnumationItemValue.h"
#include "CTreeFloatItemValue.h"
#include "CTreeIntergerItemValue.h"
#include "CTreeStringItemValue.h"
#include "IYVSFeatureWidget.h"
#include "QCameraBasicTask.h"
#include "QCameraTask.h"
#include "QCameraTaskManager.h"
#include "RegistryEntry.h"
#include "StructDeviceInfo.h"
#include "VirtualCameraSide.h"
#include "YVSFeatureTree.h"
#include "YVSFeatureTreeView.h"
#include "YVSPropertyTreeItem.h"

#include <QStringList>
#include <QVariantList>

#include <limits>

#include <memory>

// Stands in for a page of the client: it connects slot 5 to the virtual camera, builds rows in
// createItems and answers the editors' writes in setFeatureValue. Names starting with Custom_ are
// answered by the acceptCustom flag; the rest go to the YVSFeatureTree. The public lists and flags
// are shared with the test, which sets them before a build or write and reads the logs afterwards.
// openCamera has to succeed before the build if the rows are to carry camera values.
class TestFeaturePanel : public IYVSFeatureWidget
{
public:
    explicit TestFeaturePanel(int nKind = 1, QWidget* parent = nullptr)
        : IYVSFeatureWidget(nKind, parent)
    {
    }

    // A failed check returns from a test early, so the destructor gives the camera slot back even
    // when closeCamera was not reached.
    ~TestFeaturePanel() override { closeCamera(); }

    // Opens the virtual camera as camera 5 of the registry, with its feature tree.
    bool openCamera()
    {
        // When the connection is refused, a fresh panel keeps its null m_tree, and writes to
        // camera nodes are then answered with false.
        if (!RegistryEntry::connect(kCamera, VirtualCameraSide::device()))
            return false;
        m_tree.reset(new YVSFeatureTree(kCamera));
        return true;
    }
    void closeCamera()
    {
        // The tree was built for kCamera, so it is destroyed while the registry still holds that
        // slot; the other order would run its destructor with the camera gone.
        m_tree.reset();
        RegistryEntry::remove(kCamera);
    }
    QCameraTask* task() const
    {
        // Looked up on each call and not cached, so no pointer is kept past closeCamera. The
        // result can be null, which fill checks before reading.
        QCameraBasicTask* pEntry = QCameraTaskManager::GetInstance()->FindCameraTask(kCamera);
        return pEntry ? pEntry->GetCameraTask() : nullptr;
    }

    bool setFeatureValue(const QString& strType, const QString& strName, const QVariant& value) override
    {
        // Logged before the outcome is known, so refused writes appear too. An entry reads like
        // "Integer:Width", and values gets its partner at the same index.
        writes << strType + ":" + strName;
        if (externalLog)
            *externalLog << strName;
        values << value;
        // Rows of the page's own are handled here, as pages do.
        if (strName.startsWith("Custom_")) {
            // Takes the root away from the view while the write is still running, so the calling
            // code must not count on the row still being shown when this returns.
            if (strName == "Custom_Release")
                m_pTreeView->setRootItem(-1, nullptr);
            return acceptCustom;
        }
        // The camera's nodes go through the camera's tree, as pages do.
        return m_tree && m_tree->setFeatureValue(strType, strName, value);
    }
    bool afterSetFeatureValue(const QString& strName) override
    {
        hooks << "after:" + strName;
        return true;
    }
    void onItemDataUpdated(YVSPropertyTreeItem* pItem) override { hooks << "data:" + pItem->value()->m_strName; }
    void onItemVisibleChanged(YVSPropertyTreeItem* pItem) override { hooks << "visible:" + pItem->value()->m_strName; }
    void onUpdateSpecialInfo(YVSPropertyTreeItem* pItem, int nType) override
    {
        hooks << QString("special:%1:%2").arg(pItem->value()->m_strName).arg(nType);
    }
    void onCameraItemsReused() override { hooks << "reused"; }
    void onCameraItemsCreated() override { hooks << "created"; }
    void refreshView() override
    {
        // Recorded before the base runs, so hooks that the base calls during the refresh come
        // after "refresh" in the list.
        hooks << "refresh";
        IYVSFeatureWidget::refreshView();
    }
    void retranslateNames() override { m_mapDisplayNames.insert("Custom_Acquisition", QString::fromUtf8("采集")); }

    // A category "Custom_Acquisition" with Width, Gain, PixelFormat, ReverseX,
    // DeviceUserID and a command; a second category with "Custom_Big" and a watermark row.
    YVSPropertyTreeItem* createItems() override
    {
        hooks << "build";
        // The attempt is already logged as "build", which lets a test tell an empty build from no
        // build.
        if (buildNothing)
            return nullptr;
        auto* pRoot = new YVSPropertyTreeItem(nullptr, m_nPanelKind);
        YVSPropertyTreeItem* pCategory = addItem(true, pRoot, "Custom_Acquisition", nullptr, true);
        pCategory->setType("Category");
        // A name listed in hidden still gets its row and its value; just the last addItem argument
        // turns false. The last name matches no branch in fill and so becomes the command row.
        for (const char* name :
            {"Width", "Gain", "PixelFormat", "ReverseX", "DeviceUserID", "GevTimestampControlLatch"})
            fill(addItem(true, pCategory, name, nullptr, false, !hidden.contains(name)));
        // Items of another panel's tree shown here as well, as pages borrow the camera tree's.
        for (YVSPropertyTreeItem* pBorrowed : borrowed) {
            // The parent is set for this panel's kind alone, so the item keeps its place in the
            // tree it came from. It did not come from addItem here, so the view is registered as
            // listener by hand.
            pBorrowed->setParentItem(pCategory, m_nPanelKind);
            pBorrowed->addNotify(m_pTreeView);
        }
        YVSPropertyTreeItem* pOwn = addItem(true, pRoot, "Custom_Own", nullptr, true);
        pOwn->setType("Category");
        YVSPropertyTreeItem* pBig = addItem(true, pOwn, "Custom_Big");
        // setType comes before the cast because it puts in the value object that fits the type;
        // casting first would treat another class as an integer value.
        pBig->setType("Integer");
        pBig->value()->setName("Custom_Big");
        auto* pInt = static_cast<CTreeIntergerItemValue*>(pBig->value());
        pInt->m_nMinValue = 0;
        // 9223372036854775807 fits no int and is not exact in a double, so a narrowing conversion
        // on the way to the editor shows up.
        pInt->m_nMaxValue = std::numeric_limits<qint64>::max();
        pInt->m_nIncValue = 1;
        pInt->m_nValue = 1;
        YVSPropertyTreeItem* pRelease = addItem(true, pOwn, "Custom_Release");
        pRelease->setType("Integer");
        static_cast<CTreeIntergerItemValue*>(pRelease->value())->m_nMaxValue = 100;
        YVSPropertyTreeItem* pMark = addItem(true, pOwn, "Custom_Mark");
        pMark->setType("CustomTagNameWatermark");
        auto* pMarkValue = static_cast<CTreeCustomWaterMarkItemValue*>(pMark->value());
        pMarkValue->m_strName0 = "Custom_Mark0";
        pMarkValue->m_strName1 = "Custom_Mark1";
        pMarkValue->m_strText0 = "Time";
        pMarkValue->m_strText1 = "Frame";
        addItem(true, pOwn, "Custom_CCM")->setType("CustomTagNameCCM");
        return pRoot;
    }

    // Reads the node's type and value from the camera into the item.
    void fill(YVSPropertyTreeItem* pItem)
    {
        // Copied up front because setType may replace the value object. For the same reason the
        // branches call value() again after setType and keep no pointer across it.
        const QString strName = pItem->value()->m_strName;
        pItem->value()->m_strDisplayName = strName;
        if (strName == "Width") {
            pItem->setType("Integer");
            _YVCC_INTVALUE_EX_T v{};
            // Without a camera, or when the read fails, the row keeps its type and the initial
            // numbers of its value object.
            if (task() && task()->GetNodeAccess().getInteger(strName, &v)) {
                auto* p = static_cast<CTreeIntergerItemValue*>(pItem->value());
                p->m_nValue = v.nCurValue;
                p->m_nMinValue = v.nMin;
                p->m_nMaxValue = v.nMax;
                p->m_nIncValue = v.nInc;
            }
        } else if (strName == "Gain") {
            pItem->setType("Float");
            _YVCC_FLOATVALUE_T v{};
            if (task() && task()->GetNodeAccess().getFloat(strName, &v)) {
                auto* p = static_cast<CTreeFloatItemValue*>(pItem->value());
                p->m_fValue = v.fCurValue;
                p->m_fMinValue = v.fMin;
                p->m_fMaxValue = v.fMax;
            }
        } else if (strName == "PixelFormat") {
            pItem->setType("Enumeration");
            auto* p = static_cast<CTreeEnumationItemValue*>(pItem->value());
            // The entries are fixed here and just the current value is read from the camera.
            p->m_mapValueToName.insert(YV_PIXEL_Mono8, "Mono8");
            p->m_mapValueToName.insert(YV_PIXEL_RGB8Packed, "RGB8Packed");
            p->m_listDisplayNames << "Mono8"
                                  << "RGB8Packed";
            _YVCC_ENUMVALUE_T v{};
            if (task() && task()->GetNodeAccess().getEnum(strName, &v))
                p->m_nValue = v.nCurValue;
        } else if (strName == "ReverseX") {
            pItem->setType("Boolean");
            bool b = false;
            if (task() && task()->GetNodeAccess().getBool(strName, &b))
                static_cast<CTreeBooleanItemValue*>(pItem->value())->m_bValue = b;
        } else if (strName == "DeviceUserID") {
            pItem->setType("StringReg");
            QString s;
            int64_t nMax = 0;
            if (task() && task()->GetNodeAccess().getString(strName, &s, nullptr, false, &nMax)) {
                auto* p = static_cast<CTreeStringItemValue*>(pItem->value());
                p->m_strValue = s;
                p->m_nMaxLength = int(nMax);
            }
        } else {
            pItem->setType("Command");
        }
    }

    QStringList hooks;
    QStringList writes;
    QVariantList values;
    bool acceptCustom = true;
    bool buildNothing = false;
    QList<YVSPropertyTreeItem*> borrowed;
    QStringList hidden;
    // Outlives the panel, for writes during its teardown.
    QStringList* externalLog = nullptr;

private:
    static constexpr int kCamera = 5;
    // Null until openCamera succeeds and again after closeCamera.
    std::unique_ptr<YVSFeatureTree> m_tree;
};

#endif // TESTFEATUREPANEL_H
