/*
 * Declares a combo box that knows which node it edits and reports a new choice by that node's
 * name.
 */
#ifndef YVSPROPERTYCOMBOBOX_H
#define YVSPROPERTYCOMBOBOX_H

#include "ZYQCustomComboBox.h"

#include <QVariant>

// A kit combo box whose entries carry integer values (role 256) and that ignores the wheel.
class YVSPropertyComboBox : public ZYQCustomComboBox
{
    Q_OBJECT
public:
    explicit YVSPropertyComboBox(QWidget* parent = nullptr, int nStyle = 1);

    void addValueItem(const QString& strText, int nValue);
    void selectValue(const QVariant& value);
    void setCurrentData(const QVariant& value) { selectValue(value); }
    void setNodeName(const QString& strName) { m_strNodeName = strName; }
    // Any nonzero value mutes the signal; calls replace the value rather than add up.
    void setSignalSuppressed(int nSuppressed) { m_nSignalSuppressed = nSuppressed; }

signals:
    void SigPropertyChanged(const QString& strNodeName, int nValue, YVSPropertyComboBox* pCommbo);

public slots:
    void OnCurrentIndexChanged(int nIndex);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    // While this is empty no change is reported, so entries can be filled before naming the box.
    QString m_strNodeName = QString("");
    int m_nSignalSuppressed = 0;
};

#endif // YVSPROPERTYCOMBOBOX_H
