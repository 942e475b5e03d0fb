// A stand-in tool program: the shell with the row named by TQLV_TEST_TOOL_ROW,
// over a kit window that carries the row's titles. It tells the test on stdout
// what a user would see: each message box, the window shown, the kit language.

#include <ToolAppShell.h>
#include <ZYQCustom.h>
#include <ZYQCustomMainWindow.h>
#include <ZYQCustomTest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

void say(const QString& line)
{
    QTextStream out(stdout);
    out << line << '\n';
    out.flush();
}

class ToolShellChildWindow : public ZYQCustomMainWindow
{
public:
    explicit ToolShellChildWindow(const QString& englishTitle)
        : m_englishTitle(englishTitle)
    {
        retitle();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retitle();
        ZYQCustomMainWindow::changeEvent(event);
    }
    void customEvent(QEvent* event) override
    {
        ToolAppShell::handleCustomEvent(event);
        say(QStringLiteral("kit %1").arg(ZYQCustom::language()));
    }

private:
    void retitle()
    {
        setWindowTitle(QCoreApplication::translate("ToolShellChildWindow", m_englishTitle.toUtf8().constData()));
    }
    QString m_englishTitle;
};

} // namespace

int main(int argc, char** argv)
{
    const ToolIdentity row = ToolIdentity::forProgram(qEnvironmentVariable("TQLV_TEST_TOOL_ROW"));
    if (!row.isValid())
        return 2;
    ZYQCustom::Test::setHandler([](const ZYQCustom::Test::Request& r) -> QVariant {
        say(QStringLiteral("box %1|%2|%3").arg(r.call, r.title, r.text));
        return 1;
    });
    const QByteArray crash = qgetenv("TQLV_TEST_TOOL_CRASH");
    ToolAppShell shell(row);
    return shell.run(
        argc, argv, [row] { return new ToolShellChildWindow(row.englishTitle); },
        [crash](QWidget*) {
            say(QStringLiteral("shown kit %1").arg(ZYQCustom::language()));
            if (crash == "segv")
                QTimer::singleShot(0, [] { *static_cast<volatile int*>(nullptr) = 1; });
            else if (crash == "abort")
                QTimer::singleShot(0, [] { std::abort(); });
        });
}
