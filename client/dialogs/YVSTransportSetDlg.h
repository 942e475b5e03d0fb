#ifndef YVSTRANSPORTSETDLG_H
#define YVSTRANSPORTSETDLG_H

#include "ZYQCustomMainWindow.h"

#include <QVector>

class QCameraTask;
class ZYQCustomLabel;
class ZYQCustomSpinBox;

// The common form of the transport settings dialogs of one open camera: rows of
// a label, a spin box and an optional unit, read from the camera task when the
// dialog is built and written on OK unless the camera is grabbing. A refused
// write shows its error and keeps the dialog open.
class YVSTransportSetDlg : public ZYQCustomMainWindow
{
    Q_OBJECT
public:
    struct Field {
        const char* label;
        const char* unit; // null: none
        int nMinimum;
        int nMaximum;
        int (QCameraTask::*get)(unsigned int&);
        int (QCameraTask::*set)(unsigned int);
        int nShift; // the camera's value is the shown value shifted left by this
    };

    ~YVSTransportSetDlg() override;

    // The camera's value as the spin box shows it, and back.
    static int shownValue(unsigned int nCameraValue, const Field& field);
    static unsigned int cameraValue(int nShown, const Field& field);

    long cameraId() const { return m_lCameraID; }
    ZYQCustomSpinBox* spinBox(int nRow) const { return m_rows.value(nRow).pSpin; }

public slots:
    void cOnOKClicked() override;

protected:
    YVSTransportSetDlg(long lCameraID, const char* pTitle, const QVector<Field>& fields, QWidget* parent);
    void changeEvent(QEvent* event) override;

private:
    struct Row {
        Field field;
        ZYQCustomLabel* pLabel = nullptr;
        ZYQCustomSpinBox* pSpin = nullptr;
        ZYQCustomLabel* pUnit = nullptr;
    };

    void initUI();
    void loadValues();
    void retranslateUi();
    QCameraTask* cameraTask() const;

    const long m_lCameraID;
    const char* m_pTitle;
    QVector<Row> m_rows;
};

#endif // YVSTRANSPORTSETDLG_H
