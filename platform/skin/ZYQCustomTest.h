#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace ZYQCustom {

// The one answer hook of every modal question of the kit: message boxes, file and folder
// dialogs, exec/cPopup of kit windows, the save-done hint. Inactive unless used; headless
// runs never block because unanswered calls fall back to "cancel" there.
namespace Test {

enum Kind {
    MessageBox, // answer: int (1 = the confirming button)
    SaveFile, // answer: QString, "" = cancel
    ExistingDirectory, // answer: QString, "" = cancel
    SaveDoneHint, // exec returns at once; call "reveal" logs the reveal action
    Exec, // any kit exec(): the handler runs inside the loop, returns the result code
    Popup, // any cPopup(): as Exec
    LoadingShow, // recorded only
    LoadingHide, // recorded only
    PromptBox, // the non-modal message box instance form, recorded only
    Drag, // a kit drag: answer QPoint, the global point of the drop; none cancels
    Color // the colour dialog: answer QColor or a colour name; invalid = cancel
};

struct Request {
    Kind kind = MessageBox;
    QString call; // "ask", "information", "warning", "error", "simple", "SaveFile", "exec", ...
    QPointer<QWidget> widget; // the box, dialog or window; the parent for file dialogs
    QString text; // what the box shows as its main text
    QString detail;
    QString title;
    QString caption;
    QString folder;
    QString name;
    QString filter;
    QString suffix;
    QStringList list;
    int buttons = 0;
    int iconStyle = 0;
    int id = 0;
    // Filled when the call is logged.
    QVariant answer;
    bool defaulted = false; // no answer was available: the headless default was used
};

using Handler = std::function<QVariant(const Request&)>;

// The handler answers every request that the FIFO does not; an invalid QVariant means
// "no answer" (the call then behaves as without a hook).
void setHandler(Handler handler);
void clearHandler();
bool hasHandler();
// Answers consulted first, in order, one per request that takes an answer.
void pushAnswer(const QVariant& answer);
void clearAnswers();
QList<Request> log();
void clearLog();

// True when no dialog may wait for a user: SKINCTRL_NONINTERACTIVE=1 or a headless platform.
bool isNonInteractive();

} // namespace Test
} // namespace ZYQCustom
