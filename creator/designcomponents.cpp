// The components a user places on a design page: text boxes, the dubbing button, control
// buttons, the main picture, the video placeholder and the model; their actions, context
// menus, and copy and paste of text boxes.
#include "creator/designpagedata.h"
#include "creator/importprogress.h"
#include "creator/layoutrules.h"
#include "creator/mainwindow.h"
#include "creator/selection.h"
#include "dialogs/adjustgeometry.h"
#include "dialogs/animaeffect.h"
#include "dialogs/colordialog.h"
#include "dialogs/controlbutton.h"
#include "dialogs/custommessagebox.h"
#include "dialogs/fontdialog.h"
#include "media/mediaprobe.h"
#include "media/videostyle.h"
#include "pages/customplaintextedit.h"
#include "pages/pagefactory.h"
#include "pages/pageobjects.h"
#include "pages/picturebutton.h"
#include "pages/schemewidgets.h"
#include "pages/videopanehost.h"
#include "scheme/appearscheme.h"
#include "view3d/zorbwidget.h"

#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QTime>
#include <QToolButton>

namespace {

// Dashed, light border, so that a text box with a transparent background can still be seen and
// grabbed on the design page; addTextBox applies it to every box it makes.
const char TextBoxStyle[] =
    "background:transparent;border-style:dashed;border-color: "
    "rgba(200,200,200,200);border-width: 1px 1px 1px 1px;border-radius:0px;";
const char PictureStyle[] = "background:transparent;border-radius:5px;";
const char VideoStyleSheet[] =
    "background-color:#80151423;border:1px solid rgba(80,80,80,128);border-radius:5px;";
// %1 is filled with a resource path, and that image becomes the whole face of the button.
const char PictureButtonStyle[] = "background:transparent;border-image:url(%1);outline: none;";
const char MenuStyle[] = "background: #151423;border:1px solid #202020;border-radius:4px;";
// Clipboard format name shared by copyComponents and pasteComponents; clipboard content without
// this format is never pasted.
const char ComponentMime[] = "Component";
// Used as both the minimum and the initial size of the dubbing button.
const QSize DubbingSize(80, 56);
// Minimum size for every control button. It is applied when a button is created and again after
// the settings dialog resizes one.
const QSize ButtonMinimum(60, 27);

// Default button name that the control-button dialog offers on a page with no button. Any kind
// other than image-text or video gets the third name.
QString defaultPageName(int kind)
{
    switch (kind) {
    case RenderPageKind::ImageText:
        return QStringLiteral("图文展示");
    case RenderPageKind::Video:
        return QStringLiteral("视频展示");
    default:
        return QStringLiteral("三维展示");
    }
}

// New components land at a random spot near the top-left corner, so that several added in a
// row do not hide each other.
QPoint randomPosition()
{
    // The seed is the milliseconds into the current minute, from 0 to 59999. For example, at
    // 12:00:07.250 the seed is 7250, so two calls in the same millisecond give the same spot.
    const QTime now = QTime::currentTime();
    QRandomGenerator rng(quint32(now.msec() + now.second() * 1000));
    return layoutrules::randomComponentPosition(rng);
}

// The family is fixed, the weight normal and underline off; only the point size varies (20 for new
// text boxes, 14 for new control buttons).
QFont componentFont(int pointSize)
{
    QFont font(QStringLiteral("微软雅黑"), pointSize);
    font.setWeight(QFont::Normal);
    font.setUnderline(false);
    return font;
}

int showError(QWidget *parent, const QString &text)
{
    // A modal critical box with a single OK button; the method returns whatever showMessage
    // returns.
    CustomMessageBox box(parent);
    return box.showMessage(QStringLiteral("错误"), text, CustomMessageBox::Critical,
                           QMessageBox::Ok);
}

} // namespace

// ---------------------------------------------------------------- helpers

