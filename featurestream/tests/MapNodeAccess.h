/*
 * Answers node reads and writes from maps that a test fills first and inspects afterwards. Value
 * reads go through `get` and value writes through `set`; both take their first result from
 * `answer`, where a failing name outranks a present one. `modes` and `refusing` can stop a `set`,
 * while `get` ignores both. Register memory lies apart from the maps and does not consult the
 * failing names. `writes` counts the setter, command and memory writes that succeeded, so a test
 * can show that a camera was left untouched.
 */
#ifndef MAPNODEACCESS_H
#define MAPNODEACCESS_H

#include "FeatureNodeAccess.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

#include <cstring>

// A camera as the feature stream engine sees it, held in maps: node values by
// name and one block of register memory. A name it does not hold answers
// "node not found"; a name in `failing` answers a transport error, as a camera
// that stopped answering does, and one in `refusing` takes no value.
class MapNodeAccess : public FeatureNodeAccess
{
public:
    static const int kLostCode = YV_E_NETER;

    QMap<QString, bool> bools;
    QMap<QString, _YVCC_INTVALUE_EX_T> integers;
    QMap<QString, _YVCC_ENUMVALUE_T> enums;
    QMap<QString, _YVCC_FLOATVALUE_T> floats;
    QMap<QString, QString> strings;
    // An entry here wins over the maps in `accessMode`, even for a name that no map holds. Without
    // an entry a held name counts as read-write.
    QMap<QString, YV_XML_AccessMode> modes;
    QSet<QString> failing;
    QSet<QString> refusing;
    // Camera address of the first byte of `memory`. Set it before the first `poke`, as a later
    // change moves the stored bytes to other addresses.
    qint64 memoryBase = 0;
    QByteArray memory;
    int writes = 0;

    void setInteger(const QString& name, qint64 cur, qint64 min, qint64 max, qint64 inc = 1)
    {
        _YVCC_INTVALUE_EX_T v{};
        v.nCurValue = cur;
        v.nMin = min;
        v.nMax = max;
        v.nInc = inc;
        integers.insert(name, v);
    }
    // Takes no more entries than `nSupportValue` has room for. The zeroed nSupportedNum serves as
    // index and count: {0, 1, 2} fills slots 0 to 2 and leaves it at 3.
    void setEnumEntries(const QString& name, quint32 cur, const QList<quint32>& entries)
    {
        _YVCC_ENUMVALUE_T v{};
        v.nCurValue = cur;
        for (quint32 e : entries)
            v.nSupportValue[v.nSupportedNum++] = e;
        enums.insert(name, v);
    }
    // Grows the memory where needed and counts no write; `address` must not lie below memoryBase.
    // With the base at 0x8000, four bytes poked at 0x8600 into 0x600 bytes give `at` 0x600 and a
    // new size of 0x604.
    void poke(qint64 address, const QByteArray& bytes)
    {
        const qint64 at = address - memoryBase;
        if (at + bytes.size() > memory.size())
            memory.resize(int(at + bytes.size()));
        std::memcpy(memory.data() + at, bytes.constData(), size_t(bytes.size()));
    }

    bool getBool(const QString& name, bool* value, int* code = nullptr, bool = false) override
    {
        return get(bools, name, value, code);
    }
    bool getInteger(const QString& name, _YVCC_INTVALUE_EX_T* value, int* code = nullptr, bool = false) override
    {
        return get(integers, name, value, code);
    }
    bool getEnum(const QString& name, _YVCC_ENUMVALUE_T* value, int* code = nullptr, bool = false) override
    {
        return get(enums, name, value, code);
    }
    bool getFloat(const QString& name, _YVCC_FLOATVALUE_T* value, int* code = nullptr, bool = false) override
    {
        return get(floats, name, value, code);
    }
    bool getString(
        const QString& name, QString* value, int* code = nullptr, bool = false, int64_t* = nullptr) override
    {
        return get(strings, name, value, code);
    }

