/*
 * Lets other programs reach the main window through a local socket and notices when the window's X
 * window is destroyed from outside. The private object owns the server: a connection is checked
 * for its user, one request line is read, answer() acts on it and one reply line goes back. MSG
 * requests end in deliverMessage(), which turns the number into a custom event or a close. The X
 * side is separate: nativeEventFilter() asks isWindowDestroyed() about each native event and, on a
 * match, queues a close of the window.
 */
#include "YVSNativeEventFilter.h"
#include "YVSInterface.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xproto.h>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kMaxRequestBytes = 256; // one short line per request

// Asks the kernel who is at the other end (SO_PEERCRED), so the answer does not rest on anything
// the peer sends. A failed query counts as another user.
bool peerIsSameUser(QLocalSocket* socket)
{
    struct ucred cred;
    socklen_t len = sizeof(cred);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

} // namespace

class YVSNativeEventFilterPrivate : public QObject
{
public:
    YVSNativeEventFilterPrivate(YVSNativeEventFilter* q, QWidget* window, const QString& name)
        : q(q)
        , window(window)
        , name(name)
    {
        const QString path = YVSInterface::toolSocketPath(name);
        if (path.isEmpty())
            return;
        // A copy that already listens keeps its socket.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(200)) {
            probe.abort();
            return;
        }
        // A socket file left by a crashed run would make listen() fail. This must come after the
        // probe, or it would take the name away from a running copy.
        QLocalServer::removeServer(path);
        // Must be set before listen(), which applies the access rights when it creates the socket.
        server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!server.listen(path))
            return;
        connect(&server, &QLocalServer::newConnection, this, [this] { onNewConnection(); });
    }

    ~YVSNativeEventFilterPrivate() override
    {
        if (server.isListening())
            server.close();
    }

    void onNewConnection()
    {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsSameUser(socket)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            // The line may have arrived before readyRead was connected, and no further signal
            // would come for it.
            if (socket->canReadLine())
                onReadyRead(socket);
        }
    }

    void onReadyRead(QLocalSocket* socket)
    {
        // An incomplete line is left in the buffer until more arrives. Past 256 bytes without a
        // line end the connection is dropped, so a peer cannot make the buffer grow without limit.
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxRequestBytes)
                socket->abort();
            return;
        }
        const QString line = QString::fromUtf8(socket->readLine(kMaxRequestBytes)).trimmed();
        socket->write(answer(line).toUtf8() + '\n');
        socket->flush();
    }

    QString answer(const QString& line)
    {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString verb = parts.value(0);
        if (verb == QLatin1String("TITLE"))
            return window ? window->windowTitle() : QString();
        if (verb == QLatin1String("RAISE")) {
            if (window) {
                window->showNormal();
                window->raise();
                window->activateWindow();
            }
            return QStringLiteral("DONE");
        }
        // Expects exactly "MSG id w l", such as "MSG 2048 0 0". DONE tells that the three numbers
        // were read; an id that deliverMessage() does not act on gets it too.
        if (verb == QLatin1String("MSG") && parts.size() == 4) {
            bool ok1 = false, ok2 = false, ok3 = false;
            const int id = parts.at(1).toInt(&ok1);
            const qlonglong w = parts.at(2).toLongLong(&ok2);
            const qlonglong l = parts.at(3).toLongLong(&ok3);
            if (ok1 && ok2 && ok3) {
                q->deliverMessage(id, qintptr(w), qintptr(l));
                return QStringLiteral("DONE");
            }
        }
        return QStringLiteral("ERROR");
    }

    // Points back to the owner, which deletes this object in its destructor.
    YVSNativeEventFilter* q;
    // Becomes null by itself when the widget is deleted, so requests that arrive later find no
    // window instead of a dangling pointer.
    QPointer<QWidget> window;
    QString name;
    QLocalServer server;
};

static QString programBaseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

YVSNativeEventFilter::YVSNativeEventFilter(QWidget* mainWindow)
    : YVSNativeEventFilter(mainWindow, programBaseName())
{
}

YVSNativeEventFilter::YVSNativeEventFilter(QWidget* mainWindow, const QString& serverName)
    : d(new YVSNativeEventFilterPrivate(this, mainWindow, serverName))
{
}

YVSNativeEventFilter::~YVSNativeEventFilter()
{
    delete d;
}

bool YVSNativeEventFilter::nativeEventFilter(const QByteArray& eventType, void* message, long*)
{
    // No window messages on this platform; they arrive over the socket. The
    // one X event looked at is the main window's destruction by someone else.
    if (!isWindowDestroyed(eventType, message, d->window))
        return false;
    QWidget* window = d->window;
    // Set before the close is queued, so the window's close handling can tell this case from a
    // click on the close button.
    window->setProperty(WindowLostProperty, true);
    // Queued, so the close runs from the event loop and not inside the native event's handling.
    // The guarded pointer covers a widget deleted in between.
    QMetaObject::invokeMethod(window, [window = QPointer<QWidget>(window)] {
        if (!window)
            return;
        window->close();
        // A busy program refused to close: it shows its window again, so that it never runs
        // on without one and a second start can raise it.
        if (!window || !window->isVisible())
            return;
        // The QWindow still refers to the lost X window. Destroying it makes show() create a new
        // one, and hide() is needed first because show() does nothing for a widget that counts as
        // visible.
        if (QWindow* handle = window->windowHandle())
            handle->destroy();
        window->hide();
        window->show();
        window->setProperty(WindowLostProperty, false);
    }, Qt::QueuedConnection);
    // False in every case, so Qt still handles the event itself.
    return false;
}

bool YVSNativeEventFilter::isWindowDestroyed(const QByteArray& eventType, void* message, const QWidget* window)
{
    if (eventType != "xcb_generic_event_t" || !message || !window)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client: 0x91 & 0x7f is 0x11 (17),
    // XCB_DESTROY_NOTIFY.
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    // A hidden window does not count. internalWinId() is used because winId() would create a
    // native window if there were none.
    return window->isVisible() && window->testAttribute(Qt::WA_WState_Created)
        && destroyed->window == xcb_window_t(window->internalWinId());
}

bool YVSNativeEventFilter::isListening() const
{
    return d->server.isListening();
}

QString YVSNativeEventFilter::serverName() const
{
    return d->name;
}

void YVSNativeEventFilter::deliverMessage(int message, qintptr, qintptr)
{
    if (!d->window)
        return;
    if (message == LanguageChangeMessage) {
        // Handled before the sender hears DONE, as a sent window message would be.
        QEvent event{QEvent::Type(LanguageChangeEventType)};
        QCoreApplication::sendEvent(d->window, &event);
    } else if (message == CloseMessage) {
        // Queued, unlike the language event, so DONE goes out before the close starts and the
        // sender does not wait for any question the window asks.
        QMetaObject::invokeMethod(d->window, "close", Qt::QueuedConnection);
    }
}
