/*
 * Reads what the designer's widgets show and passes it to the document's operations. The two ...Of
 * functions gather the shown values, and each adapter checks its widget for null before calling
 * the document, so the document is never reached without a widget.
 */
#include "pages/schemewidgets.h"

#include "scheme/appearscheme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>

PageText pageTextOf(const QPlainTextEdit &edit)
{
    PageText text;
    // geometry() is relative to the parent widget, so the stored rectangle is in the design page's
    // coordinates when the edit is a direct child of it.
    text.geometry = edit.geometry();
    text.color = edit.palette().color(QPalette::Text);
    text.font = edit.font();
    text.text = edit.toPlainText();
    return text;
}

ControlButtonFace controlButtonFaceOf(const QAbstractButton &button)
{
    ControlButtonFace face;
    face.geometry = button.geometry();
    face.textColor = button.palette().color(QPalette::ButtonText);
    face.font = button.font();
    face.text = button.text();
    return face;
}

bool addText(AppearScheme &scheme, RenderPage *page, const QPlainTextEdit *edit)
{
    return edit && scheme.addText(page, pageTextOf(*edit));
}

bool setPicture(AppearScheme &scheme, RenderPage *page, const QLabel *label,
                const QString &picturePath)
{
    return label && scheme.setPicture(page, label->geometry(), picturePath);
}

bool setVideo(AppearScheme &scheme, RenderPage *page, const QWidget *videoWidget,
              const QString &videoPath)
{
    return videoWidget && scheme.setVideo(page, videoWidget->geometry(), videoPath);
}

bool setModel(AppearScheme &scheme, RenderPage *page, const QWidget *modelView,
              const QString &modelPath)
{
    return modelView && scheme.setModel(page, modelView->geometry(), modelPath);
}

// Unlike the setters this gives no result: a null widget is simply skipped.
void updateMediaGeometry(AppearScheme &scheme, RenderPage *page, const QWidget *widget)
{
    if (widget)
        scheme.updateMediaGeometry(page, widget->geometry());
}

void saveControlButton(AppearScheme &scheme, RenderPage *page, const QAbstractButton *button)
{
    if (button)
        scheme.saveControlButton(page, controlButtonFaceOf(*button));
}

// style, image and hoverImage go to the document unchanged; only the face is read from the button.
void setControlButton(AppearScheme &scheme, RenderPage *page, const QAbstractButton *button,
                      int style, const QString &image, const QString &hoverImage)
{
    if (button)
        scheme.setControlButton(page, controlButtonFaceOf(*button), style, image, hoverImage);
}
