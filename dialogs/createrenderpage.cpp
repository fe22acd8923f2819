/*
 * Builds the add-page dialog: a group box holding the name field and two exclusive type radio
 * buttons, with an "添加" and cancel row below it. After exec() the caller reads pageName() and
 * pageType(). onOk keeps the dialog open until a name is typed.
 */
#include "dialogs/createrenderpage.h"

#include "dialogs/dialogform.h"
#include "scheme/schemekinds.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QSize FormSize(355, 230);

} // namespace

CreateRenderPage::CreateRenderPage(QWidget *parent) : FramelessDialog(parent)
{
    setObjectName(QStringLiteral("CreateRenderPage"));
    setWindowTitle(QStringLiteral("添加功能"));
    QWidget *body = createFrameWidgets(FormSize);
    auto *group = new QGroupBox(QStringLiteral("页面功能类型"), body);
    group->setObjectName(QStringLiteral("pageTypeGroupBox"));
    group->setGeometry(15, 8, 325, 130);

    dialogform::addLabel(group, "nameLabel", QStringLiteral("名称："), QRect(20, 32, 50, 26));
    m_nameEdit = new QLineEdit(group);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setGeometry(75, 32, 220, 26);

    dialogform::addLabel(group, "typeLabel", QStringLiteral("类型："), QRect(20, 78, 50, 26));
    m_typeGroup = new QButtonGroup(this);
    const char *names[] = {"mediaRadioButton", "videoRadioButton"};
    const QString texts[] = {QStringLiteral("图文"), QStringLiteral("视频")};
    // Button ids 0 and 1 follow the order of names and texts. pageType() maps id 0 to ImageText
    // and any other id to Video.
    for (int i = 0; i < 2; ++i) {
        auto *radio = new QRadioButton(texts[i], group);
        radio->setObjectName(QLatin1String(names[i]));
        radio->setGeometry(75 + i * 100, 78, 90, 26);
        m_typeGroup->addButton(radio, i);
    }
    // "图文" starts checked, so a dialog whose type was never touched answers ImageText.
    m_typeGroup->button(0)->setChecked(true);

    QPushButton *cancel = nullptr;
    QPushButton *ok =
        dialogform::addOkCancelRow(body, FormSize.width(), 152, QStringLiteral("添加"), &cancel);
    setStyleSheet(dialogform::choiceStyleSheet());
    setupFrame(QStringLiteral("添加功能"), ok, cancel);
    // The name is what the user types first; OK stays the default button for Return.
    m_nameEdit->setFocus();
}

QString CreateRenderPage::pageName() const
{
    return m_nameEdit->text();
}

int CreateRenderPage::pageType() const
{
    return m_typeGroup->checkedId() == 0 ? RenderPageKind::ImageText : RenderPageKind::Video;
}

void CreateRenderPage::onOk()
{
    // Only an empty text is refused; a name made of spaces passes.
    if (m_nameEdit->text().isEmpty()) {
        m_nameEdit->setFocus();
        return;
    }
    FramelessDialog::onOk();
}
