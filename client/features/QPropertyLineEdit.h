#ifndef QPROPERTYLINEEDIT_H
#define QPROPERTYLINEEDIT_H

#include "ZYQCustomLineEdit.h"

#include <QVariant>
#include <QtGlobal>

// A one-line parameter editor that checks, clamps and converts the typed text by
// its edit type and remembers the last accepted text.
class QPropertyLineEdit : public ZYQCustomLineEdit
{
    Q_OBJECT
public:
    // 0 string, 1 float, 2 integer, 3 decimal or hexadecimal integer, 4 IPv4 address, 5 subnet mask.
    enum EditType { TypeString = 0, TypeFloat = 1, TypeInteger = 2, TypeDecOrHex = 3, TypeIp = 4, TypeMask = 5 };

    explicit QPropertyLineEdit(QWidget* parent = nullptr, int nStyle = 0);

    void setValueText(const QString& strText, int nEditType);
    void setFloatRange(float fMax, float fMin);
    void setIntRange(qint64 nMax, qint64 nMin);
    // This control's byte limit for strings; QLineEdit's own input limit stays.
    void setMaxLength(int nLength);
    // True when a new value was accepted into pOut.
    bool commitValue(QVariant* pOut);
    bool commitValue(QVariant& out) { return commitValue(&out); }
    void restoreText();
    void updateToolTip();

    int editType() const { return m_nEditType; }
    QString lastValue() const { return m_strLastValue; }

protected:
    void changeEvent(QEvent* event) override;

private:
    int m_nEditType = TypeString;
    QString m_strLastValue = QString("");
    float m_fMax = 0.0f;
    float m_fMin = 0.0f;
    int m_nMaxLength = 512;
    qint64 m_nMax = 0;
    qint64 m_nMin = 0;
};

#endif // QPROPERTYLINEEDIT_H
