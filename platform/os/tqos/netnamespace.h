#pragma once
// A network namespace of its own, for checks that need real adapters and packet
// filters without touching the host's: created on construction, deleted on destruction.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tqos {

class NetNamespace
{
public:
    // The namespace is named "tqlv-<tag>-<pid>-<n>" so parallel runs never meet.
    explicit NetNamespace(const QString& tag);
    ~NetNamespace();

    NetNamespace(const NetNamespace&) = delete;
    NetNamespace& operator=(const NetNamespace&) = delete;

    // Why namespaces cannot be made here (not root, no `ip`); empty when they can.
    static QString unavailableReason();

    bool isValid() const { return m_created; }
    QString name() const { return m_name; }
    QString lastError() const { return m_error; }

    // `ip <args>` inside the namespace.
    bool ip(const QStringList& args);
    // Runs a program inside the namespace (with its own /sys); its output in *out.
    bool exec(const QStringList& command, QByteArray* out = nullptr, int timeoutMs = 30000);

private:
    QString m_name;
    QString m_error;
    bool m_created = false;
};

} // namespace tqos
