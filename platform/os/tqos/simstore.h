#pragma once
// A registry-like store rooted in a folder ($TQLV_SIMROOT), for the concerns that
// have no Linux counterpart and for case tables that need registry semantics.
//
// A key is a backslash path ("HKLM\SYSTEM\CurrentControlSet\...") and a folder on
// disk; key names match case-insensitively and enumerate in case-insensitive order.
// A key's values live in the file ".values" of its folder, one per line, in
// enumeration order:  sz <name>=<text> | dword <name>=<decimal> | multi <name>=<a>|<b>

#include <QString>
#include <QStringList>

namespace tqos {

struct SimValue {
    enum Type { None, Sz, Dword, MultiSz };

    Type type = None;
    QString text; // Sz
    quint32 dword = 0; // Dword
    QStringList list; // MultiSz

    static SimValue fromString(const QString& text);
    static SimValue fromDword(quint32 value);
    static SimValue fromList(const QStringList& list);

    // The value as text: a DWORD in decimal, a list joined by spaces.
    QString toString() const;
};

class SimStore
{
public:
    // $TQLV_SIMROOT; empty means an empty store.
    static QString root();

    static bool hasKey(const QString& key);
    static QStringList subKeys(const QString& key);
    static bool readValue(const QString& key, const QString& name, SimValue* value);
    // The key's value names in enumeration order; empty when the key is missing.
    static QStringList valueNames(const QString& key);
    // Creates the key as needed; replaces a value of the same name (any case) in place.
    static bool writeValue(const QString& key, const QString& name, const SimValue& value);
};

} // namespace tqos
