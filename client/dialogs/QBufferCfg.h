#ifndef QBUFFERCFG_H
#define QBUFFERCFG_H

#include <QWidget>

class ZYQCustomSpinBox;

// The settings dialog's Buffer page: the SDK's stream buffers and the client's
// capture and recording buffers.
class QBufferCfg : public QWidget
{
public:
    explicit QBufferCfg(QWidget* parent = nullptr);

    void LoadSettings();
    void ApplySettings();

private:
    ZYQCustomSpinBox* m_pStreamBuffers = nullptr;
    ZYQCustomSpinBox* m_pSaveBuffers = nullptr;
};

#endif // QBUFFERCFG_H
