/*
 * Dialog for a screen recording's settings: output width and height, one of four capture options,
 * the output file and a fixed maximum time. setResolution sets the upper bounds and the
 * proportion, and the two size fields follow each other so the size keeps that proportion as
 * either is edited. onOk reads every field into the members, refuses a size out of bounds or an
 * unusable output folder, and ends the dialog with result 1; onCancel ends it with 0.
 */
#include "show/screencapture.h"

#include "dialogs/custommessagebox.h"
#include "platform/recordercommand.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ScreenCapture::ScreenCapture(QWidget *parent) : FramelessDialog(parent)
{
    setObjectName(QStringLiteral("ScreenCapture"));
    setWindowTitle(QStringLiteral("屏幕录制"));
    QWidget *body = createFrameWidgets(QSize(411, 331));

    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(15, 10, 15, 10);
    m_group = new QGroupBox(QStringLiteral("录屏设置"), body);
    m_group->setObjectName(QStringLiteral("settingGroupBox"));
    auto *grid = new QGridLayout(m_group);

    auto *resolutionLabel = new QLabel(QStringLiteral("分辨率："), m_group);
    resolutionLabel->setObjectName(QStringLiteral("resolutionLabel"));
    m_widthEdit = new QLineEdit(m_group);
    m_widthEdit->setObjectName(QStringLiteral("widthLineEdit"));
    // The validators only limit what can be typed; a partly typed number such as 5 can still be in
    // the field when OK is pressed, which is why onOk checks the bounds itself.
    m_widthEdit->setValidator(new QIntValidator(960, 1920, m_widthEdit));
    auto *rateLabel = new QLabel(QStringLiteral("："), m_group);
    rateLabel->setObjectName(QStringLiteral("rateLabel"));
    rateLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_heightEdit = new QLineEdit(m_group);
    m_heightEdit->setObjectName(QStringLiteral("heightLineEdit"));
    m_heightEdit->setValidator(new QIntValidator(540, 1536, m_heightEdit));
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_widthEdit);
    sizeRow->addWidget(rateLabel);
    sizeRow->addWidget(m_heightEdit);
    grid->addWidget(resolutionLabel, 0, 0);
    grid->addLayout(sizeRow, 0, 1, 1, 2);

    auto *ratioLabel = new QLabel(QStringLiteral("选项："), m_group);
    ratioLabel->setObjectName(QStringLiteral("ratioLabel"));
    grid->addWidget(ratioLabel, 1, 0, Qt::AlignTop);
    // Button ids equal the option index 0 to 3, which onOk stores as m_option.
    m_options = new QButtonGroup(this);
    const QString texts[4] = {QStringLiteral("录制屏幕"), QStringLiteral("录制屏幕和系统声音"),
                              QStringLiteral("录制屏幕和麦克风声音"),
                              QStringLiteral("录制屏幕、系统声音和麦克风声音")};
    auto *optionColumn = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto *radio = new QRadioButton(texts[i], m_group);
        radio->setObjectName(QStringLiteral("option%1Button").arg(i));
        m_options->addButton(radio, i);
        optionColumn->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, &ScreenCapture::onRatioChanged);
    }
    // Checking the first option gives checkedId a valid id from the start.
    m_options->button(0)->setChecked(true);
    grid->addLayout(optionColumn, 1, 1, 1, 2);

    auto *outLabel = new QLabel(QStringLiteral("输出文件："), m_group);
    outLabel->setObjectName(QStringLiteral("outLabel"));
    m_fileEdit = new QLineEdit(m_group);
    m_fileEdit->setObjectName(QStringLiteral("fileNameLineEdit"));
    auto *saveButton = new QPushButton(m_group);
    saveButton->setObjectName(QStringLiteral("saveFileNameButton"));
    saveButton->setFixedSize(24, 24);
    saveButton->setCursor(Qt::PointingHandCursor);
    grid->addWidget(outLabel, 2, 0);
    grid->addWidget(m_fileEdit, 2, 1);
    grid->addWidget(saveButton, 2, 2);

    auto *maxtimeLabel = new QLabel(QStringLiteral("最大时间："), m_group);
    maxtimeLabel->setObjectName(QStringLiteral("maxtimeLabel"));
    // The maximum time is shown as a fixed 20 minutes; the field is read-only and nothing here
    // reads it.
    auto *maxtimeEdit = new QLineEdit(QStringLiteral("20"), m_group);
    maxtimeEdit->setObjectName(QStringLiteral("maxtimeLineEdit"));
    maxtimeEdit->setReadOnly(true);
    auto *minuteLabel = new QLabel(QStringLiteral("分钟"), m_group);
    minuteLabel->setObjectName(QStringLiteral("timeMinuteLabel"));
    grid->addWidget(maxtimeLabel, 3, 0);
    grid->addWidget(maxtimeEdit, 3, 1);
    grid->addWidget(minuteLabel, 3, 2);
    bodyLayout->addWidget(m_group);

    auto *tips = new QLabel(QStringLiteral("<html><head/><body><p>* "
                                           "如果系统不能满足性能要求，可适当降低屏幕录制输出分辨率"
                                           "</p></body></html>"),
                            body);
    tips->setObjectName(QStringLiteral("tipsLabel"));
    bodyLayout->addWidget(tips);

    auto *buttonsParent = new QWidget(body);
    buttonsParent->setObjectName(QStringLiteral("buttonsParentWidget"));
    auto *buttonLayout = new QHBoxLayout(buttonsParent);
    buttonLayout->setObjectName(QStringLiteral("buttonLayout"));
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    auto *okBtn = new QPushButton(QStringLiteral("确定"), buttonsParent);
    okBtn->setObjectName(QStringLiteral("okBtn"));
    auto *cancelBtn = new QPushButton(QStringLiteral("取消"), buttonsParent);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    buttonLayout->addStretch();
    buttonLayout->addWidget(okBtn);
    buttonLayout->addWidget(cancelBtn);
    buttonLayout->addStretch();
    bodyLayout->addWidget(buttonsParent);

    // textEdited is emitted only for user edits, not for setText, so each handler setting the
    // other field does not set off the other handler in turn.
    connect(m_widthEdit, &QLineEdit::textEdited, this, &ScreenCapture::onWidthChanged);
    connect(m_heightEdit, &QLineEdit::textEdited, this, &ScreenCapture::onHeightChanged);
    connect(saveButton, &QPushButton::clicked, this, &ScreenCapture::onSaveFileNameButton);

    setupFrame(QStringLiteral("屏幕录制"), okBtn, cancelBtn);
    // Until the caller sets a resolution, the bounds and proportion are 960 x 540.
    setResolution(960, 540, 960, 540);
}

