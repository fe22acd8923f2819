/*
 * Builds and styles the widgets of a page and gives them the PageObjects names by which callers
 * find them again. createDesignPage picks a ZorbWidget for model pages and a ScaledPictureLabel
 * otherwise. applyBackground then tells those two apart with qobject_cast and sets colour and
 * picture to suit each. createControlButton takes its pictures through the optional
 * HoverPictureCache, or reads the files directly when there is none. pictureLabel and videoMarker
 * look for an existing direct child first, so repeated calls on one page return the same widget.
 */
#include "pages/pagefactory.h"

#include "pages/hoverpicturecache.h"
#include "pages/pageobjects.h"
#include "pages/picturebutton.h"
#include "pages/scaledpicturelabel.h"
#include "scheme/appearscheme.h"
#include "view3d/zorbwidget.h"

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>

namespace {

QString colorName(const QColor &c)
{
    // Alpha is dropped and only red, green and blue reach the style sheet; for example (255, 128,
    // 0) becomes #FF8000.
    return QString::asprintf("#%02X%02X%02X", c.red(), c.green(), c.blue());
}

} // namespace

QWidget *PageFactory::createDesignPage(int kind, QWidget *parent)
{
    QWidget *page;
    if (kind == RenderPageKind::Model) {
        page = new ZorbWidget(parent);
    } else {
        auto *label = new ScaledPictureLabel(parent);
        page = label;
    }
    page->setObjectName(QLatin1String(PageObjects::DesignPage));
    page->setAcceptDrops(true);
    return page;
}

void PageFactory::applyBackground(QWidget *designPage, const RenderPage &page,
                                  const SchemeCanvas &canvas)
{
    // Key and pixmap come from the same source, canvas or page, so the view never gets one
    // source's key with the other's picture.
    const bool canvasPicture = page.useCanvasBackground;
    const QString pictureKey =
        canvasPicture ? canvas.backgroundImageHash : page.backgroundImageHash;
    const QPixmap &picture = canvasPicture ? canvas.backgroundPixmap : page.backgroundPixmap;
    if (auto *view = qobject_cast<ZorbWidget *>(designPage)) {
        view->setBackgroundColor(page.backgroundColor);
        // A null picture goes to the view as a null pointer, not as an empty pixmap.
        view->setBackgroundImage(pictureKey, picture.isNull() ? nullptr : &picture);
    } else if (auto *label = qobject_cast<QLabel *>(designPage)) {
        label->setStyleSheet(
            QStringLiteral("QWidget{background-color:%1;}").arg(colorName(page.backgroundColor)));
        // Without a picture the label is cleared, so a picture from an earlier call does not stay
        // visible.
        if (!picture.isNull())
            label->setPixmap(picture);
        else
            label->clear();
    }
}

QPushButton *PageFactory::createControlButton(const ControlButtonInfo &info, QWidget *parent) const
{
    auto *button = new PictureButton(parent);
    button->setObjectName(QLatin1String(PageObjects::DesignButton));
    // With a cache, the hover face may be a generated hue-shifted picture. Without one, the stored
    // hover path is loaded as is; a null result makes PictureButton keep its normal face under the
    // mouse.
    if (m_hovers) {
        button->setPictures(m_hovers->picture(info.image),
                            m_hovers->hoverPicture(info.image, info.hoverImage));
    } else {
        button->setPictures(loadButtonPicture(info.image), loadButtonPicture(info.hoverImage));
    }
    QPalette palette = button->palette();
    palette.setBrush(QPalette::All, QPalette::ButtonText, info.textColor);
    button->setPalette(palette);
    button->setMinimumSize(60, 30);
    button->setFont(info.font);
    button->setText(info.text);
    // The stored canvas geometry is set here; PresentationPages scales it to the page afterwards.
    button->setGeometry(info.geometry);
    button->show();
    return button;
}

QPlainTextEdit *PageFactory::createTextBox(const PageText &text, const QFont &font, bool readOnly,
                                           QWidget *parent)
{
    auto *edit = new QPlainTextEdit(parent);
    setupTextBox(edit, text, font, readOnly);
    return edit;
}

void PageFactory::setupTextBox(QPlainTextEdit *edit, const PageText &text, const QFont &font,
                               bool readOnly)
{
    edit->setObjectName(QLatin1String(PageObjects::DesignText));
    edit->viewport()->setObjectName(QLatin1String(PageObjects::DesignTextViewport));
    edit->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setMinimumSize(40, 20);
    edit->setFont(font);
    QPalette palette = edit->palette();
    palette.setBrush(QPalette::All, QPalette::Text, text.color);
    edit->setPalette(palette);
    edit->setReadOnly(readOnly);
    // Read-only boxes also get no focus policy, so neither clicks nor Tab give them keyboard
    // focus.
    if (readOnly)
        edit->setFocusPolicy(Qt::NoFocus);
    edit->setPlainText(text.text);
}

QLabel *PageFactory::pictureLabel(QWidget *designPage)
{
    // Only a direct child counts, so a nested widget with the same name is never taken for the
    // picture.
    auto *picture = findDirectChild<QLabel>(designPage, PageObjects::DesignMedia);
    if (picture)
        return picture;
    picture = new ScaledPictureLabel(designPage);
    picture->setObjectName(QLatin1String(PageObjects::DesignMedia));
    picture->setStyleSheet(QStringLiteral("background:transparent;border-radius:5px;"));
    picture->setScaledContents(true);
    // Until the picture is placed it sits in the middle, at 60 % of the page.
    const QSize size(qRound(designPage->width() * 0.6), qRound(designPage->height() * 0.6));
    picture->setGeometry(QRect(QPoint((designPage->width() - size.width()) / 2,
                                      (designPage->height() - size.height()) / 2),
                               size));
    picture->show();
    return picture;
}

QLabel *PageFactory::videoMarker(QWidget *designPage)
{
    auto *marker = findDirectChild<QLabel>(designPage, PageObjects::DesignVideo);
    if (marker)
        return marker;
    marker = new QLabel(designPage);
    marker->setObjectName(QLatin1String(PageObjects::DesignVideo));
    marker->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    // It stays hidden from the start: it only marks a place and shows nothing itself.
    marker->hide();
    return marker;
}
