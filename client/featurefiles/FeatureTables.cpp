/*
 * Turns a camera description XML into lookup tables: elements by name, features in category order
 * with their category, and selector pairs. The elements are indexed first, then the categories are
 * walked from the one named Root, and the selectors are read from the features that walk reached.
 * Without a Root category only the element index is filled.
 */
#include "FeatureTables.h"

#include <QDomNode>
#include <QDomNodeList>
#include <QSet>

namespace {

// Visits the tree depth first in document order. insert() replaces, so when a name occurs twice
// the later element wins. Skipping an EnumEntry skips everything below it as well.
void indexElements(const QDomElement& parent, QMap<QString, QDomElement>& elements)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // Entries carry names such as "Gain" that would replace the features' own elements.
        if (child.tagName() == QLatin1String("EnumEntry"))
            continue;
        const QString name = child.attribute(QStringLiteral("Name"));
        if (!name.isEmpty())
            elements.insert(name, child);
        indexElements(child, elements);
    }
}

// Returns the first match, or a null element when the name is not a category; walkCategory() uses
// that to tell plain features from subcategories.
QDomElement findCategory(const QList<QDomElement>& categories, const QString& name)
{
    for (const QDomElement& category : categories)
        if (category.attribute(QStringLiteral("Name")) == name)
            return category;
    return QDomElement();
}

// walked holds only the categories on the current path, not all those seen so far. Subcategory
// names are recorded as features too, before their own content.
void walkCategory(const QDomElement& category, const QList<QDomElement>& categories, FeatureTables& tables,
                  QSet<QString>& walked, QStringList& walkedNodes)
{
    const QString categoryName = category.attribute(QStringLiteral("Name"));
    // A category graph with a cycle would recurse for ever.
    if (walked.contains(categoryName))
        return;
    walked.insert(categoryName);
    for (QDomElement child = category.firstChildElement(QStringLiteral("pFeature")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("pFeature"))) {
        const QString name = child.text();
        tables.featureNames.append(name);
        tables.categories.insert(name, categoryName);
        walkedNodes.append(name);
        const QDomElement sub = findCategory(categories, name);
        if (!sub.isNull())
            walkCategory(sub, categories, tables, walked, walkedNodes);
    }
    // Taking the name off again lets a category listed under two parents be walked under both;
    // only a category inside itself is cut off.
    walked.remove(categoryName);
}

} // namespace

FeatureTables FeatureTables::fromDocument(const QDomDocument& document)
{
    FeatureTables tables;
    const QDomElement root = document.documentElement();
    indexElements(root, tables.elements);

    QList<QDomElement> categories;
    const QDomNodeList list = document.elementsByTagName(QStringLiteral("Category"));
    for (int i = 0; i < list.size(); ++i)
        categories.append(list.at(i).toElement());

    QStringList walkedNodes;
    const QDomElement rootCategory = findCategory(categories, QStringLiteral("Root"));
    if (!rootCategory.isNull()) {
        QSet<QString> walked;
        walkCategory(rootCategory, categories, tables, walked, walkedNodes);
    }

    // Selectors in the key order of the tree's item map.
    walkedNodes.sort();
    // A feature listed in two categories was collected twice and would otherwise yield each of its
    // selector pairs twice.
    walkedNodes.removeDuplicates();
    for (const QString& name : walkedNodes) {
        // A name without an element gives a null element here, whose child loop ends at once.
        const QDomElement element = tables.elements.value(name);
        for (QDomElement selected = element.firstChildElement(QStringLiteral("pSelected")); !selected.isNull();
             selected = selected.nextSiblingElement(QStringLiteral("pSelected")))
            tables.selectors.append(FeatureSelectorEntry{name, selected.text(), 0});
    }
    return tables;
}
