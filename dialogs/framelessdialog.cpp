#include "dialogs/framelessdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

FramelessDialog::FramelessDialog(QWidget *parent) : QWidget(parent) {}

FramelessDialog::~FramelessDialog()
{
    // Destroyed while exec() still runs (its parent window went away): end the loop so that
    // exec() can return instead of leaving the application blocked.
    if (m_loop)
        m_loop->exit();
}

QString FramelessDialog::commonStyleSheet()
{
    QFile file(QStringLiteral(":/res/dialog/dialog.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QWidget *FramelessDialog::createFrameWidgets(const QSize &formSize)
{
    resize(formSize);
    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("titleWgt"));
    title->setGeometry(0, 0, formSize.width(), TitleHeight);
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("mainWgt"));
    body->setGeometry(0, TitleHeight, formSize.width(), formSize.height() - TitleHeight);
    return body;
}

void FramelessDialog::setupFrame(const QString &title, QPushButton *okButton,
                                 QPushButton *cancelButton)
{
    m_titleWgt = findChild<QWidget *>(QStringLiteral("titleWgt"));
    if (m_titleWgt)
        buildTitleBar(title);
    if (auto *body = findChild<QWidget *>(QStringLiteral("mainWgt")))
        body->setAttribute(Qt::WA_StyledBackground, true);

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(commonStyleSheet() + styleSheet());

    if (okButton) {
        connect(okButton, &QPushButton::clicked, this, &FramelessDialog::onOk);
        okButton->setFocus();
        okButton->setDefault(true);
        okButton->setShortcut(QKeySequence(Qt::Key_Return));
    }
    if (cancelButton)
        connect(cancelButton, &QPushButton::clicked, this, &FramelessDialog::onCancel);
}

void FramelessDialog::buildTitleBar(const QString &title)
{
    m_titleWgt->setFixedHeight(TitleHeight);
    // Plain QWidgets paint their style-sheet picture only with this attribute.
    m_titleWgt->setAttribute(Qt::WA_StyledBackground, true);
    m_titleLabel = new QLabel(title, m_titleWgt);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_closeButton = new QPushButton(m_titleWgt);
    m_closeButton->setObjectName(QStringLiteral("dialog-close-button"));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    connect(m_closeButton, &QPushButton::clicked, this, &FramelessDialog::onCancel);

    // A .ui form may already lay out its title bar; a row then simply gets the label, the
    // spacer and the button appended, any other layout places them itself.
    QLayout *existing = m_titleWgt->layout();
    auto *row = existing ? qobject_cast<QBoxLayout *>(existing) : new QHBoxLayout(m_titleWgt);
    if (!row) {
        existing->addWidget(m_titleLabel);
        existing->addWidget(m_closeButton);
        return;
    }
    row->setContentsMargins(10, 0, 5, 0);
    row->setSpacing(1);
    row->addWidget(m_titleLabel);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(m_closeButton);
}

int FramelessDialog::exec()
{
    if (m_loop) {
        qWarning("FramelessDialog::exec: recursive call ignored");
        return m_result;
    }
    setWindowModality(Qt::ApplicationModal);
    placeOnFirstShow();
    show();
    raise();
    activateWindow();
    // Keep the focus a dialog gave to its OK button or first field; otherwise take it.
    if (!focusWidget())
        setFocus();

    const int cancelled = cancelResult();
    QPointer<FramelessDialog> guard(this);
    QEventLoop loop;
    m_loop = &loop;
    m_ending = false;
    loop.exec(QEventLoop::DialogExec);
    if (!guard)
        return cancelled;
    m_loop = nullptr;
    hide();
    return m_result;
}

void FramelessDialog::done(int result)
{
    m_result = result;
    if (m_loop) {
        m_ending = true;
        m_loop->exit();
    }
}

void FramelessDialog::onOk()
{
    done(1);
}

void FramelessDialog::onCancel()
{
    done(cancelResult());
}

void FramelessDialog::placeOnFirstShow()
{
    // Like a system dialog: centred over the window it belongs to (or its screen) the first
    // time; afterwards it stays where the program or the user moved it.
    if (testAttribute(Qt::WA_Moved))
        return;
    QRect area;
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr) {
        if (owner->isVisible())
            area = owner->frameGeometry();
    }
    QScreen *screen = QGuiApplication::screenAt(area.isValid() ? area.center() : QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (!area.isValid())
        area = available;
    if (!area.isValid())
        return;
    QRect frame(QPoint(), size());
    frame.moveCenter(area.center());
    // An owner half off the screen must not take the title bar with it.
    if (available.isValid()) {
        frame.moveRight(qMin(frame.right(), available.right()));
        frame.moveBottom(qMin(frame.bottom(), available.bottom()));
        frame.moveLeft(qMax(frame.left(), available.left()));
        frame.moveTop(qMax(frame.top(), available.top()));
    }
    move(frame.topLeft());
}

bool FramelessDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && m_titleWgt) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->pos().y() < m_titleWgt->height() && mouse->button() == Qt::LeftButton)
                m_drag.press(mouse->globalPos(), frameGeometry().topLeft(),
                             QRect(0, 0, m_titleWgt->width(), m_titleWgt->height()));
            break;
        }
        case QEvent::MouseMove:
            if (m_drag.isDragging())
                move(m_drag.frameTopLeftFor(static_cast<QMouseEvent *>(event)->globalPos()));
            break;
        case QEvent::MouseButtonRelease:
            m_drag.release();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FramelessDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FramelessDialog::closeEvent(QCloseEvent *event)
{
    // A close request (Escape, the window menu, Alt+F4) answers like the close button. A
    // dialog whose onCancel() refuses to end the run stays open.
    if (m_loop && !m_ending) {
        onCancel();
        if (!m_ending) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

void FramelessDialog::hideEvent(QHideEvent *event)
{
    m_drag.release();
    // Hidden by someone else while the run goes on: nobody could answer an invisible
    // application-modal window, so end the run as cancelled.
    if (m_loop && !m_ending && !event->spontaneous())
        done(cancelResult());
    QWidget::hideEvent(event);
}
