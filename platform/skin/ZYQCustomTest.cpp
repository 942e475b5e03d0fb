/*
 * Answers the kit's modal questions without a user and keeps a log of them. All data lives in one
 * State object, which the public functions fill and Internal::resolve consumes. For each request
 * resolve tries the pushed answers, then the handler, then SKINCTRL_ANSWERS, and last the headless
 * default. If none applies the outcome stays unresolved, and the request is logged all the same.
 */
#include "ZYQCustomTest_p.h"

#include <QGuiApplication>
#include <QHash>
#include <QQueue>

namespace ZYQCustom {
namespace Test {

namespace {

struct State {
    Handler handler;
    QQueue<QVariant> answers;
    QList<Request> log;
    bool envParsed = false;
    QHash<QString, QQueue<QString>> envAnswers;
    int modalDepth = 0;
};

State& state()
{
    // Built on first call, so it does not depend on the initialisation order of other static
    // objects.
    static State s;
    return s;
}

QString kindName(Kind kind)
{
    switch (kind) {
    case MessageBox:
        return QStringLiteral("MessageBox");
    case SaveFile:
        return QStringLiteral("SaveFile");
    case ExistingDirectory:
        return QStringLiteral("ExistingDirectory");
    case SaveDoneHint:
        return QStringLiteral("SaveDoneHint");
    case Exec:
        return QStringLiteral("Exec");
    case Popup:
        return QStringLiteral("Popup");
    case LoadingShow:
        return QStringLiteral("LoadingShow");
    case LoadingHide:
        return QStringLiteral("LoadingHide");
    case PromptBox:
        return QStringLiteral("PromptBox");
    case Drag:
        return QStringLiteral("Drag");
    case Color:
        return QStringLiteral("Color");
    }
    return QString();
}

// SKINCTRL_ANSWERS="ask=1;information=1;SaveFile=out/x.ycfg": per key, consumed in order.
void parseEnvAnswers(State& s)
{
    if (s.envParsed)
        return;
    // The variable is read once per process; later changes to it have no effect.
    s.envParsed = true;
    const QString text = QString::fromLocal8Bit(qgetenv("SKINCTRL_ANSWERS"));
    const QStringList entries = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        const int eq = entry.indexOf(QLatin1Char('='));
        // Skips entries without "=" or with nothing before it. Only the first "=" splits, so
        // "SaveFile=a=b.ycfg" gives the value "a=b.ycfg".
        if (eq <= 0)
            continue;
        s.envAnswers[entry.left(eq).trimmed()].enqueue(entry.mid(eq + 1));
    }
}

std::optional<QVariant> takeEnvAnswer(State& s, const Request& request)
{
    parseEnvAnswers(s);
    // Keys go from specific to general: the widget's class name, then the call, then the kind. An
    // "ask" message box thus uses up "ask" entries before "MessageBox" ones.
    QStringList keys{request.call, kindName(request.kind)};
    if (request.widget)
        keys.prepend(QString::fromLatin1(request.widget->metaObject()->className()));
    for (const QString& key : keys) {
        auto it = s.envAnswers.find(key);
        if (it != s.envAnswers.end() && !it->isEmpty())
            return QVariant(it->dequeue());
    }
    return std::nullopt;
}

} // namespace

void setHandler(Handler handler)
{
    state().handler = std::move(handler);
}
void clearHandler()
{
    state().handler = nullptr;
}
bool hasHandler()
{
    return static_cast<bool>(state().handler);
}
void pushAnswer(const QVariant& answer)
{
    state().answers.enqueue(answer);
}
void clearAnswers()
{
    state().answers.clear();
}
QList<Request> log()
{
    return state().log;
}
void clearLog()
{
    state().log.clear();
}

bool isNonInteractive()
{
    if (qEnvironmentVariableIntValue("SKINCTRL_NONINTERACTIVE") == 1)
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

namespace Internal {

bool active()
{
    State& s = state();
    parseEnvAnswers(s);
    // Emptied queues keep their keys in envAnswers, so this stays true after the last entry is
    // used, and resolve may still find no answer.
    return s.handler || !s.answers.isEmpty() || !s.envAnswers.isEmpty() || isNonInteractive();
}

void record(const Request& request)
{
    state().log.append(request);
}

Outcome resolve(Request request, const QVariant& headlessDefault)
{
    State& s = state();
    // Raises modalDepth for the whole call, so code run by the handler sees a modal as open.
    ModalGuard guard;
    Outcome out;
    if (!s.answers.isEmpty()) {
        // A pushed answer settles the request even if it is an invalid QVariant; from the handler,
        // an invalid one means the search goes on.
        out.answer = s.answers.dequeue();
        out.resolved = true;
    }
    if (!out.resolved && s.handler) {
        // Copy: the handler may replace itself.
        Handler handler = s.handler;
        out.answer = handler(request);
        out.resolved = out.answer.isValid();
    }
    if (!out.resolved) {
        if (auto env = takeEnvAnswer(s, request)) {
            out.answer = *env;
            out.resolved = true;
        }
    }
    if (!out.resolved && isNonInteractive()) {
        out.answer = headlessDefault;
        out.resolved = true;
        out.defaulted = true;
    }
    request.answer = out.answer;
    request.defaulted = out.defaulted;
    // Logged after the handler has returned, so requests raised inside it come earlier in the log.
    s.log.append(request);
    if (out.defaulted)
        qInfo("SkinCtrl: no answer for %s \"%s\"; using the default", qPrintable(request.call),
            qPrintable(request.text.isEmpty() ? request.caption : request.text));
    return out;
}

ModalGuard::ModalGuard()
{
    ++state().modalDepth;
}
ModalGuard::~ModalGuard()
{
    --state().modalDepth;
}
int modalDepth()
{
    return state().modalDepth;
}

} // namespace Internal
} // namespace Test
} // namespace ZYQCustom
