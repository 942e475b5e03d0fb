/*
 * Turns a camera's XML description into lookup tables. One pass indexes the named elements;
 * another collects the categories and follows their pFeature references depth first from "Root".
 * The names met on that walk are then looked up in the element index to list what they select, so
 * the index has to be filled before.
 */
#include "FeatureTables.h"

#include "YVSLog.h"

#include <QDomNode>
#include <QDomNodeList>
#include <QSet>

namespace {

// Deeper than any real description; a device XML deeper than this is cut there.
constexpr int kMaxCategoryDepth = 64;

// A parent goes in before its children, and a later element replaces an earlier one of the same
// name. An unnamed element is not indexed, but its children are still visited.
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

QDomElement findCategory(const QList<QDomElement>& categories, const QString& name)
{
    for (const QDomElement& category : categories)
        if (category.attribute(QStringLiteral("Name")) == name)
            return category;
    return QDomElement();
}

// walked holds just the categories on the path from the root down to this one. A category listed
// by two others is therefore walked under both, and only a reference to itself or to an ancestor
// counts as a cycle.
void walkCategory(const QDomElement& category, const QList<QDomElement>& categories, FeatureTables& tables,
    QSet<QString>& walked, QStringList& walkedNodes, int nDepth)
{
    const QString categoryName = category.attribute(QStringLiteral("Name"));
    walked.insert(categoryName);
    for (QDomElement child = category.firstChildElement(QStringLiteral("pFeature")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("pFeature"))) {
        const QString name = child.text();
        tables.featureNames.append(name);
        tables.featureDepths.append(nDepth);
        // A feature listed by several categories keeps the last one walked.
        tables.categories.insert(name, categoryName);
        walkedNodes.append(name);
        const QDomElement sub = findCategory(categories, name);
        if (sub.isNull())
            continue;
        // A category graph with a cycle would recurse for ever: the reference is listed, not walked.
        if (walked.contains(name) || nDepth >= kMaxCategoryDepth) {
            // One warning per document, whichever limit stops the walk first. Entries at depth 64
            // are still listed, but not entered.
            if (!tables.cycleSkipped)
                YVS_LOG_WARN(QStringLiteral("Category cycle at %1 skipped.").arg(name));
            tables.cycleSkipped = true;
            continue;
        }
        walkCategory(sub, categories, tables, walked, walkedNodes, nDepth + 1);
    }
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

    // Kept apart from featureNames, whose order must go on matching featureDepths index by index
    // when this list is sorted.
    QStringList walkedNodes;
    const QDomElement rootCategory = findCategory(categories, QStringLiteral("Root"));
    if (!rootCategory.isNull()) {
        QSet<QString> walked;
        walkCategory(rootCategory, categories, tables, walked, walkedNodes, 0);
    }

    // Selectors in the key order of the tree's item map.
    walkedNodes.sort();
    // Without this, a feature listed by two categories would add its selectors twice.
    walkedNodes.removeDuplicates();
    for (const QString& name : walkedNodes) {
        // A name without an element gives a null one, for which the loop adds nothing.
        const QDomElement element = tables.elements.value(name);
        for (QDomElement selected = element.firstChildElement(QStringLiteral("pSelected")); !selected.isNull();
             selected = selected.nextSiblingElement(QStringLiteral("pSelected")))
            tables.selectors.append(FeatureSelectorEntry{name, selected.text(), 0});
    }
    return tables;
}
