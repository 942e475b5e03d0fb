// A settings store of its own for each test: a fresh TQLV_ROOT, and a
// LocalConfig.ini written first with the given keys (none: no file at all).
#ifndef SETTINGSFIXTURE_H
#define SETTINGSFIXTURE_H

#include "QLocalCfg.h"
#include "YVSInterface.h"
#include "ZYQCustomTest.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>
#include <QTest>

#include <memory>

class SettingsFixture
{
public:
    using Keys = QMap<QString, QVariant>;

    // Without keys no file exists when the store loads.
    explicit SettingsFixture(const Keys* pKeys = nullptr)
    {
        QLocalCfg::DestroyInstance();
        QLocalCfg::ClearDestroyedMark();
        qputenv("TQLV_ROOT", m_root.path().toUtf8());
        if (pKeys) {
            QSettings settings(iniPath(), QSettings::IniFormat);
            for (auto it = pKeys->begin(); it != pKeys->end(); ++it)
                settings.setValue(it.key(), it.value());
            settings.sync();
        }
        ZYQCustom::Test::clearHandler();
        ZYQCustom::Test::clearAnswers();
        ZYQCustom::Test::clearLog();
    }
    explicit SettingsFixture(const Keys& keys)
        : SettingsFixture(&keys)
    {
    }
    ~SettingsFixture()
    {
        ZYQCustom::Test::clearHandler();
        QLocalCfg::DestroyInstance();
        QLocalCfg::ClearDestroyedMark();
    }

    bool valid() const { return m_root.isValid() && QLocalCfg::GetInstance(); }
    QLocalCfg* cfg() const { return QLocalCfg::GetInstance(); }
    QString iniPath() const { return YVSInterface::programDataPath() + QStringLiteral("/LocalConfig.ini"); }
    // The file's bytes now; empty when there is none.
    QByteArray fileBytes() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A key as the file holds it now.
    QVariant fileValue(const QString& key) const { return QSettings(iniPath(), QSettings::IniFormat).value(key); }
    // The texts of the message boxes asked so far.
    static QStringList messages()
    {
        QStringList texts;
        for (const ZYQCustom::Test::Request& request : ZYQCustom::Test::log()) {
            if (request.kind == ZYQCustom::Test::MessageBox)
                texts << request.text;
        }
        return texts;
    }

    // The widget of that type and object name below the root; fails the test when missing.
    template <typename T> static T* find(QWidget* pRoot, const char* pName)
    {
        T* pWidget = pRoot->findChild<T*>(QLatin1String(pName));
        if (!pWidget)
            qWarning("no %s", pName);
        return pWidget;
    }

    // One press, as a keyboard reports it with the modifiers already held, in a
    // field that has the keyboard focus in an active window.
    static void press(QWidget* pField, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QApplication::setActiveWindow(pField->window());
        pField->setFocus(Qt::OtherFocusReason);
        QTest::simulateEvent(pField, true, key, modifiers, QString(), false);
        QTest::simulateEvent(pField, false, key, modifiers, QString(), false);
    }

private:
    QTemporaryDir m_root;
};

#endif // SETTINGSFIXTURE_H
