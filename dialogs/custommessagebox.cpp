/*
 * Implements the message box. The constructor lays out the icon, a wrapping plain-text message and
 * a row of three fixed-size buttons on the frameless body. showMessage fills in the title, text
 * and icon, then has arrangeButtons hide the unused buttons, relabel the first one and settle the
 * Return key. fitMessage then grows the box for long text before exec(). Each button ends the
 * dialog with its QMessageBox code.
 */
#include "dialogs/custommessagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

namespace {

const QSize FormSize(361, 170);
// "message" in the body: (80, 30) to (334, 80).
const QRect MessageRect(QPoint(80, 30), QPoint(334, 80));
const QRect IconRect(24, 30, 40, 40);
const QSize ButtonSize(72, 28);
const int ButtonSpacing = 10;
const int ButtonRowY = 90;

} // namespace

CustomMessageBox::CustomMessageBox(QWidget *parent) : FramelessDialog(parent)
{
    setObjectName(QStringLiteral("CustomMessageBox"));
    setWindowTitle(QStringLiteral("对话框"));
    m_body = createFrameWidgets(FormSize);

    m_icon = new QLabel(m_body);
    m_icon->setObjectName(QStringLiteral("icon"));
    m_icon->setGeometry(IconRect);

    m_message = new QLabel(m_body);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setGeometry(MessageRect);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setWordWrap(true);
    // Messages carry file names and other outside text: never read them as markup.
    m_message->setTextFormat(Qt::PlainText);

    m_buttonsParent = new QWidget(m_body);
    m_buttonsParent->setObjectName(QStringLiteral("buttonsParentWidget"));
    m_buttonLayout = new QHBoxLayout(m_buttonsParent);
    m_buttonLayout->setObjectName(QStringLiteral("buttonLayout"));
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout->setSpacing(ButtonSpacing);
    const auto makeButton = [this](const char *name, const QString &text) {
        auto *button = new QPushButton(text, m_buttonsParent);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(ButtonSize);
        m_buttonLayout->addWidget(button);
        return button;
    };
    m_yesBtn = makeButton("yesBtn", QStringLiteral("确定"));
    m_noBtn = makeButton("noBtn", QStringLiteral("否"));
    m_cancelBtn = makeButton("cancelBtn", QStringLiteral("取消"));
    // 3 × 72 + 2 × 10 = 236 pixels, placed 20 pixels from the right edge at x = 361 − 236 − 20 =
    // 105.
    const int rowWidth = 3 * ButtonSize.width() + 2 * ButtonSpacing;
    m_buttonsParent->setGeometry(FormSize.width() - rowWidth - 20, ButtonRowY, rowWidth,
                                 ButtonSize.height());

    connect(m_yesBtn, &QPushButton::clicked, this, &CustomMessageBox::onYes);
    connect(m_noBtn, &QPushButton::clicked, this, &CustomMessageBox::onNo);
    connect(m_cancelBtn, &QPushButton::clicked, this, &CustomMessageBox::onCancel);

    // The first button's Return key depends on the button set, so showMessage() decides it.
    setupFrame(QString());
    setResult(QMessageBox::Cancel);
}

QString CustomMessageBox::iconPath(int iconKind)
{
    switch (iconKind) {
    case Warning:
        return QStringLiteral(":/res/dialog/warning.png");
    case Critical:
        return QStringLiteral(":/res/dialog/critical.png");
    case Question:
        return QStringLiteral(":/res/dialog/question.png");
    default:
        return QStringLiteral(":/res/dialog/information.png");
    }
}

int CustomMessageBox::showMessage(const QString &title, const QString &text, int iconKind,
                                  int buttons)
{
    titleLabel()->setText(title);
    m_message->setText(text);
    arrangeButtons(buttons);

    // A resource that fails to load gives a null pixmap, which is set unscaled and leaves the icon
    // empty.
    QPixmap picture(iconPath(iconKind));
    if (!picture.isNull())
        picture = picture.scaled(m_icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_icon->setPixmap(picture);

    // This runs after the text is set, because heightForWidth measures the text just placed. It
    // moves the button row only vertically, keeping the x that arrangeButtons chose.
    fitMessage();
    setResult(QMessageBox::Cancel);
    return exec();
}

void CustomMessageBox::arrangeButtons(int buttons)
{
    // Only the No and Cancel bits are read. Yes, Ok or no bits at all still show the first button,
    // which is never hidden.
    const bool hasNo = buttons & QMessageBox::No;
    const bool hasCancel = buttons & QMessageBox::Cancel;
    m_yesBtn->setText(hasNo ? QStringLiteral("是") : QStringLiteral("确定"));
    m_noBtn->setVisible(hasNo);
    m_cancelBtn->setVisible(hasCancel);

    const int shown = 1 + (hasNo ? 1 : 0) + (hasCancel ? 1 : 0);
    const int formWidth = 3 * ButtonSize.width() + 2 * ButtonSpacing;
    // Each hidden button removes one button width and one spacing. With two shown, 236 − (72 + 10)
    // = 154; with one, 236 − 2 × 82 = 72.
    const int rowWidth = formWidth - (3 - shown) * (m_yesBtn->width() + m_buttonLayout->spacing());
    m_buttonsParent->setFixedWidth(rowWidth);
    // Several buttons stay right-aligned 20 pixels from the edge, while a single button is
    // centred: in a 361-pixel box, (361 − 72) / 2 = 144.
    const int x = shown > 1 ? width() - rowWidth - 20 : (width() - rowWidth) / 2;
    m_buttonsParent->move(x, m_buttonsParent->y());

    // Return answers only a box that has nothing but a plain confirmation; a question must be
    // answered with a deliberate click.
    const bool confirmOnly = buttons == QMessageBox::Ok || buttons == QMessageBox::Yes;
    m_yesBtn->setDefault(confirmOnly);
    m_yesBtn->setShortcut(confirmOnly ? QKeySequence(Qt::Key_Return) : QKeySequence());
    // When Return is withdrawn, focus is also taken off the first button, so a key press on a
    // focused button cannot answer the question.
    if (confirmOnly)
        m_yesBtn->setFocus();
    else if (m_yesBtn->hasFocus() || focusWidget() == m_yesBtn)
        setFocus();
}

void CustomMessageBox::fitMessage()
{
    // Long messages (paths in error texts) would be cut off in the fixed label; grow the box
    // downwards instead, as far as the text needs.
    const int needed = m_message->heightForWidth(MessageRect.width());
    // The label is 255 by 51, since QRect's corners are inclusive. A text needing 90 pixels gives
    // extra 39, moving the buttons to y 129 and making the box 209 tall.
    const int extra = qMax(0, needed - MessageRect.height());
    m_message->resize(MessageRect.width(), MessageRect.height() + extra);
    m_buttonsParent->move(m_buttonsParent->x(), ButtonRowY + extra);
    // The body is the area below the title bar, so its height is the form height less TitleHeight,
    // plus the same extra.
    const int bodyHeight = FormSize.height() - TitleHeight + extra;
    m_body->resize(m_body->width(), bodyHeight);
    resize(FormSize.width(), FormSize.height() + extra);
}

void CustomMessageBox::onYes()
{
    done(QMessageBox::Yes);
}

void CustomMessageBox::onNo()
{
    done(QMessageBox::No);
}

void CustomMessageBox::onCancel()
{
    done(QMessageBox::Cancel);
}

// The frame's OK action answers the same as the first button: QMessageBox::Yes.
void CustomMessageBox::onOk()
{
    onYes();
}

int CustomMessageBox::cancelResult() const
{
    return QMessageBox::Cancel;
}
