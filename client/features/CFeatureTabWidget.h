#ifndef CFEATURETABWIDGET_H
#define CFEATURETABWIDGET_H

#include "ZYQCustomQssHelper.h"

#include <QString>
#include <QTabWidget>

// The feature dock's tab widget in the kit's tab style.
class CFeatureTabWidget : public QTabWidget, public ZYQCustomQssHelper
{
    Q_OBJECT
    // The kit keeps the selector as a property of this name; a declared property
    // that read or wrote through the kit would call itself, so it keeps its own copy.
    Q_PROPERTY(QString StyleSelector READ styleSelector WRITE setStyleSelector)
    Q_PROPERTY(QString LanguageString READ cLanguageString)
public:
    explicit CFeatureTabWidget(QWidget* parent = nullptr);

    QString styleSelector() const { return m_strStyleSelector; }
    void setStyleSelector(const QString& strSelector);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyStyleSheet();

    QString m_strStyleSelector;
};

#endif // CFEATURETABWIDGET_H
