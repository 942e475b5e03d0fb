#ifndef BATCHWINDOWPARTS_H
#define BATCHWINDOWPARTS_H

class QWidget;
class ZYQCustomLabel;
class ZYQCustomPushButton;

// The widgets every batch tool's window builds alike: its command buttons
// and the progress page with its three counts.
class BatchWindowParts
{
public:
    // Colours that read at 4.5:1 on the window (#F2F3F5) and on the table's
    // white and alternate rows: the running, done and failed counts, and a
    // failure's text in the table, which reads on its hovered and selected
    // rows too.
    static constexpr const char* kRunningColour = "#8A6100";
    static constexpr const char* kDoneColour = "#0A7A2F";
    static constexpr const char* kFailedColour = "#D01F1F";
    static constexpr const char* kFailureTextColour = "#B42318";

    // A light button with dark text, readable in every state.
    static ZYQCustomPushButton* commandButton(QWidget* parent, const char* objectName, int width);
    // The button that opens the column list.
    static ZYQCustomPushButton* columnListButton(QWidget* parent);
    // A count of the progress page ("0"), big, bold and italic.
    static ZYQCustomLabel* countLabel(QWidget* parent, const char* colour);
    static ZYQCustomLabel* captionLabel(QWidget* parent);
    // Running count and caption, done, failed, a stretch and the back button.
    static QWidget* progressPage(QWidget* parent, ZYQCustomLabel* const counts[3], ZYQCustomLabel* const captions[3],
        ZYQCustomPushButton* back);
};

#endif // BATCHWINDOWPARTS_H
