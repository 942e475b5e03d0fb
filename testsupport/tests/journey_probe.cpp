// A small window for the journey driver's own test: a panel whose colour a
// click on the button or F2 flips, and a line to type into; F3 closes it.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Journey probe");
    auto* layout = new QVBoxLayout(&window);
    // Without margins and spacing the fixed heights give exact places: panel at y 0 to 199, line
    // at 200 to 239, button at 240 to 299. The driver's test clicks and grabs by these numbers.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* panel = new QWidget;
    panel->setFixedSize(400, 200);
    panel->setAutoFillBackground(true);
    auto* line = new QLineEdit;
    line->setFixedSize(400, 40);
    auto* button = new QPushButton("Flip");
    button->setFixedSize(400, 60);
    layout->addWidget(panel);
    layout->addWidget(line);
    layout->addWidget(button);
    bool bRed = false;
    auto flip = [&] {
        bRed = !bRed;
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, bRed ? Qt::red : Qt::blue);
        panel->setPalette(palette);
    };
    // Two flips take bRed from false to true and back, so the panel starts in an explicit blue and
    // the first real flip turns it red.
    flip();
    flip();
    QObject::connect(button, &QPushButton::clicked, flip);
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F2), &window);
    QObject::connect(shortcut, &QShortcut::activated, flip);
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F3), &window), &QShortcut::activated, &window, &QWidget::close);
    // String-based connects are resolved at run time, so this compiles and Qt prints a "No such
    // slot" warning instead.
    if (app.arguments().contains("--broken-wiring"))
        QObject::connect(button, SIGNAL(clicked()), &window, SLOT(noSuchSlot()));
    window.setGeometry(0, 0, 400, 300);
    window.show();
    line->setFocus();
    // Printed after show() and flushed, since a piped stdout is buffered and the test waits for
    // this line.
    std::printf("probe ready\n");
    std::fflush(stdout);
    return app.exec();
}