    bool setBool(const QString& name, bool value, int* code = nullptr) override
    {
        return set(bools, name, code, [&](bool& v) { v = value; });
    }
    // Replaces the current value alone and keeps the limits; a value outside them is stored too.
    bool setInteger(const QString& name, qint64 value, int* code = nullptr) override
    {
        return set(integers, name, code, [&](_YVCC_INTVALUE_EX_T& v) { v.nCurValue = value; });
    }
    bool setEnum(const QString& name, quint32 value, int* code = nullptr) override
    {
        return set(enums, name, code, [&](_YVCC_ENUMVALUE_T& v) { v.nCurValue = value; });
    }
    bool setFloat(const QString& name, float value, int* code = nullptr) override
    {
        return set(floats, name, code, [&](_YVCC_FLOATVALUE_T& v) { v.fCurValue = value; });
    }
    bool setString(const QString& name, const QString& value, int* code = nullptr) override
    {
        return set(strings, name, code, [&](QString& v) { v = value; });
    }

    // A command is a name in `commands`; running one counts as a write.
    QSet<QString> commands;
    bool setCommand(const QString& name, int* code = nullptr) override
    {
        const int result = answer(commands.contains(name), name);
        if (code)
            *code = result;
        if (result != 0)
            return false;
        ++writes;
        return true;
    }

    YV_XML_AccessMode accessMode(const QString& name, int* code = nullptr) override
    {
        if (code)
            *code = 0;
        if (modes.contains(name))
            return modes.value(name);
        if (held(name))
            return YV_AM_RW;
        // A name found in `commands` alone ends here as well, since `held` does not look there.
        if (code)
            *code = YV_E_GC_NODE_NOT_FOUND;
        return YV_AM_NA;
    }
    bool readMemory(qint64 address, void* buffer, qint64 length) override
    {
        const qint64 at = address - memoryBase;
        // The whole range must fit, or nothing is copied. With the base at 0x8000 and 0x600 bytes,
        // four bytes at 0x85FC just fit and at 0x85FD are refused.
        if (at < 0 || length < 0 || at + length > memory.size())
            return false;
        std::memcpy(buffer, memory.constData() + at, size_t(length));
        return true;
    }
    bool writeMemory(qint64 address, const void* buffer, qint64 length) override
    {
        const qint64 at = address - memoryBase;
        // Unlike `poke`, a write past the end fails instead of growing the memory.
        if (at < 0 || length < 0 || at + length > memory.size())
            return false;
        std::memcpy(memory.data() + at, buffer, size_t(length));
        ++writes;
        return true;
    }

private:
    bool held(const QString& name) const
    {
        return bools.contains(name) || integers.contains(name) || enums.contains(name) || floats.contains(name)
            || strings.contains(name);
    }
    template <typename T, typename V> bool get(const QMap<QString, T>& map, const QString& name, V* value, int* code)
    {
        const int result = answer(map.contains(name), name);
        if (code)
            *code = result;
        // A failed read leaves the caller's value as it was.
        if (result != 0)
            return false;
        *value = map.value(name);
        return true;
    }
    // The first check that fails sets the code: lost, not found, refused, then the access mode. A
    // refused name gets the same code as a lost one, though it can still be read.
    template <typename T, typename F> bool set(QMap<QString, T>& map, const QString& name, int* code, F apply)
    {
        int result = answer(map.contains(name), name);
        if (result == 0 && refusing.contains(name))
            result = kLostCode;
        if (result == 0 && modes.value(name, YV_AM_RW) != YV_AM_RW && modes.value(name, YV_AM_RW) != YV_AM_WO)
            result = YV_E_GC_ACCESS_DENIED;
        if (code)
            *code = result;
        if (result != 0)
            return false;
        // `answer` has shown that the name is present, so the index operator yields the stored
        // entry and cannot insert a new one.
        apply(map[name]);
        ++writes;
        return true;
    }
    int answer(bool present, const QString& name) const
    {
        if (failing.contains(name))
            return kLostCode;
        return present ? 0 : int(YV_E_GC_NODE_NOT_FOUND);
    }
};

#endif // MAPNODEACCESS_H
