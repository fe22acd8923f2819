/*
 * Builds the control button dialog: a name field, two size fields, a four-by-three grid of
 * exclusive picture radio buttons, and an OK/cancel row handed to the frame. Setters fill the
 * widgets before exec(), and getters read them afterwards. The size goes through
 * controlButtonSize's bounds, and the picture is the checked group id plus one. OK is refused
 * while the name is empty.
 */
#include "dialogs/controlbutton.h"

#include "dialogs/componentrules.h"
#include "dialogs/dialogform.h"

#include <QButtonGroup>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace componentrules;

namespace {

const QSize FormSize(485, 365);

QLineEdit *addEdit(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    return edit;
}

} // namespace

ControlButton::ControlButton(QWidget *parent) : FramelessDialog(parent)
{
    setObjectName(QStringLiteral("ControlButton"));
    setWindowTitle(QStringLiteral("控制按钮设置"));
    QWidget *body = createFrameWidgets(FormSize);

    dialogform::addLabel(body, "nameLabel", QStringLiteral("按钮名称："), QRect(20, 10, 70, 26));
    m_nameEdit = addEdit(body, "nameEdit", QStringLiteral("三维展示"), QRect(95, 10, 150, 26));
    dialogform::addLabel(body, "sizeLabel", QStringLiteral("按钮大小："), QRect(260, 10, 70, 26));
    m_widthEdit = addEdit(body, "buttonWidthEdit", QStringLiteral("100"), QRect(335, 10, 55, 26));
    m_heightEdit = addEdit(body, "buttonHeightEdit", QStringLiteral("45"), QRect(400, 10, 55, 26));
    buildPictureChoices();

    QPushButton *cancel = nullptr;
    QPushButton *ok =
        dialogform::addOkCancelRow(body, FormSize.width(), 287, QStringLiteral("确定"), &cancel);
    setStyleSheet(dialogform::choiceStyleSheet());
    setupFrame(QStringLiteral("控制按钮"), ok, cancel);
}

void ControlButton::buildPictureChoices()
{
    m_pictureGroup = new QButtonGroup(this);
    for (int i = 0; i < ButtonPictureCount; ++i) {
        // Children of the dialog itself, over the body, at the places of the form.
        auto *radio = new QRadioButton(this);
        radio->setIcon(QIcon(controlButtonPicturePath(i + 1)));
        radio->setIconSize(QSize(100, 42));
        radio->setFixedSize(140, 45);
        // Three pictures per row: i = 4 lands in column 1, row 1, at (175, 150), and twelve
        // pictures make four rows.
        radio->move(20 + (i % 3) * 155, 100 + (i / 3) * 50);
        // Ids run 0 to 11, one below the picture number, which pictureNumber() and selectPicture()
        // add and subtract.
        m_pictureGroup->addButton(radio, i);
    }
    // Picture 1 starts checked, so pictureNumber() has a picture to answer before the user chooses
    // one.
    m_pictureGroup->button(0)->setChecked(true);
}

void ControlButton::setButtonName(const QString &name)
{
    m_nameEdit->setText(name);
}

void ControlButton::setButtonSize(int width, int height)
{
    m_widthEdit->setText(QString::number(width));
    m_heightEdit->setText(QString::number(height));
}

void ControlButton::selectPicture(int pictureNumber)
{
    // The path lookup doubles as the range check. An empty path means the number lies outside 1 to
    // ButtonPictureCount, where button(pictureNumber - 1) would find no button.
    if (controlButtonPicturePath(pictureNumber).isEmpty())
        return;
    m_pictureGroup->button(pictureNumber - 1)->setChecked(true);
}

QString ControlButton::buttonName() const
{
    return m_nameEdit->text();
}

QSize ControlButton::buttonSize() const
{
    // The fields are read on each call, so an unparsable width becomes 50 only in the answer; the
    // field keeps what was typed.
    return controlButtonSize(m_widthEdit->text(), m_heightEdit->text());
}

int ControlButton::pictureNumber() const
{
    return m_pictureGroup->checkedId() + 1;
}

QString ControlButton::picturePath() const
{
    return controlButtonPicturePath(pictureNumber());
}

void ControlButton::onOk()
{
    if (m_nameEdit->text().isEmpty()) {
        m_nameEdit->setFocus();
        return;
    }
    FramelessDialog::onOk();
}
