#ifndef YVSCCMVALUEWIDGET_H
#define YVSCCMVALUEWIDGET_H

#include <QWidget>

class QPropertyLineEdit;

// One cell of the colour-correction matrix: a float line edit from -4 to 4 that
// carries its matrix index (0 to 8) as the kit's user data.
class YVSCCMValueWidget : public QWidget
{
public:
    YVSCCMValueWidget(int nIndex, QWidget* parent = nullptr);

    QPropertyLineEdit* lineEdit() const { return m_pLineEdit; }

private:
    QPropertyLineEdit* m_pLineEdit = nullptr;
};

#endif // YVSCCMVALUEWIDGET_H
