#pragma once

#include "ZYQCustomObject.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

// A path field with a browse button. With auto-select on, a browse click asks for a folder
// (ZYQCustom::getExistingDirectory) and takes it; cSigSearchClicked is emitted on every click.
class ZYQCustomFolderSelectWidget : public QWidget, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomFolderSelectWidget(const QString& filter = QString(), QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& path);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    QString filter() const { return m_filter; }
    void cSetEnableSearchButton(bool enable);
    void cSetAutoSelectFolder(bool on);
    bool cIsAutoSelectFolder() const { return m_autoSelect; }
    QLineEdit* cLineEdit() const { return m_edit; }
    QPushButton* cSearchButton() const { return m_button; }

signals:
    void cSigSearchClicked();
    void textChanged(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void onBrowse();

    QLineEdit* m_edit = nullptr;
    QPushButton* m_button = nullptr;
    QString m_filter;
    bool m_autoSelect = false;
};