void ScreenCapture::setResolution(int maxWidth, int maxHeight, int ratioWidth, int ratioHeight)
{
    // Example: setResolution(1920, 1080, 1920, 1080) fills the fields with 1920 and 1080 and
    // titles the group with 1920:1080; any size typed earlier is replaced.
    m_maxWidth = maxWidth;
    m_maxHeight = maxHeight;
    m_ratioWidth = ratioWidth;
    m_ratioHeight = ratioHeight;
    m_width = ratioWidth;
    m_height = ratioHeight;
    m_widthEdit->setText(QString::number(m_width));
    m_heightEdit->setText(QString::number(m_height));
    m_group->setTitle(QStringLiteral("录屏设置-%1:%2").arg(maxWidth).arg(maxHeight));
}

QString ScreenCapture::outputPathText() const
{
    return m_fileEdit->text();
}

void ScreenCapture::setOutputPathText(const QString &path)
{
    m_fileEdit->setText(path);
}

void ScreenCapture::onRatioChanged(bool)
{
    // The option is read when the dialog is accepted.
}

void ScreenCapture::onWidthChanged(const QString &text)
{
    // toInt gives 0 for an empty or non-numeric field, so clearing the width clears the height
    // too.
    const int w = text.toInt();
    if (w == 0)
        m_heightEdit->clear();
    else
        m_heightEdit->setText(
            QString::number(recorderProportionalSide(m_ratioWidth, m_ratioHeight, w)));
}

void ScreenCapture::onHeightChanged(const QString &text)
{
    const int h = text.toInt();
    if (h == 0)
        m_widthEdit->clear();
    else
        m_widthEdit->setText(
            QString::number(recorderProportionalSide(m_ratioHeight, m_ratioWidth, h)));
}

void ScreenCapture::onSaveFileNameButton()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("选择保存录屏文件"),
                                                      QString(), QStringLiteral("录屏文件(*.mp4)"));
    // A cancelled file dialog returns an empty path and leaves the field as it was.
    if (!path.isEmpty())
        m_fileEdit->setText(path);
}

void ScreenCapture::showError(const QString &text)
{
    CustomMessageBox box(this);
    box.showMessage(QStringLiteral("错误"), text, CustomMessageBox::Critical, QMessageBox::Ok);
}

void ScreenCapture::onOk()
{
    // checkedId is -1 when no button is checked, which falls back to option 0.
    m_option = qMax(0, m_options->checkedId());
    // The fields are stored before any check, so a refused OK still leaves the typed values in the
    // members.
    m_width = m_widthEdit->text().toInt();
    m_height = m_heightEdit->text().toInt();
    m_outputPath = m_fileEdit->text();
    if (m_width > m_maxWidth || m_height > m_maxHeight) {
        m_widthEdit->setFocus();
        return;
    }
    // Sizes that ffmpeg cannot scale to are refused here rather than by a failed recording.
    if (m_width <= 0 || m_height <= 0) {
        m_widthEdit->setFocus();
        return;
    }
    // A blank or whitespace-only path becomes an empty QFileInfo, whose empty folder is refused
    // below.
    const QFileInfo target(m_outputPath.trimmed().isEmpty() ? QString() : m_outputPath);
    const QString folder = target.filePath().isEmpty() ? QString() : target.absolutePath();
    const QFileInfo folderInfo(folder);
    // The folder must exist and the path must not itself name a folder: "C:/videos/a.mp4" passes
    // when C:/videos exists, while "C:/videos" fails because it is a folder.
    if (folder.isEmpty() || !folderInfo.isDir() || target.isDir()) {
        showError(QStringLiteral("输出文件路径不存在！"));
        return;
    }
    // Writability is checked on the folder, not on the file, so an existing read-only file in a
    // writable folder passes.
    if (!folderInfo.isWritable()) {
        showError(QStringLiteral("输出文件路径无写权限！"));
        return;
    }
    done(1);
}

void ScreenCapture::onCancel()
{
    // Result 0 marks the dialog as cancelled; the members keep whatever an earlier OK stored.
    done(0);
}
