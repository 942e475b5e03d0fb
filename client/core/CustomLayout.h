#ifndef CUSTOMLAYOUT_H
#define CUSTOMLAYOUT_H

#include <QList>
#include <QString>

// One saved custom window division: its name and the multi-square container's
// text form of its cell list.
struct CustomLayout {
    QString LayoutName;
    QString LayoutInfo;

    bool operator==(const CustomLayout& o) const { return LayoutName == o.LayoutName && LayoutInfo == o.LayoutInfo; }
};

typedef QList<CustomLayout> CustomLayoutList;

#endif // CUSTOMLAYOUT_H
