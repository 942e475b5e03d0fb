#pragma once

#include "ZYQCustomObject.h"

#include <QLineEdit>
#include <QMap>

class QAction;

// Style 2 is the search-field look. An optional trailing search button emits cSigSearchClicked.
class ZYQCustomLineEdit : public QLineEdit, public ZYQCustomObject
{
    Q_OBJECT
public:
    explicit ZYQCustomLineEdit(QWidget* parent = nullptr, int style = 0);
    explicit ZYQCustomLineEdit(const QString& text, QWidget* parent = nullptr, int style = 0);

    void cSetEnableSearchButton(bool enable);
    bool cIsSearchButtonEnabled() const;
    QAction* cSearchAction() const { return m_searchAction; }
    void cSetSearchBackImg(const QString& path, int status = 0);
    // Select all text when the field gets the focus (on by default).
    void cSetEnableIntoSelected(bool enable);
    bool cIsIntoSelected() const { return m_intoSelected; }

signals:
    void cSigSearchClicked();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void updateSearchIcon();

    QAction* m_searchAction = nullptr;
    QMap<int, QString> m_searchImages;
    bool m_intoSelected = true;
};