QString MainWindow::chooseFile(const QString &title, const QString &filter)
{
    // Returns the first chosen existing file, or an empty string on cancel or an empty selection.
    // Every caller tests isEmpty before acting.
    QFileDialog dialog(this, title, QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// A file that takes more than a moment to copy shows its progress and can be cancelled.
bool MainWindow::importing(const std::function<bool()> &import)
{
    // The progress object lives exactly as long as import() runs and is destroyed as this method
    // returns. The result of import is passed back unchanged.
    ImportProgress progress(this, m_scheme.get());
    return import();
}

QString MainWindow::chooseModelFile()
{
    return chooseFile(QStringLiteral("选择导入三维模型文件"),
                      QStringLiteral("三维模型(*.stl *.obj *.fbx *.glb *.gltf *.ply)"));
}

void MainWindow::reportImportFailure(const QString &path, const QString &what)
{
    // No message is shown when the scheme reports that the last import was cancelled.
    if (m_scheme && m_scheme->lastImportCancelled())
        return;
    showError(this, QStringLiteral("文件%1无法导入：它不是可读取的%2文件，项目未作改动。")
                        .arg(QFileInfo(path).fileName(), what));
}

void MainWindow::reportUnplayable(const QString &path, const QString &what, const QString &reason)
{
    // An empty reason from the probe is replaced by one that names the kind of content missing, so
    // the message always carries a cause.
    showError(this, QStringLiteral("文件%1无法作为%2播放（%3），项目未作改动。")
                        .arg(QFileInfo(path).fileName(), what,
                             reason.isEmpty() ? QStringLiteral("没有%1内容").arg(what) : reason));
}

void MainWindow::runComponentMenu(QMenu *menu, const QPoint &globalPos)
{
    // Styles the menu as frameless and translucent, then blocks in exec until it closes. Every
    // action is deleted after exec returns, so their triggered lambdas have already run and their
    // connections go with them. The menu is deleted too, so callers must not keep the menu or its
    // actions.
    menu->setStyleSheet(QLatin1String(MenuStyle));
    menu->setAttribute(Qt::WA_TranslucentBackground);
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint |
                         Qt::NoDropShadowWindowHint);
    menu->exec(globalPos);
    qDeleteAll(menu->actions());
    delete menu;
}

ZorbWidget *MainWindow::currentModelView() const
{
    // Null when the current design page is not a ZorbWidget. The model handlers below use this as
    // their test for a page without a model.
    return qobject_cast<ZorbWidget *>(currentDesignPage());
}

void MainWindow::storeModelCamera()
{
    ZorbWidget *view = currentModelView();
    RenderPage *page = currentPage();
    if (!view || !page)
        return;
    // The eye position is read after the view has moved. The page is reported changed only when
    // setModelCamera returns true.
    const QVector3D eye = view->cameraPosition();
    if (m_scheme->setModelCamera(page, eye.x(), eye.y(), eye.z()))
        emitPageChanged();
}

void MainWindow::deleteComponent(QWidget *component)
{
    // The page is taken first so that its index can still be reported. discardComponent leaves the
    // component parented until deleteLater runs.
    QWidget *designPage = component->parentWidget();
    discardComponent(component);
    emit pageChanged(indexOfDesignPage(designPage), designPage);
}

// A component often goes from inside its own context menu or event, so it is deleted later;
// until then it has no name, so that nothing looking for the page's components by name (a new
// picture, a paste, a count) takes the dying one for a live one.
void MainWindow::discardComponent(QWidget *component)
{
    // The component leaves the page's selection first, so the selection never holds a pointer to a
    // widget that is waiting to be deleted.
    if (Selection *selection = selectionOf(component->parentWidget()))
        selection->remove(component);
    component->hide();
    component->setObjectName(QString());
    component->deleteLater();
}

// ---------------------------------------------------------------- text boxes

// The style sheet's style puts back, at every polish, the palette a box had when it was last
// polished (a new page background polishes every box again): a colour set in between would
// be lost on the page and at the next save. Set between an unpolish and a polish, it is the
// palette the style keeps.
void MainWindow::recolourTextBox(QPlainTextEdit *edit, const QColor &color)
{
    edit->style()->unpolish(edit);
    QPalette palette = edit->palette();
    palette.setBrush(QPalette::All, QPalette::Text, color);
    edit->setPalette(palette);
    edit->style()->polish(edit);
    // Only the custom edit has a cursor colour. It is kept equal to the text colour, as addTextBox
    // also sets it.
    if (auto *custom = qobject_cast<CustomPlainTextEdit *>(edit))
        custom->setCursorColor(color);
}

QPlainTextEdit *MainWindow::addTextBox(QWidget *designPage, const QRect &geometry,
                                       const QColor &color, const QFont &font, const QString &text)
{
    // The box is parented to the design page, so it goes with that page unless it is discarded
    // first.
    auto *edit = new CustomPlainTextEdit(designPage);
    PageText record;
    record.geometry = geometry;
    record.color = color;
    record.font = font;
    record.text = text;
    // PageFactory builds the box from a PageText record. The design-only style, focus policy,
    // event filters and context menu are then added on top.
    PageFactory::setupTextBox(edit, record, font, false);
    edit->setStyleSheet(QLatin1String(TextBoxStyle));
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setCursorColor(color);
    // Ctrl+Z belongs to the window's history, which has the typing too.
    edit->setUndoRedoEnabled(false);
    edit->setGeometry(geometry);
    // Filters go on both the edit and its viewport, because mouse events in a scroll area arrive
    // at the viewport, not at the edit itself.
    edit->installEventFilter(this);
    edit->viewport()->installEventFilter(this);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this,
            &MainWindow::onTextEditContextMenuRequested);
    // Typing is an edit like any other: the page and the project must count as unsaved.
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] {
        // The page is looked up at each change instead of being captured, and no pageChanged is
        // sent when indexOfDesignPage gives -1. The gesture key is built from the edit's address,
        // so changes in one box share a key while another box starts a new one.
        QWidget *page = edit->parentWidget();
        const int index = indexOfDesignPage(page);
        // What is typed into one box in a row is one step; a box filled by an undo is not typed.
        if (!m_historyPaused)
            m_pendingGesture = {QStringLiteral("text %1").arg(quintptr(edit)), true, true};
        if (index >= 0)
            emit pageChanged(index, page);
    });
    edit->show();
    return edit;
}

