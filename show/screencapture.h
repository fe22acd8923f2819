#pragma once

#include "dialogs/framelessdialog.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;

// The recording settings: size (kept in proportion and below a maximum), what to record
// and where to write the file. Kept by the player between recordings, so the option and
// the output path stay as the user left them.
class ScreenCapture : public FramelessDialog
{
    Q_OBJECT
public:
    explicit ScreenCapture(QWidget *parent = nullptr);

    void setResolution(int maxWidth, int maxHeight, int ratioWidth, int ratioHeight);

    QString outputPath() const { return m_outputPath; }
    QString outputPathText() const;
    void setOutputPathText(const QString &path);
    int option() const { return m_option; }
    int acceptedWidth() const { return m_width; }
    int acceptedHeight() const { return m_height; }
    int maximumWidth() const { return m_maxWidth; }
    int maximumHeight() const { return m_maxHeight; }

public slots:
    void onRatioChanged(bool checked);
    void onWidthChanged(const QString &text);
    void onHeightChanged(const QString &text);
    void onSaveFileNameButton();
    void onOk() override;
    void onCancel() override;

private:
    void showError(const QString &text);

    QGroupBox *m_group = nullptr;
    QLineEdit *m_widthEdit = nullptr;
    QLineEdit *m_heightEdit = nullptr;
    QLineEdit *m_fileEdit = nullptr;
    QButtonGroup *m_options = nullptr;
    int m_maxWidth = 960;
    int m_maxHeight = 540;
    int m_ratioWidth = 960;
    int m_ratioHeight = 540;
    int m_width = 960;
    int m_height = 540;
    int m_option = 0;
    QString m_outputPath;
};
