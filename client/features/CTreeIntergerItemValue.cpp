/*
 * Shows an integer row as a decimal, hexadecimal, IP or MAC text. The representation string and
 * the node name together choose the kind, and valueText() limits the value to its range before
 * formatting it by that kind. The stored value itself is not changed by this.
 */
#include "CTreeIntergerItemValue.h"

#include "YVSInterface.h"

#include <QStringList>

namespace {

const QStringList& ipAddressNodes()
{
    static const QStringList names = {
        "GevCurrentIPAddress",
        "GevCurrentSubnetMask",
        "GevCurrentDefaultGateway",
        "GevPersistentIPAddress",
        "GevPersistentSubnetMask",
        "GevPersistentDefaultGateway",
        "GevSCDA",
    };
    return names;
}

} // namespace

int CTreeIntergerItemValue::representationKind() const
{
    // Any other representation, the empty default included, is decimal, even for a node in the
    // address list.
    if (m_strRepresentation != QLatin1String("HexNumber") && m_strRepresentation != QLatin1String("IPV4Address")
        && m_strRepresentation != QLatin1String("MACAddress"))
        return 2;
    // A listed name is enough here: GevSCDA with HexNumber gives kind 4, not 3.
    if (ipAddressNodes().contains(m_strName) || m_strRepresentation == QLatin1String("IPV4Address")) {
        // Masks are told apart by name alone, so the test sits inside the address branch and comes
        // before its general result.
        if (m_strName == QLatin1String("GevCurrentSubnetMask") || m_strName == QLatin1String("GevPersistentSubnetMask"))
            return 5;
        return 4;
    }
    if (m_strName == QLatin1String("GevMACAddress") || m_strRepresentation == QLatin1String("MACAddress"))
        return 6;
    return 3;
}

QString CTreeIntergerItemValue::valueText() const
{
    qint64 nShown = m_nValue;
    // With a minimum of 10 and a maximum of 5, a value of 7 is cut to 5 and then raised to 10,
    // while 12 ends at 5.
    if (nShown > m_nMaxValue)
        nShown = m_nMaxValue;
    // Tested on the unlimited value, so with crossed limits the minimum wins below it.
    if (m_nValue < m_nMinValue)
        nShown = m_nMinValue;
    // Keeps the low 32 bits, so -1 becomes 0xFFFFFFFF. A MAC address has 48 bits, so kind 6 uses
    // nShown instead.
    const auto nLow = static_cast<quint32>(nShown);
    switch (representationKind()) {
    case 3:
        return YVSInterface::Int2HexNumberQString(static_cast<int>(nLow));
    case 4:
    case 5:
        return YVSInterface::numIP2StrIP(static_cast<int>(nLow));
    case 6:
        return YVSInterface::int64_2StringMacAddress(static_cast<quint64>(nShown));
    default:
        return QString::number(nShown);
    }
}

QString CTreeIntergerItemValue::debugText(bool bReadOnly) const
{
    return CTreeItemValue::debugText(bReadOnly)
        + QString("m_nValue:%1; m_nMinValue:%2; m_nMaxValue:%3; NeedRecreateEditor:%4")
              .arg(m_nValue)
              .arg(m_nMinValue)
              .arg(m_nMaxValue)
              .arg(m_strRepresentation);
}

void CTreeIntergerItemValue::copyFrom(const CTreeItemValue* pOther, bool bWithBase)
{
    CTreeItemValue::copyFrom(pOther, bWithBase);
    if (auto* p = dynamic_cast<const CTreeIntergerItemValue*>(pOther)) {
        m_strRepresentation = p->m_strRepresentation;
        m_nValue = p->m_nValue;
        m_nMinValue = p->m_nMinValue;
        m_nMaxValue = p->m_nMaxValue;
        m_nIncValue = p->m_nIncValue;
    }
}