void MainWindow::onAddTextEditAct(QToolButton *button)
{
    // The EditStep lives until the method returns, so it spans every change made here, early
    // returns included.
    const EditStep step(this);
    highlightAction(button);
    QWidget *designPage = currentDesignPage();
    // Nothing is added without an open project and a page that carries DesignPageData.
    if (!m_projectOpen || !DesignPageData::of(designPage))
        return;
    // Each new box is 200 by 50 at a random spot near the corner, in the last text colour picked,
    // 20-point, with placeholder text.
    addTextBox(designPage, QRect(randomPosition(), QSize(200, 50)), m_defaultTextColor,
               componentFont(20), QStringLiteral("添加文字"));
    emitPageChanged();
}

void MainWindow::onSetTextFontAct(QToolButton *button)
{
    const EditStep step(this);
    highlightAction(button);
    Selection *selection = selectionOf(currentDesignPage());
    QWidget *current = selection ? selection->current() : nullptr;
    // Guarded across the dialog's own loop.
    const QPointer<QPlainTextEdit> edit = qobject_cast<QPlainTextEdit *>(current);
    const QPointer<QPushButton> pushButton = qobject_cast<QPushButton *>(current);
    // The dialog is the window's shared instance, so it starts from its last font unless a
    // selected box or button supplies its own.
    FontDialog *dialog = FontDialog::instanceFor(this);
    if (edit || pushButton)
        dialog->setCurrentFont(current->font());
    // When neither a text box nor a push button is selected, the dialog still runs and its result
    // is simply dropped.
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QFont font = dialog->currentFont();
    // These tests read the QPointers again, which are null if the component was deleted while the
    // dialog ran.
    if (edit) {
        edit->setFont(font);
        edit->moveCursor(QTextCursor::End);
        edit->update();
        emitPageChanged();
    } else if (pushButton) {
        pushButton->setFont(font);
        pushButton->update();
        // A button is written into the scheme through saveButton, which also reports its page. A
        // text box only reports the page.
        saveButton(pushButton);
    }
}

void MainWindow::onSetTextFontColorAct(QToolButton *button)
{
    const EditStep step(this);
    highlightAction(button);
    Selection *selection = selectionOf(currentDesignPage());
    QWidget *current = selection ? selection->current() : nullptr;
    // Guarded across the dialog's own loop.
    const QPointer<QPlainTextEdit> edit = qobject_cast<QPlainTextEdit *>(current);
    const QPointer<QPushButton> pushButton = qobject_cast<QPushButton *>(current);
    ColorDialog *dialog = ColorDialog::instanceFor(this);
    if (edit)
        dialog->setColor(edit->palette().color(QPalette::Text));
    else if (pushButton)
        dialog->setColor(pushButton->palette().color(QPalette::ButtonText));
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QColor color = dialog->color(true);
    // The picked colour becomes the default for new text boxes even when nothing is selected, or
    // when the selection was deleted during the dialog.
    m_defaultTextColor = color;
    if (edit) {
        // Text boxes go through recolourTextBox so the colour survives a later repolish. Buttons
        // get ButtonText set directly and are then saved.
        recolourTextBox(edit, color);
        edit->moveCursor(QTextCursor::End);
        edit->update();
        emitPageChanged();
    } else if (pushButton) {
        QPalette palette = pushButton->palette();
        palette.setBrush(QPalette::All, QPalette::ButtonText, color);
        pushButton->setPalette(palette);
        pushButton->update();
        saveButton(pushButton);
    }
}

void MainWindow::onTextEditContextMenuRequested(const QPoint &pos)
{
    const EditStep step(this);
    auto *edit = qobject_cast<QPlainTextEdit *>(sender());
    if (!edit)
        return;
    // The standard edit menu is kept, with the delete entry and a separator placed before its
    // first action. When there are no standard actions, both are appended.
    QMenu *menu = edit->createStandardContextMenu();
    const QList<QAction *> standard = menu->actions();
    auto *remove = new QAction(QStringLiteral("删除文字框"), menu);
    QAction *first = standard.isEmpty() ? nullptr : standard.first();
    menu->insertAction(first, remove);
    menu->insertSeparator(first);
    QPointer<QPlainTextEdit> target(edit);
    connect(remove, &QAction::triggered, this, [this, target] {
        // Skips a box deleted while the menu was open, or one whose parent no longer carries
        // DesignPageData.
        if (target && DesignPageData::of(target->parentWidget()))
            deleteComponent(target);
    });
    runComponentMenu(menu, edit->mapToGlobal(pos));
}

void MainWindow::copyComponents()
{
    Selection *selection = selectionOf(currentDesignPage());
    if (!selection || selection->selectedWidgets().isEmpty())
        return;
    // Each selected design text box adds one record of name, geometry, text colour, font and plain
    // text, and pasteComponents reads the fields in this same order. Other selected widgets are
    // skipped, so a selection with no text boxes puts an empty payload on the clipboard, and a
    // paste then adds nothing.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (QWidget *widget : selection->selectedWidgets()) {
        auto *edit = qobject_cast<QPlainTextEdit *>(widget);
        if (!edit || edit->objectName() != QLatin1String(PageObjects::DesignText))
            continue;
        out << QString::fromLatin1(PageObjects::DesignText) << edit->geometry()
            << edit->palette().color(QPalette::Text) << edit->font() << edit->toPlainText();
    }
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    auto *data = new QMimeData;
    data->setData(QLatin1String(ComponentMime), bytes);
    // The clipboard takes ownership of the mime data.
    clipboard->setMimeData(data);
}

