#pragma once

#include <QDialog>

class QLabel;
class QTimer;

// A busy overlay without buttons: the user cannot dismiss it, code ends it.
// Static form: one application-modal overlay per int id, independent of each other, centred
// on the kit's main dialog; it processes no events itself.
// Instance form: exec() runs a nested loop (queued worker signals are handled in it) until code
// calls close()/accept().
class ZYQCustomLoadingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ZYQCustomLoadingDialog(QWidget* parent = nullptr);
    ~ZYQCustomLoadingDialog() override;

    void SetLabelText(const QString& text);
    QString labelText() const;

    int exec() override;

    static void showLoading(const QString& text, int id = 0);
    static void hideLoading(int id = 0);
    static bool isLoading(int id = 0);
    // The parent (and centre) of the overlay of that id.
    static void initLoading(QWidget* parent, int id = 0);
    // The overlay of that id, or null.
    static ZYQCustomLoadingDialog* loading(int id);
    // True while any modal loading dialog is shown (shortcuts wait).
    static bool isAnyModalLoading();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void centreOnOwner();

    QLabel* m_label = nullptr;
    QTimer* m_spin = nullptr;
    int m_angle = 0;
    // Shown while another program had the focus (work a global key started): it
    // neither takes the focus nor hands it to its owner.
    bool m_bInBackground = false;
};
