#pragma once

#include <QObject>

template <typename T> class LazyInstance;

// Requests that windows of the lower client libraries make of the main and central windows,
// which they cannot link: the caller emits, the window connects once where it is built.
class ClientSignals : public QObject
{
    Q_OBJECT

public:
    // The client's one instance: start-up makes it before the first window, the
    // shutdown frees it after the last (ClientShutdown.h).
    static ClientSignals* instance();
    static void destroyInstance();

signals:
    // The main window's actions and buttons follow the current cameras and state.
    void actionsChanged();
    // The render area enters or leaves full screen.
    void fullScreenRequested(bool bFullScreen);
    // Opening a local image is possible (or not) in the current render view.
    void openLocalEnabled(bool bEnabled);
    // Escape on a floating overlay: the central window leaves full screen.
    void leaveFullScreenRequested();
    // The central window's record command for a camera (its OnActionRecord arguments).
    void recordStopRequested(long lCameraID, bool bShowMsg, bool bFromRecording, bool bForceStop);

private:
    friend class LazyInstance<ClientSignals>;
    ClientSignals() = default;
};