bool MainWindow::pasteComponents()
{
    const EditStep step(this);
    QWidget *designPage = currentDesignPage();
    if (!m_projectOpen || !DesignPageData::of(designPage))
        return false;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(QLatin1String(ComponentMime)))
        return false;
    // Records are read one after another until the stream ends or a bad record stops the loop.
    QDataStream in(data->data(QLatin1String(ComponentMime)));
    bool pasted = false;
    while (!in.atEnd()) {
        QString name;
        QRect geometry;
        QColor color;
        QFont font;
        QString text;
        in >> name >> geometry >> color >> font >> text;
        // Another program's or a damaged record ends the paste; what was read stays pasted.
        if (in.status() != QDataStream::Ok || name != QLatin1String(PageObjects::DesignText))
            break;
        // A record with empty geometry is skipped without ending the paste.
        if (geometry.isEmpty())
            continue;
        // A record whose top-left matches an existing text box on this page is skipped. Pasting
        // back onto the source page, or pasting twice, therefore adds nothing for those records: a
        // box copied at (30, 40) and pasted on its own page yields no new box.
        bool occupied = false;
        const QObjectList children = designPage->children();
        for (QObject *child : children) {
            auto *other = qobject_cast<QWidget *>(child);
            if (other && other->objectName() == QLatin1String(PageObjects::DesignText) &&
                other->pos() == geometry.topLeft())
                occupied = true;
        }
        if (occupied)
            continue;
        addTextBox(designPage, geometry, color, font, text);
        pasted = true;
    }
    // The page is reported changed, and true returned, only when at least one box was added.
    if (pasted)
        emitPageChanged();
    return pasted;
}

// ---------------------------------------------------------------- control buttons

QPushButton *MainWindow::createControlButton(QWidget *designPage, RenderPage *target,
                                             const ControlButtonInfo &info)
{
    // data may be null. The button is then still built and shown but not recorded, so saveButton
    // and the button's context menu will ignore it.
    DesignPageData *data = DesignPageData::of(designPage);
    const PageFactory factory(&m_hovers);
    QPushButton *button = factory.createControlButton(info, designPage);
    button->setMinimumSize(ButtonMinimum);
    button->setGeometry(info.geometry);
    button->setFocusPolicy(Qt::ClickFocus);
    button->installEventFilter(this);
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this,
            &MainWindow::onControlButtonContextMenuRequested);
    // Each pair records which page the button leads to. saveButton, the context menu and the
    // settings action all find the target through this list.
    if (data)
        data->buttons.append({target, button});
    button->show();
    return button;
}

// Applies info to an existing button without creating one. Picture faces change only for a
// PictureButton; palette, font, text and geometry change for any push button.
void MainWindow::restyleControlButton(QPushButton *button, const ControlButtonInfo &info)
{
    if (auto *pictures = qobject_cast<PictureButton *>(button))
        pictures->setPictures(m_hovers.picture(info.image),
                              m_hovers.hoverPicture(info.image, info.hoverImage));
    QPalette palette = button->palette();
    palette.setBrush(QPalette::All, QPalette::ButtonText, info.textColor);
    button->setPalette(palette);
    button->setFont(info.font);
    button->setText(info.text);
    button->setGeometry(info.geometry);
    button->update();
}

// Writes a button into the page it leads to, whichever page shows it.
void MainWindow::saveButton(QAbstractButton *button)
{
    QWidget *designPage = button->parentWidget();
    const DesignPageData *data = DesignPageData::of(designPage);
    if (!data)
        return;
    // A button missing from its page's list is not saved, and no change is reported.
    for (const RenderPageUserData::Button &entry : data->buttons) {
        if (entry.button != button)
            continue;
        ::saveControlButton(*m_scheme, entry.target, button);
        emit pageChanged(indexOfDesignPage(designPage), designPage);
        return;
    }
}

