#ifndef CLIENTSHUTDOWN_H
#define CLIENTSHUTDOWN_H

// The one end of the client's process-wide objects, run once on the GUI thread
// after the last window is gone (the windows listen on the hubs, read the
// settings and own the render views). Each step frees what the steps before it
// still used:
//  1. the operate-camera worker: queued operations end, their results are
//     handled, the thread ends; it works on the registry's cameras;
//  2. the camera registry: a camera still in it is closed and freed with its
//     task, so no SDK handle, stream or device stays held;
//  3. the sharpness manager: the tasks' render threads measured through it;
//  4. the listener hub and the client signals: every window has left them;
//  5. the notifier hub: the tasks told it of their end;
//  6. the settings store, which writes LocalConfig.ini: anything above may
//     still have set a value.
// Not released here: the SDK's own event thread and buffer pool, which its
// layers keep to the end of the process (Aravis threads may still post), and
// the log, which takes the lines of every step above and of the application
// object's own end. A late caller gets a new hub, signals, manager or store
// (the store warns), never the registry or the worker.
namespace ClientShutdown {

void run();

} // namespace ClientShutdown

#endif // CLIENTSHUTDOWN_H
