/*
 * Turns the typed text into a value of the current edit type. The setters choose the type together
 * with its text, range or length limit, and commitValue checks the text against them. The last
 * accepted text ties the methods together: commitValue compares with it to detect a change, and
 * restoreText brings it back when an entry is refused.
 */
#include "QPropertyLineEdit.h"

#include "YVSInterface.h"

#include <QEvent>

QPropertyLineEdit::QPropertyLineEdit(QWidget* parent, int nStyle)
    : ZYQCustomLineEdit(parent, nStyle)
{
}

// Takes the text unchecked as the accepted one, so commitValue reports no change until the text
// differs from it.
void QPropertyLineEdit::setValueText(const QString& strText, int nEditType)
{
    m_nEditType = nEditType;
    m_strLastValue = strText;
    setText(strText);
}

void QPropertyLineEdit::setFloatRange(float fMax, float fMin)
{
    m_nEditType = TypeFloat;
    m_fMax = fMax;
    m_fMin = fMin;
    updateToolTip();
}

void QPropertyLineEdit::setIntRange(qint64 nMax, qint64 nMin)
{
    // Setting a range also switches the type, so a later setValueText with another type wins over
    // it.
    m_nEditType = TypeInteger;
    m_nMax = nMax;
    m_nMin = nMin;
    updateToolTip();
}

void QPropertyLineEdit::setMaxLength(int nLength)
{
    m_nEditType = TypeString;
    m_nMaxLength = nLength;
    updateToolTip();
}

bool QPropertyLineEdit::commitValue(QVariant* pOut)
{
    QString strText = text();
    // Unchanged text returns false, yet pOut is filled with the plain string, not with a converted
    // number.
    if (strText == m_strLastValue) {
        if (pOut)
            *pOut = strText;
        return false;
    }
    QVariant result;
    switch (m_nEditType) {
    case TypeString: {
        // The cut is one below the limit: 512 leaves 511, the number the tool tip shows.
        strText = YVSInterface::cutString(strText, m_nMaxLength - 1, "UTF-8");
        setText(strText);
        result = strText;
        break;
    }
    case TypeFloat: {
        if (strText.isEmpty()) {
            strText = m_strLastValue;
            setText(strText);
        }
        // No editor sets a validator: a text that is no number is refused, never read as 0.
        bool bNumber = false;
        float fValue = strText.toFloat(&bNumber);
        if (!bNumber) {
            restoreText();
            return false;
        }
        if (fValue > m_fMax)
            fValue = m_fMax;
        if (fValue < m_fMin)
            fValue = m_fMin;
        result = fValue;
        break;
    }
    case TypeInteger: {
        // Clearing the field means keeping the old value, which is then converted and accepted
        // like typed text.
        if (strText.isEmpty())
            strText = m_strLastValue;
        bool bNumber = false;
        qint64 nValue = strText.toLongLong(&bNumber, 10);
        if (!bNumber) {
            restoreText();
            return false;
        }
        if (nValue > m_nMax)
            nValue = m_nMax;
        if (nValue < m_nMin)
            nValue = m_nMin;
        // The text is rewritten from the clamped number: in a range of 0 to 100, "250" becomes
        // "100" and "007" becomes "7".
        strText = QString::number(nValue);
        setText(strText);
        result = nValue;
        break;
    }
    case TypeDecOrHex: {
        if (strText.isEmpty())
            return false;
        bool bOk = false;
        // Decimal is tried first, so "10" is ten and "1F", which is no decimal number, is read as
        // 31.
        qint64 nValue = strText.toLongLong(&bOk, 10);
        if (!bOk)
            nValue = strText.toLongLong(&bOk, 16);
        if (!bOk)
            return false;
        result = nValue;
        break;
    }
    case TypeIp:
    case TypeMask: {
        if (strText.isEmpty())
            strText = m_strLastValue;
        const bool bValid
            = m_nEditType == TypeIp ? YVSInterface::CheckIpAble(strText) : YVSInterface::CheckSubnetMask(strText);
        if (!bValid) {
            restoreText();
            return false;
        }
        setText(strText);
        result = static_cast<qint64>(YVSInterface::strIP2IntIP(strText));
        break;
    }
    default:
        return false;
    }
    // Refused entries have returned by now, so the last value stays one that was accepted.
    m_strLastValue = strText;
    if (pOut)
        *pOut = result;
    return true;
}

void QPropertyLineEdit::restoreText()
{
    setText(m_strLastValue);
}

void QPropertyLineEdit::updateToolTip()
{
    switch (m_nEditType) {
    case TypeString:
        setToolTip(QObject::tr("Length Limit: %1").arg(m_nMaxLength > 0 ? m_nMaxLength - 1 : m_nMaxLength));
        break;
    case TypeFloat:
        setToolTip(QObject::tr("Range: %1 to %2").arg(double(m_fMin), 0, 'f').arg(double(m_fMax), 0, 'f'));
        break;
    case TypeInteger:
        setToolTip(tr("Range: %1 to %2").arg(m_nMin).arg(m_nMax));
        break;
    default:
        break;
    }
}

void QPropertyLineEdit::changeEvent(QEvent* event)
{
    // The tip is stored already translated, so it has to be built again for the new language.
    if (event->type() == QEvent::LanguageChange)
        updateToolTip();
    ZYQCustomLineEdit::changeEvent(event);
}