void MainWindow::onSetControlButtonAct(QToolButton *button)
{
    const EditStep step(this);
    highlightAction(button);
    QWidget *designPage = currentDesignPage();
    DesignPageData *data = DesignPageData::of(designPage);
    if (!m_projectOpen || !data)
        return;
    Selection *selection = selectionOf(designPage);
    // Guarded across the dialog's own loop.
    QPointer<QPushButton> inHand =
        qobject_cast<QPushButton *>(selection ? selection->current() : nullptr);
    // A selected push button that is not a design control button is ignored. The button on this
    // page that leads to the page itself is then looked up through buttonTo.
    if (inHand && inHand->objectName() != QLatin1String(PageObjects::DesignButton))
        inHand = nullptr;
    if (!inHand)
        inHand = data->buttonTo(data->page);
    // The target defaults to the shown page and is replaced by the page that the list says inHand
    // leads to.
    RenderPage *target = data->page;
    for (const RenderPageUserData::Button &entry : data->buttons)
        if (entry.button == inHand)
            target = entry.target;

    // Remembered so that, if the button is deleted while the dialog runs (the QPointer turns
    // null), the result is dropped and no new button is created.
    const bool hadButton = inHand;
    ControlButton dialog(this);
    if (inHand) {
        dialog.setButtonName(inHand->text());
        dialog.setButtonSize(inHand->width(), inHand->height());
        // The page's stored button style preselects the picture in the dialog.
        dialog.selectPicture(target->button.style);
    } else {
        dialog.setButtonName(defaultPageName(data->kind));
    }
    if (dialog.exec() != QDialog::Accepted || hadButton != bool(inHand))
        return;
    const QString picture = dialog.picturePath();
    const int number = dialog.pictureNumber();
    if (inHand) {
        if (auto *pictures = qobject_cast<PictureButton *>(inHand))
            pictures->setPictures(m_hovers.picture(picture),
                                  m_hovers.hoverPicture(picture, picture));
        inHand->setText(dialog.buttonName());
        inHand->setMinimumSize(ButtonMinimum);
        inHand->resize(dialog.buttonSize());
        inHand->show();
    } else {
        // When no button was found but the page's record already marks its button visible, nothing
        // is created, so the page does not get a second button.
        if (data->page->button.visible)
            return;
        ControlButtonInfo info;
        // A new button goes at a random spot with the dialog's size, a fixed text colour and a
        // 14-point font, and uses the chosen picture for both states.
        info.geometry = QRect(randomPosition(), dialog.buttonSize());
        info.textColor = QColor(20, 160, 160, 200);
        info.font = componentFont(14);
        info.text = dialog.buttonName();
        info.image = picture;
        info.hoverImage = picture;
        inHand = createControlButton(designPage, target, info);
    }
    ::setControlButton(*m_scheme, target, inHand, number, picture, picture);
    emitPageChanged();
}

void MainWindow::onControlButtonContextMenuRequested(const QPoint &pos)
{
    const EditStep step(this);
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    const DesignPageData *data = DesignPageData::of(button->parentWidget());
    if (!data)
        return;
    // With no entry in the page's list there is no target, and no menu is shown.
    RenderPage *target = nullptr;
    for (const RenderPageUserData::Button &entry : data->buttons)
        if (entry.button == button)
            target = entry.target;
    if (!target)
        return;
    // The tab current at menu time is kept. The delete entry does nothing if the current tab has
    // changed or the target page is no longer in the project.
    const int tab = m_pagesWidget->currentIndex();
    auto *menu = new QMenu(this);
    QAction *remove = menu->addAction(QStringLiteral("删除"));
    connect(remove, &QAction::triggered, this, [this, tab, target] {
        if (m_pagesWidget->currentIndex() != tab || indexOfPage(target) < 0)
            return;
        // Every button leading to target is removed from the design pages before the scheme clears
        // that page's button record.
        removeButtonsTo(target);
        m_scheme->clearControlButton(target);
        emitPageChanged();
    });
    runComponentMenu(menu, button->mapToGlobal(pos));
}

// ---------------------------------------------------------------- dubbing

QWidget *MainWindow::ensureDubbingButton(QWidget *designPage)
{
    // At most one dubbing button per page: an existing direct child with this name is returned as
    // it is.
    if (auto *existing = findDirectChild<QToolButton>(designPage, PageObjects::DesignDubbingButton))
        return existing;
    auto *button = new QToolButton(designPage);
    button->setObjectName(QLatin1String(PageObjects::DesignDubbingButton));
    button->setStyleSheet(
        QString::fromLatin1(PictureButtonStyle).arg(QStringLiteral(":/res/dubbing.png")));
    button->setMinimumSize(DubbingSize);
    // Placed at the left edge and centred vertically. On a 600-high page it sits at (0, 272), 80
    // by 56.
    button->setGeometry(
        QRect(QPoint(0, (designPage->height() - DubbingSize.height()) / 2), DubbingSize));
    button->installEventFilter(this);
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this,
            &MainWindow::onDubbingContextMenuRequested);
    button->show();
    return button;
}

void MainWindow::onDubbingAct(QToolButton *button)
{
    const EditStep step(this);
    highlightAction(button);
    const QString file =
        chooseFile(QStringLiteral("选择音频文件"), QStringLiteral("音频(*.mp3 *.wav *.wma)"));
    // The file is picked before the project check, so a file chosen while no project is open is
    // ignored.
    if (file.isEmpty() || !m_projectOpen)
        return;
    QWidget *designPage = currentDesignPage();
    RenderPage *page = currentPage();
    if (!page || !(m_catalog.isCurrentGroup(3) ||
                   m_catalog.isCurrentGroup(ActionCatalog::PageFunctionsGroup)))
        return;
    // The file is probed before anything is copied, so an unplayable file leaves the project
    // untouched.
    const MediaProbe probe = probeMedia(file);
    if (!probe.opened || !probe.hasAudio) {
        reportUnplayable(file, QStringLiteral("音频"), probe.error);
        return;
    }
    if (!importing([&] { return m_scheme->setDubbing(page, file); })) {
        reportImportFailure(file, QStringLiteral("音频"));
        return;
    }
    emitPageChanged();
    // The button is made only if the scheme now marks the page as dubbed, and ensureDubbingButton
    // reuses one that already exists.
    if (page->hasDubbing)
        ensureDubbingButton(designPage);
}

