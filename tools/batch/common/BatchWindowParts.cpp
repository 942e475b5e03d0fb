/*
 * Builds the styled buttons and labels that batch tool windows share, and lays out the progress
 * page from parts the caller has made. Nothing here keeps a reference to a widget: each one is
 * created under the given parent and returned, so later texts, clicks and counts are the caller's
 * work. The column list button is a command button first and then gets its pictures.
 */
#include "BatchWindowParts.h"

#include "ZYQCustom.h"
#include "ZYQCustomLabel.h"
#include "ZYQCustomLineWidget.h"
#include "ZYQCustomPushButton.h"

#include <QHBoxLayout>

ZYQCustomPushButton* BatchWindowParts::commandButton(QWidget* parent, const char* objectName, int width)
{
    ZYQCustomPushButton* button = new ZYQCustomPushButton(parent, 1);
    button->setFixedSize(width, 26);
    button->cSetBorderColor("#D0DF00", 3);
    button->cSetFontColor("#1F2329", ZYQCustom::StatusNormal);
    // The kit darkens a hovered button: light text on it.
    button->cSetFontColor("#FFFFFF", ZYQCustom::StatusHover);
    button->cSetFontColor("#6B7079", ZYQCustom::StatusDisabled);
    button->setObjectName(QLatin1String(objectName));
    return button;
}

ZYQCustomPushButton* BatchWindowParts::columnListButton(QWidget* parent)
{
    ZYQCustomPushButton* button = commandButton(parent, "CheckListBtn", 28);
    button->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_normal.png"), 0);
    button->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_click.png"), 1);
    button->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_click.png"), 2);
    button->cSetBackgroundImage(QStringLiteral(":/YVS/btn/ic_more_disable.png"), 3);
    return button;
}

ZYQCustomLabel* BatchWindowParts::countLabel(QWidget* parent, const char* colour)
{
    ZYQCustomLabel* label = new ZYQCustomLabel(QStringLiteral("0"), parent);
    QFont font = label->font();
    font.setPixelSize(32);
    font.setBold(true);
    font.setItalic(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    // A fixed width keeps the caption beside it from shifting as the count gains digits.
    label->setFixedWidth(50);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    return label;
}

ZYQCustomLabel* BatchWindowParts::captionLabel(QWidget* parent)
{
    ZYQCustomLabel* label = new ZYQCustomLabel(parent);
    label->setStyleSheet(QStringLiteral("color: #6C6C6C; font-size: 12px;"));
    return label;
}

// Both arrays are read at 0 to 2. Adding the labels and the button to the layout makes them
// children of the page, whatever parent they were created with.
QWidget* BatchWindowParts::progressPage(QWidget* parent, ZYQCustomLabel* const counts[3],
    ZYQCustomLabel* const captions[3], ZYQCustomPushButton* back)
{
    QWidget* page = new QWidget(parent);
    QHBoxLayout* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        // Lines stand between the pairs only: i = 1 and i = 2 draw one each, so three pairs get
        // two lines.
        if (i > 0) {
            ZYQCustomLineWidget* line = new ZYQCustomLineWidget(0, page);
            line->setFixedSize(1, 20);
            line->setStyleSheet(QStringLiteral("background-color: #BFBFBF;"));
            layout->addSpacing(20);
            layout->addWidget(line);
            layout->addSpacing(20);
        }
        layout->addWidget(counts[i]);
        layout->addWidget(captions[i]);
    }
    // Takes up the spare width, which pushes the back button to the right edge.
    layout->addStretch();
    layout->addWidget(back);
    return page;
}
