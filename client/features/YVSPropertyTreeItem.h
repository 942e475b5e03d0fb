#ifndef YVSPROPERTYTREEITEM_H
#define YVSPROPERTYTREEITEM_H

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

class CTreeItemValue;
class IYVSFeatureNotify;

// One node of the feature trees. An item hangs under one parent per tree id (the
// panel kind), so a page can show the camera tree's items under its own
// categories. Items change and notify on the GUI thread only.
class YVSPropertyTreeItem
{
public:
    // 0 favourite feature, 1 the favourites category, 2 feature, 3 category.
    enum Kind { KindFavorite = 0, KindFavorites = 1, KindFeature = 2, KindCategory = 3 };

    explicit YVSPropertyTreeItem(YVSPropertyTreeItem* pParent = nullptr, int nTreeId = 0);
    ~YVSPropertyTreeItem();
    YVSPropertyTreeItem(const YVSPropertyTreeItem&) = delete;
    YVSPropertyTreeItem& operator=(const YVSPropertyTreeItem&) = delete;

    void appendChild(YVSPropertyTreeItem* pItem);
    bool removeChild(YVSPropertyTreeItem* pItem);
    void insertChild(int nIndex, YVSPropertyTreeItem* pItem);
    void swapChildren(YVSPropertyTreeItem* pA, YVSPropertyTreeItem* pB);
    void setParentItem(YVSPropertyTreeItem* pParent, int nTreeId);
    YVSPropertyTreeItem* parentItem(int nTreeId) const { return m_mapParents.value(nTreeId, nullptr); }
    int row(int nTreeId) const;
    YVSPropertyTreeItem* child(int nIndex) const;
    int childCount() const { return m_listChildren.size(); }
    YVSPropertyTreeItem* childByName(const QString& strName) const;
    void deleteChildren();
    void clearChildren() { deleteChildren(); }

    QString type() const { return m_strType; }
    void setType(const QString& strType);
    CTreeItemValue* value() const { return m_pValue; }
    QString visibility() const { return m_strVisibility; }
    void setVisibility(const QString& strVisibility) { m_strVisibility = strVisibility; }
    bool isReadOnly() const { return m_bReadOnly; }
    void setReadOnly(bool bReadOnly);
    bool isVisible() const { return m_bVisible; }
    bool isCameraFeature() const { return m_bCameraFeature; }
    void setCameraFeature(bool bCameraFeature) { m_bCameraFeature = bCameraFeature; }
    bool isOwnedByTree() const { return isCameraFeature(); }
    void setOwnedByTree(bool bOwned) { setCameraFeature(bOwned); }
    int itemKind() const { return m_nItemKind; }
    void setItemKind(int nKind) { m_nItemKind = nKind; }
    int kind() const { return itemKind(); }
    void setKind(int nKind) { setItemKind(nKind); }
    YVSPropertyTreeItem* linkedItem() const { return m_pLinkedItem; }
    // Returns the previous mirror.
    YVSPropertyTreeItem* setLinkedItem(YVSPropertyTreeItem* pItem);
    void copyFrom(const YVSPropertyTreeItem* pOther);
    bool hasVisibleContent() const;
    bool matchesFilter(const QString& strText) const;
    // False for the region features while a rectangle is drawn on the live view.
    static bool mayBecomeVisible(const QString& strName);

    void addNotify(IYVSFeatureNotify* pNotify) { m_setNotify.insert(pNotify); }
    void removeNotify(IYVSFeatureNotify* pNotify) { m_setNotify.remove(pNotify); }
    void setVisible(bool bVisible, long lCameraID);
    void setExpanded(bool bExpanded, long lCameraID);
    void updateEditorData(long lCameraID, int nType, bool bNeedRecreateEditor);
    void updateSpecialInfo(int nType, long lCameraID);
    // Notifies when the value or read-only state differs from what the editor showed last.
    void notifyIfChanged(long lCameraID);
    void checkValueChanged(long lCameraID) { notifyIfChanged(lCameraID); }

    // A number that names this item within the running client, never an address.
    quint64 serialNumber() const { return m_nSerial; }

    static QString getCnDisplayName(const QString& strName);
    static QString getCnDescription(const QString& strName);
    static QString getCnEnumEntryName(const QString& strName, const QString& strEntry);

private:
    bool m_bVisible = true;
    bool m_bReadOnly = true;
    bool m_bCameraFeature = true;
    int m_nItemKind = KindCategory;
    QString m_strType = QString("");
    QString m_strVisibility = QString("Beginner");
    CTreeItemValue* m_pValue = nullptr;
    YVSPropertyTreeItem* m_pLinkedItem = nullptr;
    QSet<IYVSFeatureNotify*> m_setNotify;
    QList<YVSPropertyTreeItem*> m_listChildren;
    QMap<int, YVSPropertyTreeItem*> m_mapParents;
    quint64 m_nSerial = 0;
};

#endif // YVSPROPERTYTREEITEM_H