void MainWindow::onDubbingContextMenuRequested(const QPoint &pos)
{
    const EditStep step(this);
    auto *button = qobject_cast<QWidget *>(sender());
    if (!button)
        return;
    QWidget *designPage = button->parentWidget();
    // The tab is the index of the button's own page. The entry is ignored unless that page is
    // still the current tab.
    const int tab = indexOfDesignPage(designPage);
    auto *menu = new QMenu(this);
    QAction *remove = menu->addAction(QStringLiteral("删除配置音频"));
    QPointer<QWidget> target(button);
    connect(remove, &QAction::triggered, this, [this, tab, target] {
        if (!target || m_pagesWidget->currentIndex() != tab)
            return;
        DesignPageData *data = DesignPageData::of(target->parentWidget());
        if (!data)
            return;
        m_scheme->removeDubbing(data->page);
        emitPageChanged();
        // The button goes only when the scheme reports the dubbing gone. If removeDubbing leaves
        // it set, the button stays.
        if (!data->page->hasDubbing)
            discardComponent(target);
    });
    runComponentMenu(menu, button->mapToGlobal(pos));
}

// ---------------------------------------------------------------- main picture and video

QLabel *MainWindow::ensurePictureLabel(QWidget *designPage)
{
    // An existing main-picture label on the page is reused, so each page has at most one.
    if (auto *existing = findDirectChild<QLabel>(designPage, PageObjects::DesignMedia))
        return existing;
    QLabel *label = PageFactory::pictureLabel(designPage);
    label->setStyleSheet(QLatin1String(PictureStyle));
    label->setMinimumSize(100, 100);
    label->installEventFilter(this);
    label->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(label, &QWidget::customContextMenuRequested, this,
            &MainWindow::onMediaContextMenuRequested);
    label->show();
    return label;
}

QLabel *MainWindow::ensureVideoPlaceholder(QWidget *designPage)
{
    if (auto *existing = findDirectChild<QLabel>(designPage, PageObjects::DesignVideo))
        return existing;
    auto *placeholder = new VideoStyle(designPage);
    placeholder->setObjectName(QLatin1String(PageObjects::DesignVideo));
    placeholder->setStyleSheet(QLatin1String(VideoStyleSheet));
    placeholder->setMinimumSize(100, 100);
    // The placeholder is 60% of the page in each direction, centred. A 1000 by 600 page gets a 600
    // by 360 placeholder at (200, 120).
    const QSize size(qRound(designPage->width() * 0.6), qRound(designPage->height() * 0.6));
    placeholder->setGeometry(QRect(QPoint((designPage->width() - size.width()) / 2,
                                          (designPage->height() - size.height()) / 2),
                                   size));
    placeholder->installEventFilter(this);
    placeholder->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(placeholder, &QWidget::customContextMenuRequested, this,
            &MainWindow::onVideoContextMenuRequested);
    placeholder->show();
    return placeholder;
}

void MainWindow::showPicture(QWidget *designPage, QLabel *label, const QPixmap &picture)
{
    // The label's geometry comes from layoutrules::fitPicture for the picture's size within the
    // page's size, and is set before the pixmap.
    label->setGeometry(layoutrules::fitPicture(picture.size(), designPage->size()));
    label->setPixmap(picture);
    label->show();
}

void MainWindow::onReplaceImageAct(QToolButton *button)
{
    const EditStep step(this);
    highlightAction(button);
    QWidget *designPage = currentDesignPage();
    RenderPage *page = currentPage();
    // Only an image-text page, with an open project and the page-functions group current, accepts
    // a picture.
    if (!m_projectOpen || !page || page->kind != RenderPageKind::ImageText ||
        !m_catalog.isCurrentGroup(ActionCatalog::PageFunctionsGroup))
        return;
    const QString file =
        chooseFile(QStringLiteral("选择图片"), QStringLiteral("图片(*.bmp *.jpg *jpeg *.png)"));
    if (file.isEmpty())
        return;
    // Whether the label existed before decides cleanup on failure. A label made just for this
    // import is deleted again, while an existing one keeps its old picture.
    const bool existed = findDirectChild<QLabel>(designPage, PageObjects::DesignMedia);
    QLabel *label = ensurePictureLabel(designPage);
    if (!importing([&] { return ::setPicture(*m_scheme, page, label, file); })) {
        if (!existed)
            delete label;
        reportImportFailure(file, QStringLiteral("图片"));
        return;
    }
    // On success the label is cleared and the change reported. The new pixmap from the page's
    // first media entry is then fitted to the page, its geometry written back to the scheme, and
    // the change reported again.
    label->clear();
    emitPageChanged();
    showPicture(designPage, label, page->media.first().pixmap);
    ::updateMediaGeometry(*m_scheme, page, label);
    emitPageChanged();
}

