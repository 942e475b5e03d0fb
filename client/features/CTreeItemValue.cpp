/*
 * Maps a node's type name to the value class that holds its data, and supplies the base behaviour
 * of names, debug text and copying. create() chooses the class once; afterwards callers work
 * through the virtual methods of the base pointer. English and Chinese texts sit side by side, and
 * each of the two display-name getters falls back to the other language.
 */
#include "CTreeItemValue.h"

#include "CTreeBooleanItemValue.h"
#include "CTreeCommandItemValue.h"
#include "CTreeCustomCCMItemValue.h"
#include "CTreeCustomDrawItemValue.h"
#include "CTreeCustomWaterMarkItemValue.h"
#include "CTreeEnumationItemValue.h"
#include "CTreeFloatItemValue.h"
#include "CTreeIntergerItemValue.h"
#include "CTreeStringItemValue.h"

CTreeItemValue* CTreeItemValue::create(const QString& strType)
{
    if (strType == QLatin1String("Boolean"))
        return new CTreeBooleanItemValue;
    if (strType == QLatin1String("Command"))
        return new CTreeCommandItemValue;
    if (strType == QLatin1String("Integer") || strType == QLatin1String("IntReg"))
        return new CTreeIntergerItemValue;
    if (strType == QLatin1String("Enumeration"))
        return new CTreeEnumationItemValue;
    if (strType == QLatin1String("Float"))
        return new CTreeFloatItemValue;
    if (strType == QLatin1String("StringReg"))
        return new CTreeStringItemValue;
    if (strType == QLatin1String("CustomTagNameDraw"))
        return new CTreeCustomDrawItemValue;
    if (strType == QLatin1String("CustomTagNameWatermark"))
        return new CTreeCustomWaterMarkItemValue;
    if (strType == QLatin1String("CustomTagNameCCM"))
        return new CTreeCustomCCMItemValue;
    // An unknown type still yields an object, so callers get no null here. This plain base object
    // ignores setValue() and returns an invalid QVariant from value(). The caller owns the result.
    return new CTreeItemValue;
}

QString CTreeItemValue::displayName() const
{
    // Both texts may be empty, and then the result is empty too.
    return m_strDisplayName.isEmpty() ? m_strDisplayNameCn : m_strDisplayName;
}

QString CTreeItemValue::displayNameAlt() const
{
    return m_strDisplayNameCn.isEmpty() ? m_strDisplayName : m_strDisplayNameCn;
}

QString CTreeItemValue::debugText(bool bReadOnly) const
{
    return QString("ReadOnly:%1;").arg(bReadOnly ? "true" : "false");
}

void CTreeItemValue::copyFrom(const CTreeItemValue* pOther, bool bWithBase)
{
    // With bWithBase false the base part copies nothing, so a subclass can take over the value
    // while the names and texts of the target stay.
    if (!pOther || !bWithBase)
        return;
    m_bUseGlobalFont = pOther->m_bUseGlobalFont;
    m_strName = pOther->m_strName;
    m_strDescription = pOther->m_strDescription;
    m_strDisplayName = pOther->m_strDisplayName;
    m_strToolTip = pOther->m_strToolTip;
    m_strToolTipCn = pOther->m_strToolTipCn;
    m_strDescriptionCn = pOther->m_strDescriptionCn;
    m_strDisplayNameCn = pOther->m_strDisplayNameCn;
}
