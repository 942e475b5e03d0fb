/*
 * Declares a page that keeps its working state in its own controls instead of in separate value
 * members. LoadSettings fills them from the store, the slots keep dependent controls in step, and
 * the owner calls CheckSettings and then ApplySettings to write them back.
 */
#ifndef QRECORDINGCFG_H
#define QRECORDINGCFG_H

#include <QWidget>

class QButtonGroup;
class QDateTime;
class QIntegerParamSetCtrl;
class QIntValidator;
class QRegExpValidator;
class QVBoxLayout;
class ZYQCustomCheckBox;
class ZYQCustomComboBox;
class ZYQCustomFolderSelectWidget;
class ZYQCustomLabel;
class ZYQCustomLineEdit;
class ZYQCustomRadioButton;
class ZYQCustomSpinBox;

// The settings dialog's "Recording/Capturing" page: the saving folder, the video
// and picture formats, qualities and naming rules, and the continuous-capture
// schedule. Nothing reaches the store before ApplySettings; the recorder and the
// picture saver read it when they next act.
class QRecordingCfg : public QWidget
{
    Q_OBJECT
public:
    explicit QRecordingCfg(QWidget* parent = nullptr);
    ~QRecordingCfg() override;

    // The constructor already runs this. A later call replaces edits on the page with the stored
    // values.
    void LoadSettings();
    // False after a message box naming the first fault.
    bool CheckSettings();
    // Does not validate, so call it after CheckSettings has returned true.
    void ApplySettings();

    // "Example:  " + prefix + a sample of the rule (0 date and time, 1 increasing
    // number, 2 seconds since 1970 in 16 digits) at that moment.
    static QString BuildNamingExample(const QString& strPrefix, int nRule, const QDateTime& now);

public slots:
    // The slots fed by a combo box receive its row, not the stored value; those fed by a button
    // group receive the button id.
    void OnVideoFormatChanged(int nFormat);
    void OnRadioRecordMode(int nPlayMode);
    void OnVideoQualityChanged(int nQuality);
    // Changing the combo and changing the number trigger each other. The pair settles because a
    // number inside the selected band does not move the combo.
    void OnVideoQualityCtrlChanged(int nValue);
    void OnVideoPreNameChanged(const QString& strText);
    void OnVideoSuffixTypeChanged(int nType);
    void OnImgFormatChanged(int nFormat);
    void OnImgQualityChanged(int nQuality);
    void OnImgQualityCtrlChanged(int nValue);
    void OnRadioSavePicMode(int nSavePicMode);
    void OnCheckFixedFrames(int nState);
    void OnCheckFixedTime(int nState);
    void OnImgPreNameChanged(const QString& strText);
    void OnImgSuffixTypeChanged(int nType);

private:
    // The constructor runs these three once each, in this order; the later ones use the pointers
    // set by the first.
    void buildControls();
    void buildLayout();
    void connectControls();
    void updateVideoRows();
    void updateCaptureRows();

    // Plain pointers without ownership: Qt's parent tree deletes the widgets, so the destructor
    // has nothing to do.
    ZYQCustomFolderSelectWidget* m_pSavePath = nullptr;
    ZYQCustomCheckBox* m_pAutoSave = nullptr;

    ZYQCustomComboBox* m_pVideoFormat = nullptr;
    ZYQCustomLabel* m_pVideoQualityLabel = nullptr;
    ZYQCustomComboBox* m_pVideoQuality = nullptr;
    QIntegerParamSetCtrl* m_pVideoQualityCtrl = nullptr;
    ZYQCustomLabel* m_pPlaybackLabel = nullptr;
    ZYQCustomRadioButton* m_pOriginalRate = nullptr;
    ZYQCustomRadioButton* m_pCustomRate = nullptr;
    QButtonGroup* m_pPlaybackGroup = nullptr;
    ZYQCustomLineEdit* m_pSpeed = nullptr;
    ZYQCustomLabel* m_pFps = nullptr;
    ZYQCustomLineEdit* m_pVideoPrefix = nullptr;
    ZYQCustomComboBox* m_pVideoNaming = nullptr;
    ZYQCustomLabel* m_pVideoExample = nullptr;

    ZYQCustomComboBox* m_pImgFormat = nullptr;
    ZYQCustomLabel* m_pImgQualityLabel = nullptr;
    ZYQCustomComboBox* m_pImgQuality = nullptr;
    QIntegerParamSetCtrl* m_pImgQualityCtrl = nullptr;
    ZYQCustomLineEdit* m_pImgPrefix = nullptr;
    ZYQCustomComboBox* m_pImgNaming = nullptr;
    ZYQCustomLabel* m_pImgExample = nullptr;

    ZYQCustomRadioButton* m_pByFrame = nullptr;
    ZYQCustomRadioButton* m_pByTime = nullptr;
    QButtonGroup* m_pCaptureGroup = nullptr;
    // Parents of the two schedules, shown or hidden as blocks by updateCaptureRows.
    QWidget* m_pFrameRows = nullptr;
    ZYQCustomSpinBox* m_pSpanFrames = nullptr;
    ZYQCustomCheckBox* m_pFixedFrames = nullptr;
    ZYQCustomSpinBox* m_pFixedFramesNum = nullptr;
    ZYQCustomLabel* m_pFixedFramesUnit = nullptr;
    QWidget* m_pTimeRows = nullptr;
    ZYQCustomSpinBox* m_pSpanTime = nullptr;
    ZYQCustomComboBox* m_pSpanTimeUnit = nullptr;
    ZYQCustomCheckBox* m_pFixedTime = nullptr;
    ZYQCustomSpinBox* m_pFixedTimeNum = nullptr;
    ZYQCustomComboBox* m_pFixedTimeUnit = nullptr;
    ZYQCustomLabel* m_pFixedTimeFill = nullptr;

    QRegExpValidator* m_pVideoPrefixValidator = nullptr;
    QRegExpValidator* m_pImgPrefixValidator = nullptr;
    // Points to a stricter subclass that is local to the source file, hence the base type here.
    QIntValidator* m_pSpeedValidator = nullptr;
    QVBoxLayout* m_pLayout = nullptr;
};

#endif // QRECORDINGCFG_H