void MainWindow::onReplaceVideoAct(QToolButton *button)
{
    const EditStep step(this);
    highlightAction(button);
    QWidget *designPage = currentDesignPage();
    RenderPage *page = currentPage();
    if (!m_projectOpen || !page || page->kind != RenderPageKind::Video ||
        !m_catalog.isCurrentGroup(ActionCatalog::PageFunctionsGroup))
        return;
    const QString file = chooseFile(
        QStringLiteral("选择视频"),
        QStringLiteral("视频(*.avi *.wmv *.mpeg *.mp4 *.m4v *.mov *.asf *.flv *.f4v *.rmvb *.rm "
                       "*.3gp *.vob)"));
    if (file.isEmpty())
        return;
    const MediaProbe probe = probeMedia(file);
    if (!probe.opened || !probe.hasVideo) {
        reportUnplayable(file, QStringLiteral("视频"), probe.error);
        return;
    }
    // As with pictures, a placeholder made only for this import is deleted if the import fails.
    const bool existed = findDirectChild<QLabel>(designPage, PageObjects::DesignVideo);
    QLabel *placeholder = ensureVideoPlaceholder(designPage);
    if (!importing([&] { return ::setVideo(*m_scheme, page, placeholder, file); })) {
        if (!existed)
            delete placeholder;
        reportImportFailure(file, QStringLiteral("视频"));
        return;
    }
    ::updateMediaGeometry(*m_scheme, page, placeholder);
    emitPageChanged();
}

void MainWindow::playVideoTest(QWidget *designPage)
{
    const DesignPageData *data = DesignPageData::of(designPage);
    // Only a video page with at least one media entry plays, and an empty asset path plays
    // nothing.
    if (!data || data->page->kind != RenderPageKind::Video || data->page->media.isEmpty())
        return;
    const QString path = m_scheme->assetPath(data->page->media.first().file);
    if (path.isEmpty())
        return;
    m_videoHost->play(designPage, path, true);
}

void MainWindow::lowerComponent(QWidget *component)
{
    QWidget *designPage = component->parentWidget();
    // The component is lowered to the bottom of its siblings on the page, and the new stacking is
    // reported as a page change.
    component->lower();
    emit pageChanged(indexOfDesignPage(designPage), designPage);
}

void MainWindow::adjustComponentGeometry(QWidget *component)
{
    // The dialog runs its own loop; the component may not outlive it.
    const QPointer<QWidget> target(component);
    AdjustGeometry dialog(this);
    dialog.setComponentGeometry(component->geometry());
    if (dialog.exec() != QDialog::Accepted || !target)
        return;
    // The geometry is taken exactly as the dialog gives it, and the component's current page is
    // reported.
    target->setGeometry(dialog.componentGeometry());
    QWidget *designPage = target->parentWidget();
    emit pageChanged(indexOfDesignPage(designPage), designPage);
}

void MainWindow::onMediaContextMenuRequested(const QPoint &pos)
{
    const EditStep step(this);
    auto *label = qobject_cast<QLabel *>(sender());
    if (!label)
        return;
    // The menu runs its own loop: the page may be gone by the time an entry is chosen.
    const QPointer<QWidget> designPage(label->parentWidget());
    auto *menu = new QMenu(this);
    QAction *remove = menu->addAction(QStringLiteral("删除主题图片"));
    QAction *lower = menu->addAction(QStringLiteral("放到后面"));
    QAction *resize = menu->addAction(QStringLiteral("调整大小"));
    QAction *ratio = menu->addAction(QStringLiteral("调整大小为图片比例"));
    QPointer<QLabel> target(label);
    // Each entry checks both guarded pointers again, since the label or its page can be gone by
    // the time the menu closes.
    connect(remove, &QAction::triggered, this, [this, target, designPage] {
        const DesignPageData *data = DesignPageData::of(designPage);
        if (!target || !data)
            return;
        // The pixmap is cleared and the scheme's media removed before the label is discarded and
        // its page reported.
        target->clear();
        m_scheme->removeMedia(data->page);
        deleteComponent(target);
    });
    connect(lower, &QAction::triggered, this, [this, target] {
        if (target)
            lowerComponent(target);
    });
    connect(resize, &QAction::triggered, this, [this, target] {
        if (target)
            adjustComponentGeometry(target);
    });
    // Keeps the width and sets the height from the first media pixmap's proportions through
    // layoutrules::heightForRatio. With no media entry nothing changes.
    connect(ratio, &QAction::triggered, this, [this, target, designPage] {
        const DesignPageData *data = DesignPageData::of(designPage);
        if (!target || !data || data->page->media.isEmpty())
            return;
        const QSize picture = data->page->media.first().pixmap.size();
        target->resize(target->width(), layoutrules::heightForRatio(target->width(), picture));
        emit pageChanged(indexOfDesignPage(designPage), designPage);
    });
    runComponentMenu(menu, label->mapToGlobal(pos));
}

