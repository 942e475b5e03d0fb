/*
 * Formats a float row for display with four decimals and for debugging with three, and copies the
 * value together with its limits.
 */
#include "CTreeFloatItemValue.h"

#include <QRegularExpression>

QString CTreeFloatItemValue::valueText() const
{
    // For example, 1.5 becomes "1.5000" and -0.00001 becomes "-0.0000".
    QString strText = QString::number(double(m_fValue), 'f', 4);
    // A negative zero, or a negative value that rounds to zero, shows no sign.
    static const QRegularExpression negativeZero(QStringLiteral("^-0\\.0+$"));
    // Only a text of all zeros matches: "-0.0000" turns into "0.0000", while "-0.0001" keeps its
    // sign.
    if (negativeZero.match(strText).hasMatch())
        strText.remove(0, 1);
    return strText;
}

QString CTreeFloatItemValue::debugText(bool bReadOnly) const
{
    return CTreeItemValue::debugText(bReadOnly)
        + QString("m_fValue:%1; m_fMinValue:%2; m_fMaxValue:%3")
              .arg(double(m_fValue), 0, 'f', 3)
              .arg(double(m_fMinValue), 0, 'f', 3)
              .arg(double(m_fMaxValue), 0, 'f', 3);
}

void CTreeFloatItemValue::copyFrom(const CTreeItemValue* pOther, bool bWithBase)
{
    CTreeItemValue::copyFrom(pOther, bWithBase);
    if (auto* p = dynamic_cast<const CTreeFloatItemValue*>(pOther)) {
        m_fValue = p->m_fValue;
        m_fMinValue = p->m_fMinValue;
        m_fMaxValue = p->m_fMaxValue;
    }
}