void MainWindow::onVideoContextMenuRequested(const QPoint &pos)
{
    const EditStep step(this);
    auto *placeholder = qobject_cast<QLabel *>(sender());
    if (!placeholder)
        return;
    const QPointer<QWidget> designPage(placeholder->parentWidget());
    auto *menu = new QMenu(this);
    QAction *remove = menu->addAction(QStringLiteral("删除主题视频"));
    QAction *lower = menu->addAction(QStringLiteral("放到后面"));
    QAction *play = menu->addAction(QStringLiteral("播放测试"));
    QAction *resize = menu->addAction(QStringLiteral("调整大小"));
    QAction *wide = menu->addAction(QStringLiteral("调整大小为16:9"));
    QPointer<QLabel> target(placeholder);
    connect(remove, &QAction::triggered, this, [this, target, designPage] {
        const DesignPageData *data = DesignPageData::of(designPage);
        if (!target || !data)
            return;
        // The video host is stopped and parked before the media record is removed and the
        // placeholder discarded.
        m_videoHost->stop();
        m_videoHost->park();
        m_scheme->removeMedia(data->page);
        deleteComponent(target);
    });
    connect(lower, &QAction::triggered, this, [this, target] {
        if (target)
            lowerComponent(target);
    });
    // Playing needs only the page. The placeholder pointer is not checked, and playVideoTest
    // returns early if the page is gone.
    connect(play, &QAction::triggered, this, [this, designPage] { playVideoTest(designPage); });
    connect(resize, &QAction::triggered, this, [this, target] {
        if (target)
            adjustComponentGeometry(target);
    });
    connect(wide, &QAction::triggered, this, [this, target, designPage] {
        if (!target)
            return;
        // Keeps the width and takes the height from layoutrules::heightFor16by9.
        target->resize(target->width(), layoutrules::heightFor16by9(target->width()));
        emit pageChanged(indexOfDesignPage(designPage), designPage);
    });
    runComponentMenu(menu, placeholder->mapToGlobal(pos));
}

// ---------------------------------------------------------------- the model

void MainWindow::onReplaceZorbAct(QToolButton *button)
{
    const EditStep step(this);
    highlightAction(button);
    if (!m_projectOpen || m_designStack->currentIndex() != 1 || !m_catalog.isCurrentGroup(2) ||
        !bringModelPageForward())
        return;
    ZorbWidget *view = currentModelView();
    RenderPage *page = currentPage();
    if (!view || !page)
        return;
    const QString file = chooseModelFile();
    if (file.isEmpty())
        return;
    // The view's loading text takes the page button's font and colour only when the page has a
    // visible button with a nonzero id.
    if (page->button.id != 0 && page->button.visible)
        view->setLoadingTextStyle(page->button.font, page->button.textColor);
    // The current model is unloaded before the new one loads. If loading fails, the stored model
    // is loaded back and the project is left unchanged.
    view->unloadModel();
    if (!view->loadModel(file)) {
        // The page keeps the model it had.
        loadStoredModel(view, page);
        reportImportFailure(file, QStringLiteral("三维模型"));
        return;
    }
    ::setModel(*m_scheme, page, view, file);
    emitPageChanged();
}

void MainWindow::onModelZoominAct(QToolButton *button)
{
    // The zoom and rotate handlers share one pattern. The step takes its gesture from
    // heldButtonGesture, the view moves, and then storeModelCamera stores the new eye position in
    // the page.
    const EditStep step(this, heldButtonGesture(button));
    highlightAction(button);
    if (ZorbWidget *view = currentModelView()) {
        view->zoomIn();
        storeModelCamera();
    }
}

void MainWindow::onModelZoomoutAct(QToolButton *button)
{
    const EditStep step(this, heldButtonGesture(button));
    highlightAction(button);
    if (ZorbWidget *view = currentModelView()) {
        view->zoomOut();
        storeModelCamera();
    }
}

void MainWindow::onRotateYAct(QToolButton *button)
{
    const EditStep step(this, heldButtonGesture(button));
    highlightAction(button);
    if (ZorbWidget *view = currentModelView()) {
        view->rotateAroundY();
        storeModelCamera();
    }
}

void MainWindow::onRotateXAct(QToolButton *button)
{
    const EditStep step(this, heldButtonGesture(button));
    highlightAction(button);
    if (ZorbWidget *view = currentModelView()) {
        view->rotateAroundX();
        storeModelCamera();
    }
}

void MainWindow::onAnimationAct(QToolButton *button)
{
    const EditStep step(this);
    highlightAction(button);
    RenderPage *page = currentPage();
    if (!currentModelView() || !page)
        return;
    AnimaEffect dialog(this);
    // With no media entry the dialog starts at axis 1. The dialog's Y choice is stored as 1 and
    // any other choice as 0.
    dialog.setRotationAxis(page->media.isEmpty() ? 1 : page->media.first().rotationAxis);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The page is reported changed only when setModelRotationAxis returns true.
    if (m_scheme->setModelRotationAxis(page, dialog.isRotateY() ? 1 : 0))
        emitPageChanged();
}
